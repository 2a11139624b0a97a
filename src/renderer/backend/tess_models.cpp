// Animated models, blended between the current entity's two frames.
#include "renderer/backend/backend.h"
#include "renderer/backend/shade.h"
#include "renderer/backend/tessellators.h"

// The share of the previous frame.
static float backLerpOf(const sceneEntity_t& entity)
{
    // Equal frames give exactly 0 whatever the stored weight says. The callers test for that value
    // to skip the blending.
    return entity.frame == entity.prevFrame ? 0 : entity.prevFrameWeight;
}

// The scale carries both the unit conversion and the frame's share of the blend, so one
// multiplication per component does both.
static vec3f_t positionOf(const md3Vertex_t& vertex, float scale)
{
    return {vertex.position[0] * scale, vertex.position[1] * scale, vertex.position[2] * scale};
}

static vec3f_t normalOf(const md3Vertex_t& vertex)
{
    return R_DirectionFromAngleBytes(vertex.normalPolar, vertex.normalAzimuth);
}

// Fills in positions and normals from `first` on. The slots must have been claimed already, as
// RB_TessMD3 does through RB_AppendGeometry.
static void RB_LerpMD3Vertexes(const md3Surface_t& surface, int first)
{
    const sceneEntity_t& entity = *backEnd.currentEntity;
    const float backLerp = backLerpOf(entity);
    const float frontLerp = 1 - backLerp;
    const auto current = surface.vertexesOf(entity.frame);
    const auto previous = surface.vertexesOf(entity.prevFrame);

    for (size_t i = 0; i < current.size(); i++) {
        vec3f_t position = positionOf(current[i], frontLerp * MD3_POSITION_SCALE);
        vec3f_t normal = normalOf(current[i]);
        // For a single frame the front share is 1, so the position is already complete and the
        // decoded normal needs no rescaling.
        if (backLerp != 0) {
            position += positionOf(previous[i], backLerp * MD3_POSITION_SCALE);
            // A mix of two unit vectors is shorter than a unit: two perpendicular normals at equal
            // shares give a length of about 0.71. Hence the normalization.
            normal = R_NormalizedFast(normal * frontLerp + normalOf(previous[i]) * backLerp);
        }
        tess.xyz[first + i].v = position;
        tess.normal[first + i].v = normal;
    }
}

void RB_TessMD3(const md3Surface_t& surface)
{
    // Room is claimed by the number of texture coordinates, but the blend writes one vertex for
    // each entry of the current frame, so the two counts must agree.
    int vertex = RB_AppendGeometry(surface.texCoords.size(), surface.indexes);
    RB_LerpMD3Vertexes(surface, vertex);
    for (const texCoord_t& st : surface.texCoords)
        tess.texCoords[vertex++][0] = st;
}

// The model's own where one frame is enough, else made in `blended`.
static std::span<const md4Bone_t> poseBones(const md4Model_t& model, std::span<md4Bone_t, MD4_MAX_BONES> blended)
{
    // The result points either into the model or into `blended`, so the caller's array has to
    // outlive its use. The model may have at most MD4_MAX_BONES bones.
    const sceneEntity_t& entity = *backEnd.currentEntity;
    const float backLerp = backLerpOf(entity);
    const auto current = model.bonesOf(entity.frame);
    if (backLerp == 0)
        return current;

    const auto previous = model.bonesOf(entity.prevFrame);
    for (size_t bone = 0; bone < current.size(); bone++)
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 4; column++)
                blended[bone].matrix[row][column] =
                    (1 - backLerp) * current[bone].matrix[row][column] + backLerp * previous[bone].matrix[row][column];
    return blended.first(current.size());
}

// Applies the three by three part and leaves out the translation in the fourth column. Normals
// need just that; RB_TessMD4 adds the translation for positions itself.
static vec3f_t turnByBone(const md4Bone_t& bone, const vec3f_t& v)
{
    const auto along = [&](const float(&row)[4]) { return row[0] * v.x + row[1] * v.y + row[2] * v.z; };
    return {along(bone.matrix[0]), along(bone.matrix[1]), along(bone.matrix[2])};
}

void RB_TessMD4(const md4Surface_t& surface)
{
    int vertex = RB_AppendGeometry(surface.vertexes.size(), surface.indexes);
    std::array<md4Bone_t, MD4_MAX_BONES> blended;
    const auto bones = poseBones(*surface.model, blended);

    // The weights of all vertexes lie in one run, in vertex order. Each vertex takes its own from
    // the front and the rest is passed on: with counts of 2 and 3, the first uses weights 0 and 1
    // and the second 2 to 4. Skipping a vertex without advancing would shift all later ones.
    auto weights = surface.weights;
    for (const md4Vertex_t& source : surface.vertexes) {
        vec3f_t position{}, normal{};
        for (const md4Weight_t& weight : weights.first(source.numWeights)) {
            const md4Bone_t& bone = bones[weight.bone];
            const vec3f_t translation = {bone.matrix[0][3], bone.matrix[1][3], bone.matrix[2][3]};
            // Each weight has its own offset, given in the space of its bone, so one vertex is
            // placed once per bone and the results are summed by weight. The normal is shared by
            // all the weights.
            position += weight.weight * (turnByBone(bone, weight.offset) + translation);
            normal += weight.weight * turnByBone(bone, source.normal);
        }
        weights = weights.subspan(source.numWeights);

        tess.xyz[vertex].v = position;
        tess.normal[vertex].v = normal;
        tess.texCoords[vertex++][0] = source.st;
    }
}
