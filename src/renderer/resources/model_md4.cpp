// Loading a model that is animated by bones. All its levels are checked and their shaders registered, but only the
// first is kept.
#include "renderer/resources/model_file.h"

namespace {

// Loads a skeletal model by gathering it in vectors, checking it on the way, and then copying what
// is kept to the hunk. The reading nests: readModel walks the levels, each level walks its
// surfaces, and readSurface appends to the level opened last. The bones come before the levels, so
// their number has been bounded by the time the weights are checked against it. Afterwards
// R_LoadMD4 creates the model before its surfaces, which point back to it.
struct readSurface_t {
    md4FileSurface_t header;
    std::vector<int32_t> indexes;
    std::vector<md4Vertex_t> vertexes;
    std::vector<md4Weight_t> weights;
};

using readLevel_t = std::vector<readSurface_t>;

struct readModel_t {
    md4FileHeader_t header;
    std::vector<md4Bone_t> bones;
    std::vector<readLevel_t> levels;
};

} // namespace

template <typename T>
static void append(std::vector<T>& list, const std::vector<T>& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

static bool readBones(readModel_t& model, byteSpan_t file)
{
    // Bounded before it serves as an array length. Zero is allowed, but then readSurface refuses a
    // surface that has weights.
    if (model.header.numBones < 0 || model.header.numBones > MD4_MAX_BONES)
        return false;
    byteReader_t reader(file);
    reader.seek(model.header.framesOffset);
    // Stopping at the first failure keeps a huge frame count from looping on after the file has
    // run out.
    for (int32_t frame = 0; frame < model.header.numFrames && !reader.failed(); frame++) {
        reader.skip(sizeof(md4FileFrame_t));
        // The bones of all frames form one flat list: with 40 bones, those of frame 2 start at
        // entry 80.
        append(model.bones, reader.readArray<md4Bone_t>(model.header.numBones));
    }
    return !reader.failed();
}

static bool readSurface(readModel_t& model, const char* modelName, const md4FileSurface_t& header, byteSpan_t bytes)
{
    auto indexes = R_ReadModelTriangles(modelName, bytes, header.numVerts, header.numTriangles, header.trianglesOffset);
    if (!indexes)
        return false;

    readSurface_t& surface = model.levels.back().emplace_back(readSurface_t{header, std::move(*indexes)});
    byteReader_t reader(bytes);
    // Without vertexes the offset is ignored, so a meaningless value there cannot make the reader
    // fail.
    reader.seek(header.numVerts > 0 ? header.vertexesOffset : 0);
    for (int32_t i = 0; i < header.numVerts; i++) {
        surface.vertexes.push_back(reader.read<md4Vertex_t>());
        // Each vertex is followed by its own weights, so the two are read in turn. The weights end
        // up in one list without gaps: counts of 2, 1 and 3 start at 0, 2 and 3.
        append(surface.weights, reader.readArray<md4Weight_t>(surface.vertexes.back().numWeights));
    }
    // With 40 bones, 39 passes and 40 is refused.
    const auto isBone = [&](int32_t bone) { return bone >= 0 && bone < model.header.numBones; };
    return !reader.failed() && std::ranges::all_of(surface.weights, isBone, &md4Weight_t::bone);
}

static std::optional<readModel_t> readModel(const char* name, byteSpan_t file)
{
    const auto header = R_ReadModelHeader<md4FileHeader_t>(file);
    if (!header)
        return std::nullopt;

    readModel_t model{*header};
    const auto takeSurface = [&](const md4FileSurface_t& surface, byteSpan_t bytes) {
        return readSurface(model, name, surface, bytes);
    };
    const auto takeLevel = [&](const md4FileLevel_t& level, byteSpan_t bytes) {
        // Must precede the walk, as readSurface adds to levels.back().
        model.levels.emplace_back();
        return R_ReadModelChain<md4FileSurface_t>(bytes, level.surfacesOffset, level.numSurfaces, takeSurface);
    };
    if (!readBones(model, file) ||
        !R_ReadModelChain<md4FileLevel_t>(file, header->levelsOffset, header->numLevels, takeLevel))
        return std::nullopt;
    return model;
}

static std::span<const md4Surface_t> keepLevel(const readLevel_t& level, const md4Model_t& model)
{
    const auto surfaces = R_HunkArray<md4Surface_t>(level.size());
    for (size_t i = 0; i < surfaces.size(); i++) {
        surfaces[i].model = &model;
        surfaces[i].shader = R_RegisterModelShader(level[i].header.shaderName);
        surfaces[i].indexes = R_HunkCopy(level[i].indexes);
        surfaces[i].vertexes = R_HunkCopy(level[i].vertexes);
        surfaces[i].weights = R_HunkCopy(level[i].weights);
    }
    return surfaces;
}

const md4Model_t* R_LoadMD4(modelRecord_t& model, byteSpan_t file)
{
    const auto header = byteReader_t(file).read<md4FileHeader_t>();
    // False for a file too short to hold the header, so that the warnings below do not quote
    // fields the file never had.
    const bool hasHeader = file.size() >= sizeof header;
    if (hasHeader && header.version != MD4_VERSION) {
        R_Warn("R_LoadMD4: %s has wrong version (%i should be %i)\n", model.name, header.version, MD4_VERSION);
        return nullptr;
    }
    if (hasHeader && header.numFrames < 1) {
        R_Warn("R_LoadMD4: %s has no frames\n", model.name);
        return nullptr;
    }
    const std::optional<readModel_t> read = readModel(model.name, file);
    if (!read) {
        R_Warn("R_LoadMD4: %s is malformed\n", model.name);
        return nullptr;
    }

    md4Model_t& kept = R_HunkNew<md4Model_t>();
    // This assigns the whole model, so the surfaces have to be set after it.
    kept = {header.numFrames, header.numBones, R_HunkCopy(read->bones)};
    if (!read->levels.empty())
        kept.surfaces = keepLevel(read->levels.front(), kept);
    // Starts at 1 because keepLevel has registered the shaders of level 0.
    for (size_t level = 1; level < read->levels.size(); level++) {
        for (const readSurface_t& surface : read->levels[level])
            R_RegisterModelShader(surface.header.shaderName);
    }
    model.dataSize += header.endOffset;
    return &kept;
}
