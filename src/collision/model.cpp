// Clip handles: the map's inline models, and the temporary model that stands for one entity's box or capsule.
#include "collision/map.h"
#include "core/error.h"

// Whatever the number of inline models, these two handles name the temporary one.
static bool isTemporary(cmHandle_t handle)
{
    return handle == TEMP_CAPSULE_HANDLE || handle == TEMP_BOX_HANDLE;
}

int CM_InlineModelCount()
{
    return static_cast<int>(cm.subModels.size());
}

cmHandle_t CM_InlineModel(int index)
{
    if (index < 0 || index >= CM_InlineModelCount() || isTemporary(index))
        Com_RaiseError(ERRLVL_DROP, "CM_InlineModel: bad number");
    return index;
}

const cmModel_t& CM_ClipHandleToModel(cmHandle_t handle)
{
    if (isTemporary(handle))
        return cm.tempModel;
    if (handle < 0 || handle >= MAX_SUBMODELS)
        Com_RaiseError(ERRLVL_DROP, "CM_ClipHandleToModel: bad handle %i", handle);
    if (handle >= CM_InlineModelCount())
        Com_RaiseError(ERRLVL_DROP, "CM_ClipHandleToModel: bad handle %i < %i < %i", CM_InlineModelCount(), handle,
                       MAX_SUBMODELS);
    return cm.subModels[handle];
}

bounds_t CM_GetModelBounds(cmHandle_t model)
{
    return CM_ClipHandleToModel(model).bounds;
}

// Its sides face +x, -x, +y, -y, +z, -z, unlike a map's brushes; the order decides which plane a hit on an edge
// reports.
void CM_BuildTempBox()
{
    cmBrush_t& box = cm.brushes.back();
    box.contents = CONTENTS_BODY;
    for (int side = 0; side < BSP_AXIAL_SIDES; side++) {
        const int axis = side / 2;
        const bool isNegative = side % 2 != 0;
        clipPlane_t& plane = box.sides[side].plane;
        plane.normal[axis] = isNegative ? -1.0f : 1.0f;
        plane.type = static_cast<uint8_t>(isNegative ? PLANE_NON_AXIAL + axis : axis);
        Plane_SetSignBits(plane);
    }
    cm.leafBrushes.back() = static_cast<int32_t>(cm.brushes.size()) - 1;
    cm.tempModel.leaf.leafBrushes = {static_cast<int32_t>(cm.leafBrushes.size()) - 1, 1};
}

cmHandle_t CM_BoundsToTempModel(const bounds_t& bounds, bool capsule)
{
    cm.tempModel.bounds = bounds;
    if (capsule)
        return TEMP_CAPSULE_HANDLE;
    if (cm.isLoaded()) {
        cmBrush_t& box = cm.brushes.back();
        box.bounds = bounds;
        for (int axis = 0; axis < 3; axis++) {
            box.sides[axis * 2].plane.dist = bounds.maxs[axis];
            box.sides[axis * 2 + 1].plane.dist = -bounds.mins[axis];
        }
    }
    return TEMP_BOX_HANDLE;
}

std::optional<axis3_t> CM_ModelAxis(cmHandle_t model, const vec3f_t& angles)
{
    if (model == TEMP_BOX_HANDLE || angles == vec3f_t{})
        return std::nullopt;
    const auto [forward, right, up] = Vec3_FromAngles(angles);
    return axis3_t{forward, -right, up};
}
