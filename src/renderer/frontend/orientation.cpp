/*
 * Builds the matrices that take points from model or world space to the viewer's, and applies
 * them. Points are row vectors and the translation sits in elements 12 to 14, so in a product the
 * left matrix acts first. R_EntityOrientation builds on params.world, which must therefore be set
 * beforehand.
 */
#include "renderer/frontend/orientation.h"

static std::array<float, 4> transform(const std::array<float, 4>& v, const matrix4_t& m)
{
    std::array<float, 4> result;
    // A w of 1 adds the translation in full.
    for (int i = 0; i < 4; i++)
        result[i] = v[0] * m[i] + v[1] * m[4 + i] + v[2] * m[8 + i] + v[3] * m[12 + i];
    return result;
}

matrix4_t R_MatrixMultiply(const matrix4_t& a, const matrix4_t& b)
{
    matrix4_t product;
    // Each row of a is sent through b.
    for (int i = 0; i < 16; i += 4)
        std::ranges::copy(transform({a[i], a[i + 1], a[i + 2], a[i + 3]}, b), &product[i]);
    return product;
}

std::array<float, 4> R_ModelToClip(const vec3f_t& point, const matrix4_t& modelMatrix, const matrix4_t& projection)
{
    return transform(transform({point.x, point.y, point.z, 1}, modelMatrix), projection);
}

static matrix4_t matrixFromColumns(const axis3_t& columns, const vec3f_t& translation)
{
    const auto& [a, b, c] = columns;
    return {a.x, a.y, a.z, 0, b.x, b.y, b.z, 0, c.x, c.y, c.z, 0, translation.x, translation.y, translation.z, 1};
}

orientation_t R_ViewerOrientation(const orientation_t& viewer)
{
    // The inverse of the viewer's placement. Transposing undoes the rotation only while the axes
    // are perpendicular and of unit length.
    const matrix4_t worldToViewer =
        matrixFromColumns(Mat3_Transpose(viewer.axis), -Vec3_MulMatrix(viewer.origin, viewer.axis));
    return {.axis = Axis_Identity(),
            .viewOrigin = viewer.origin,
            .modelMatrix = R_MatrixMultiply(worldToViewer, AXIS_FLIP_MATRIX)};
}

orientation_t R_EntityOrientation(const sceneEntity_t& entity, const viewParams_t& params)
{
    if (entity.reType != RETYPE_MODEL)
        return params.world;

    float scale = 1;
    if (entity.scaledAxes) {
        const float length = Vec3_Length(entity.axes[0]);
        // Takes the axes' length back out of the dot products below: for length 2 the factor is
        // 0.5. Only the first axis is measured, and a zero one gives 0 instead of a division by
        // zero.
        scale = length != 0 ? 1 / length : 0;
    }
    return {.origin = entity.origin,
            .axis = entity.axes,
            .viewOrigin = Vec3_MulMatrix(params.viewer.origin - entity.origin, entity.axes) * scale,
            .modelMatrix = R_MatrixMultiply(matrixFromColumns(entity.axes, entity.origin), params.world.modelMatrix)};
}

void R_DlightsToLocal(std::span<dynamicLight_t> lights, const orientation_t& space)
{
    for (dynamicLight_t& light : lights)
        light.transformed = Vec3_MulMatrix(light.origin - space.origin, space.axis);
}
