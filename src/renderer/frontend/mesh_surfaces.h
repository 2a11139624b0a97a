// From an entity with an MD3 or MD4 model to draw surfaces. The entity and its orientation are the current ones.
#pragma once

#include "renderer/frontend/frontend.h"
#include "renderer/resources/model.h"

// The viewer's own body, which shows only in mirrors and portals.
inline bool R_IsPersonalModel(const sceneEntity_t& entity)
{
    return entity.fxFlags & FX_THIRD_PERSON && !frontEnd.params.isPortal;
}

// Both first bring the entity's frame numbers into the model's range.
void R_AddMD3Surfaces(frameEntity_t& entity, const modelRecord_t& model);
void R_AddMD4Surfaces(frameEntity_t& entity, const modelRecord_t& model);
