// Loading one detail level of a model that is animated vertex by vertex.
#include "core/text.h"
#include "renderer/resources/model_file.h"

namespace {

// Turns the bytes of a vertex-animated model into a md3Model_t on the hunk, in two stages.
// readModel first fills plain vectors, reading the frames before readSurface is handed the
// surfaces, since the number of frames sets how many vertexes a surface must supply. Only when all
// of that has succeeded does R_LoadMD3 copy the vectors to the hunk, with keepSurface registering
// the shaders. A malformed file is thus refused before its shaders are registered.
struct readSurface_t {
    fixedText_t<MAX_VKPATH> name;
    std::vector<md3FileShader_t> shaders;
    std::vector<int32_t> indexes;
    std::vector<texCoord_t> texCoords;
    std::vector<md3Vertex_t> vertexes;
};

struct readModel_t {
    std::vector<md3Frame_t> frames;
    std::vector<md3Tag_t> tags;
    std::vector<readSurface_t> surfaces;
};

} // namespace

// As skins name it: in lower case, and without the "_1" that a detail level's surfaces may end in.
static fixedText_t<MAX_VKPATH> surfaceName(std::span<const char> field)
{
    std::string_view text = VK_FieldText(field);
    // "head_1" becomes "head", whatever the character after the underscore is. A bare "_1" stays
    // whole, because cutting it would leave no name.
    if (text.size() > 2 && text[text.size() - 2] == '_')
        text.remove_suffix(2);
    fixedText_t<MAX_VKPATH> name(text);
    VK_strtolower(name.chars);
    return name;
}

static bool readSurface(readModel_t& model, const char* modelName, const md3FileSurface_t& header, byteSpan_t bytes)
{
    auto indexes = R_ReadModelTriangles(modelName, bytes, header.numVerts, header.numTriangles, header.trianglesOffset);
    // Held in 64 bits so that the product with numVerts cannot wrap: 70000 frames of 70000
    // vertexes make 4900000000. Vertexes are read for the model's frames, so a surface with more
    // frames is accepted and its surplus ignored, while one with fewer is refused.
    const int64_t numFrames = std::ssize(model.frames);
    if (!indexes || header.numFrames < numFrames)
        return false;

    byteReader_t reader(bytes);
    model.surfaces.push_back({
        .name = surfaceName(header.name),
        .shaders = R_ReadModelArray<md3FileShader_t>(reader, header.shadersOffset, header.numShaders),
        .indexes = std::move(*indexes),
        .texCoords = R_ReadModelArray<texCoord_t>(reader, header.texCoordsOffset, header.numVerts),
        .vertexes = R_ReadModelArray<md3Vertex_t>(reader, header.vertexesOffset, numFrames * header.numVerts),
    });
    return !reader.failed();
}

static std::optional<readModel_t> readModel(const char* name, byteSpan_t file)
{
    const auto header = R_ReadModelHeader<md3FileHeader_t>(file);
    if (!header)
        return std::nullopt;

    byteReader_t reader(file);
    readModel_t model;
    model.frames = R_ReadModelArray<md3Frame_t>(reader, header->framesOffset, header->numFrames);
    // Each frame has its own set of tags: 10 frames with 3 tags make 30 entries.
    model.tags = R_ReadModelArray<md3Tag_t>(reader, header->tagsOffset, int64_t{header->numFrames} * header->numTags);
    const auto read = [&](const md3FileSurface_t& surface, byteSpan_t bytes) {
        return readSurface(model, name, surface, bytes);
    };
    // The reader is checked first, so that no surface is measured against a frame list that failed
    // to load.
    if (reader.failed() || !R_ReadModelChain<md3FileSurface_t>(file, header->surfacesOffset, header->numSurfaces, read))
        return std::nullopt;
    return model;
}

// The vectors of the read model die when the load returns, so what the surface keeps has to be
// copied to the hunk.
static md3Surface_t keepSurface(const readSurface_t& read, int numFrames)
{
    const auto shaders = R_HunkArray<rhandle_t>(read.shaders.size());
    std::ranges::transform(read.shaders, shaders.begin(),
                           [](const md3FileShader_t& shader) { return R_RegisterModelShader(shader.name); });

    md3Surface_t surface;
    VK_strncpyz(surface.name, read.name.view());
    surface.numFrames = numFrames;
    surface.shaders = shaders;
    surface.indexes = R_HunkCopy(read.indexes);
    surface.texCoords = R_HunkCopy(read.texCoords);
    surface.vertexes = R_HunkCopy(read.vertexes);
    return surface;
}

const md3Model_t* R_LoadMD3(modelRecord_t& model, byteSpan_t file)
{
    // Read here as well as in readModel so that a wrong version or a lack of frames gets its own
    // warning. A file shorter than the header skips both tests and is left to readModel.
    const auto header = byteReader_t(file).read<md3FileHeader_t>();
    const bool hasHeader = file.size() >= sizeof header;
    if (hasHeader && header.version != MD3_VERSION) {
        R_Warn("R_LoadMD3: %s has wrong version (%i should be %i)\n", model.name, header.version, MD3_VERSION);
        return nullptr;
    }
    if (hasHeader && header.numFrames < 1) {
        R_Warn("R_LoadMD3: %s has no frames\n", model.name);
        return nullptr;
    }
    const std::optional<readModel_t> read = readModel(model.name, file);
    if (!read) {
        R_Warn("R_LoadMD3: %s is malformed\n", model.name);
        return nullptr;
    }

    const auto surfaces = R_HunkArray<md3Surface_t>(read->surfaces.size());
    for (size_t i = 0; i < surfaces.size(); i++)
        surfaces[i] = keepSurface(read->surfaces[i], header.numFrames);
    md3Model_t& kept = R_HunkNew<md3Model_t>();
    kept = {R_HunkCopy(read->frames), header.numTags, R_HunkCopy(read->tags), surfaces};
    // Adds the size that the header states, not the hunk space used.
    model.dataSize += header.endOffset;
    return &kept;
}
