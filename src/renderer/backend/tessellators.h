// Turning each kind of surface into vertexes and triangles of the open batch. RB_TessSurface chooses among these.
#pragma once

#include "renderer/backend/tess.h"
#include "renderer/resources/model.h"
#include "renderer/resources/world.h"
#include "renderer/view.h"

// Makes room, appends the indexes, which count from the first new vertex, and returns that vertex's number. The caller
// fills the vertexes in.
int RB_AppendGeometry(size_t vertexes, std::span<const int32_t> indexes);

// Two triangles for each cell of a block of vertexes that is stored row by row. The caller has seen to the room.
void RB_AppendCellIndexes(int first, int width, int height);

inline void RB_SetVertex(int vertex, const vec3f_t& position, texCoord_t st, rgbaBytes_t color)
{
    tess.xyz[vertex].v = position;
    tess.texCoords[vertex][0] = st;
    tess.vertexColors[vertex] = color;
}

// A rectangle about the origin that is lit as if it faced the viewer. `from` is the coordinate of its upper left
// corner.
void RB_AddQuadTexCoords(const vec3f_t& origin, const vec3f_t& left, const vec3f_t& up, rgbaBytes_t color,
                         texCoord_t from, texCoord_t to);
void RB_AddQuad(const vec3f_t& origin, const vec3f_t& left, const vec3f_t& up, rgbaBytes_t color);

void RB_TessFace(const faceSurface_t& face);
void RB_TessGrid(const gridSurface_t& grid);
void RB_TessTriangles(const triSurface_t& soup);

// These three take what they need from the current entity.
void RB_TessMD3(const md3Surface_t& surface);
void RB_TessMD4(const md4Surface_t& surface);
void RB_TessEntity(const surface_t&);
