// Writes map files for the tests and the sample from a plain description. The writer builds the tree, the faces and the
// light; the clusters, their areas and who sees whom are stated by the description.
//
//     mapDescription_t map{.world = {.brushes = roomBrushes({{-256, -256, 0}, {256, 256, 192}})}};
//     engine.putFile("maps/room.bsp", writeMap(map));
#pragma once

#include "collision/bsp_file.h"
#include "collision/contents.h"
#include "tools/common/bytes.h"

#include <map>

// Colours are the bytes as stored, 0 to 255 a channel.
using mapColor_t = vec3f_t;

// A solid brush blocks the view, unless it has CONTENTS_DETAIL or CONTENTS_TRANSLUCENT. A brush with CONTENTS_FOG is a
// fog volume, of which only the top is drawn. SURFACE_NO_DRAW makes no faces; SURFACE_NO_LIGHTMAP takes no lightmap.
struct mapMaterial_t {
    std::string name = "textures/wall";
    int32_t contents = CONTENTS_SOLID;
    int32_t surfaceFlags = 0;
    float repeat = 64;               // units that one copy of the texture covers
    std::optional<mapColor_t> light; // in place of the map's lighting
};

// A box, less whatever lies in front of its cuts. Faces are textured along the world's axes: (x, -y) on floors and
// ceilings, (x, -z) or (y, -z) on walls.
struct mapBrush_t {
    bounds_t bounds;
    mapMaterial_t material;
    std::vector<bspPlane_t> cuts; // with unit normals
};

// Seen from its front, each row runs to the right and the next lies above it. One copy of the texture covers it.
struct mapPatch_t {
    int width, height;
    std::vector<vec3f_t> points; // row after row
    mapMaterial_t material;
    std::optional<bounds_t> lodBounds; // patches with equal ones are stitched together; by default its own bounds
};

// Stored as given. Triangles run clockwise seen from the front.
struct mapSoup_t {
    std::vector<bspVertex_t> vertexes;
    std::vector<int32_t> indexes;
    mapMaterial_t material;
};

struct mapFlare_t {
    vec3f_t origin, normal, color;
    mapMaterial_t material;
};

struct mapModel_t {
    std::vector<mapBrush_t> brushes;
    std::vector<mapPatch_t> patches;
    std::vector<mapSoup_t> soups;
    std::vector<mapFlare_t> flares;
};

// The open space inside the bounds; where two overlap, the first has it.
struct mapCluster_t {
    bounds_t bounds;
    int area = 0;
    std::vector<int> hidden; // the clusters that neither see this one nor are seen from it
};

// Fades evenly to nothing at its radius.
struct mapLight_t {
    vec3f_t origin;
    mapColor_t color;
    float radius;
};

struct mapLighting_t {
    mapColor_t ambient = {32, 32, 32};
    std::vector<mapLight_t> lights;
    int tileSize = 4; // texels along the side of each surface's square of lightmap, from 2 to BSP_LIGHTMAP_SIZE
    std::optional<vec3f_t> gridSize = BSP_DEFAULT_GRID_SIZE; // none for a map without a light grid
    std::vector<bounds_t> shadowCasters;                     // only these boxes shade surfaces; nothing shades the grid
};

using mapEntity_t = std::map<std::string, std::string>;

// As the value of a key such as "origin".
std::string pointText(const vec3f_t& point);

struct mapDescription_t {
    mapModel_t world;
    std::vector<mapModel_t> models;     // the inline models "*1", "*2", ...
    std::vector<mapCluster_t> clusters; // with none, all open space is cluster 0 in area 0
    mapEntity_t worldKeys;              // for the first entity, beside its class name and grid size
    std::vector<mapEntity_t> entities;
    mapLighting_t lighting;
};

// The floor, the ceiling and the walls at -x, +x, -y and +y that seal a space, in this order.
std::vector<mapBrush_t> roomBrushes(const bounds_t& inside, const mapMaterial_t& material = {}, float thickness = 16);

// The six bounding planes and then the cuts.
std::vector<bspPlane_t> brushPlanes(const mapBrush_t& brush);

// The two halves of writeMap, for a test that changes or breaks the records in between.
bspFile_t compileMap(const mapDescription_t& map);
bytes_t serializeMap(const bspFile_t& file);

inline bytes_t writeMap(const mapDescription_t& map)
{
    return serializeMap(compileMap(map));
}
