/*
 * Goes through the view's entities and queues the surfaces that each one draws. Control passes
 * from R_AddEntitySurfaces to addEntity, which goes by the entity's kind, and for models on to
 * addModel, which goes by the model's type. The entity number and the orientation are shared
 * through frontEnd, so each is set before the calls that follow.
 */
#include "renderer/frontend/entities.h"

#include "renderer/cvars.h"
#include "renderer/frontend/fog.h"
#include "renderer/frontend/frontend.h"
#include "renderer/frontend/mesh_surfaces.h"
#include "renderer/frontend/orientation.h"
#include "renderer/frontend/world_surfaces.h"
#include "renderer/imports.h"

// Holds nothing but its type, so one constant serves every such entity.
static constexpr surface_t ENTITY_SURFACE = {SURF_ENTITY};

static int R_SpriteFog(const sceneEntity_t& entity)
{
    return R_FogForSphere(entity.origin, entity.radius);
}

static void addModel(frameEntity_t& entity)
{
    // Must come before the model's surfaces are added, since the local frustum tests read it.
    frontEnd.orientation = R_EntityOrientation(entity, frontEnd.params);
    const modelRecord_t& model = R_GetModelByHandle(entity.model);
    switch (model.type) {
    case MODEL_BRUSH: return R_CollectBrushModelSurfaces(entity, *model.brushModel);
    case MODEL_MD3: return R_AddMD3Surfaces(entity, model);
    case MODEL_MD4: return R_AddMD4Surfaces(entity, model);
    case MODEL_BAD:
        // Drawn as three axes, to show where the missing model would be.
        if (!R_IsPersonalModel(entity))
            R_PushDrawSurf(ENTITY_SURFACE, *shaderRegistry.defaultShader, 0, false);
        return;
    }
    // Reached only by a type without a case, since each case returns.
    R_DropError("R_AddEntitySurfaces: Bad modeltype");
}

static void addEntity(frameEntity_t& entity)
{
    switch (entity.reType) {
    case RETYPE_PORTAL_SURFACE: break;
    case RETYPE_MODEL: addModel(entity); break;
    case RETYPE_SPRITE:
    case RETYPE_BEAM:
    case RETYPE_RAIL_CORE:
    case RETYPE_RAIL_RINGS:
    case RETYPE_LIGHTNING:
        if (!R_IsPersonalModel(entity))
            R_PushDrawSurf(ENTITY_SURFACE, R_GetShaderByHandle(entity.shader), R_SpriteFog(entity), false);
        break;
    default: R_DropError("R_AddEntitySurfaces: Bad reType");
    }
}

void R_AddEntitySurfaces()
{
    if (!rcvars.r_drawentities->integer)
        return;
    for (int number = 0; number < std::ssize(frontEnd.view.entities); number++) {
        frameEntity_t& entity = frontEnd.view.entities[number];
        // Entities marked as first person are left out of views through a portal.
        if (entity.fxFlags & FX_FIRST_PERSON && frontEnd.params.isPortal)
            continue;
        frontEnd.entityNumber = number;
        addEntity(entity);
    }
}
