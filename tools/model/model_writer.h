// Writes model and font files for the tests and the sample. Triangles run clockwise seen from the front.
//
//     engine.putFile("models/crate.md3", writeMd3({.surfaces = {boxSurface("body", "textures/crate", {box})}}));
#pragma once

#include "renderer/resources/model_formats.h"
#include "tools/common/bytes.h"

#include <string>

struct modelPoint_t {
    vec3f_t position; // within 512 units of the origin
    vec3f_t normal = {0, 0, 1};
};

struct md3SurfaceDescription_t {
    std::string name;
    std::vector<std::string> shaders;
    std::vector<int32_t> indexes;
    std::vector<texCoord_t> texCoords;             // one for each vertex
    std::vector<std::vector<modelPoint_t>> frames; // the vertexes in each frame
};

struct md3TagDescription_t {
    std::string name;
    std::vector<tagOrientation_t> frames;
};

// All surfaces and tags have the same number of frames. Each frame's bounds and sphere are worked out.
struct md3Description_t {
    std::vector<md3SurfaceDescription_t> surfaces;
    std::vector<md3TagDescription_t> tags;
};

// One box for each frame: 24 vertexes, and one copy of the texture on each side.
md3SurfaceDescription_t boxSurface(const std::string& name, const std::string& shader,
                                   const std::vector<bounds_t>& frames);

bytes_t writeMd3(const md3Description_t& model);

struct md4VertexDescription_t {
    std::vector<md4Weight_t> weights;
    vec3f_t normal = {0, 0, 1};
    texCoord_t st;
};

struct md4SurfaceDescription_t {
    std::string name, shader;
    std::vector<int32_t> indexes;
    std::vector<md4VertexDescription_t> vertexes;
};

struct md4Description_t {
    std::vector<std::vector<md4Bone_t>> frames;               // the bones in each frame
    std::vector<std::vector<md4SurfaceDescription_t>> levels; // the surfaces of each detail level
};

constexpr md4Bone_t shiftedBone(const vec3f_t& by)
{
    return {{{1, 0, 0, by.x}, {0, 1, 0, by.y}, {0, 0, 1, by.z}}};
}

bytes_t writeMd4(const md4Description_t& model);

// The glyphs are the 16 x 16 cells of one image, row by row. The first metric of each is the cell's size in texels.
bytes_t writeFont(const std::string& shaderName, int cellSize, float scale = 1);
