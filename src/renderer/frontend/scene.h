// Gathering a scene from a module and rendering it. A frame may hold several scenes, which share its limits; each
// sees only what was added since the one before.
#pragma once

#include "renderer/scene_types.h"

void RE_ResetScene();
void RE_AddRefEntityToScene(const sceneEntity_t& entity);
void RE_AddPolyToScene(rhandle_t shader, int numVerts, const polyVertex_t* verts, int numPolys);
void RE_AddDynamicLight(const vec3f_t& origin, float intensity, float r, float g, float b);
void RE_AddAdditiveDynamicLight(const vec3f_t& origin, float intensity, float r, float g, float b);
void RE_RenderScene(const sceneView_t& view);
