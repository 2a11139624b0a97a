// What the parts of the map writer share while they fill in one file.
#pragma once

#include "tools/map/map_writer.h"

#include <functional>

struct mapBuild_t {
    const mapDescription_t& description;
    bspFile_t file;
    std::map<std::array<float, 4>, int32_t> planeNumbers;
    std::vector<std::vector<int32_t>> leafSurfaces; // for each leaf
    std::vector<bounds_t> fogBounds;
    int tilesUsed = 0;
};

// Both find the record or add it.
int32_t planeNumber(mapBuild_t& build, const bspPlane_t& plane);
int32_t shaderNumber(mapBuild_t& build, const mapMaterial_t& material);

// Zero for no points.
bounds_t boundsOfPoints(std::span<const vec3f_t> points);

// Fills the nodes, leafs and leaf brushes. The world's brushes are the first in the file.
void buildTree(mapBuild_t& build, const bounds_t& worldBounds);
std::vector<int32_t> leafsInBox(const bspFile_t& file, const bounds_t& box);

// The world's surfaces are also listed in its leafs, and its faces that no open leaf touches are left out.
void addSurfaces(mapBuild_t& build, const mapModel_t& model, bool isWorld);

struct surfacePoint_t {
    vec3f_t position, normal;
};

// Where a surface is at two parameters that run from 0 to 1.
using surfaceShape_t = std::function<surfacePoint_t(float u, float v)>;

// Bakes the surface's lightmap and its vertexes' colours. The vertexes come with u and v as their lightmap coordinates.
void lightSurface(mapBuild_t& build, bspSurface_t& surface, const mapMaterial_t& material, const surfaceShape_t& shape);
void buildLightGrid(mapBuild_t& build);

// The lightmap number of a surface that is lit by its vertexes.
constexpr int32_t LIT_BY_VERTEXES = -3;

template <typename T>
bspRange_t appendRun(std::vector<T>& lump, const std::vector<T>& run)
{
    const bspRange_t range = {countOf(lump), countOf(run)};
    lump.insert(lump.end(), run.begin(), run.end());
    return range;
}
