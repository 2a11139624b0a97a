/*
 * Helpers for the model loaders that check and read a surface's triangles and turn a shader name
 * field into a handle.
 */
#include "renderer/resources/model_file.h"

#include "core/text.h"
#include "renderer/backend/tess.h"

constexpr int MAX_SURFACE_TRIANGLES = SHADER_MAX_INDEXES / 3;

std::optional<std::vector<int32_t>> R_ReadModelTriangles(const char* modelName, byteSpan_t surface, int32_t numVerts,
                                                         int32_t numTriangles, int32_t trianglesOffset)
{
    // The limits are tested before anything is read, so an oversized surface allocates nothing.
    if (numVerts > SHADER_MAX_VERTEXES)
        R_DropError("R_LoadMD3: %s has more than %i verts on a surface (%i)", modelName, SHADER_MAX_VERTEXES, numVerts);
    if (numTriangles > MAX_SURFACE_TRIANGLES)
        R_DropError("R_LoadMD3: %s has more than %i triangles on a surface (%i)", modelName, MAX_SURFACE_TRIANGLES,
                    numTriangles);

    byteReader_t reader(surface);
    auto indexes = R_ReadModelArray<int32_t>(reader, trianglesOffset, int64_t{numTriangles} * 3);
    const auto isVertex = [&](int32_t index) { return index >= 0 && index < numVerts; };
    // A negative numVerts needs its own test, since an empty index list passes all_of.
    if (reader.failed() || numVerts < 0 || !std::ranges::all_of(indexes, isVertex))
        return std::nullopt;
    return indexes;
}

rhandle_t R_RegisterModelShader(std::span<const char> nameField)
{
    // The copy supplies the terminator that the field may lack.
    return RE_RegisterShaderLightMap(fixedText_t<MAX_VKPATH>(VK_FieldText(nameField)).c_str(), LMI_NONE);
}
