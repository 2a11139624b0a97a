/*
 * Turns descriptions of models and fonts into the bytes of their files, and makes a box as a ready
 * surface description. A model's writer starts with empty room for a header, appends its records
 * while noting their offsets, and lets closeRecord write the finished header over that room.
 * Surfaces and levels are made in the same way as byte blocks of their own, with offsets counted
 * from their own start, and are then appended whole to what contains them.
 */
#include "tools/model/model_writer.h"

#include "tools/common/angles.h"

// No closing zero is added, so a shorter name relies on the field being zero beforehand; a longer
// one is cut.
static void setName(std::span<char> field, const std::string& name)
{
    name.copy(field.data(), field.size());
}

// Returns the offset at which the records begin.
template <typename T>
static int32_t appendAll(bytes_t& out, const std::vector<T>& records)
{
    // With no records this is where the next part begins.
    const int32_t offset = countOf(out);
    for (const T& record : records)
        appendRecord(out, record);
    return offset;
}

// Completes the header for which the bytes began with room.
template <typename Header>
static bytes_t closeRecord(bytes_t out, Header header)
{
    // Everything belonging to the record has to be appended by now, because the end offset is
    // taken from the size.
    header.endOffset = countOf(out);
    patchRecord(out, 0, header);
    return out;
}

// Each side has four vertexes of its own, as normals and texture coordinates differ where sides
// meet: 24 vertexes and 36 indexes in all. Texture coordinates and indexes serve all frames; only
// the points are made for each. Sides run -x, +x, -y, +y, -z, +z.
md3SurfaceDescription_t boxSurface(const std::string& name, const std::string& shader,
                                   const std::vector<bounds_t>& frames)
{
    md3SurfaceDescription_t surface{.name = name, .shaders = {shader}};
    surface.frames.resize(frames.size());
    for (int side = 0; side < 6; side++) {
        const int axis = side / 2;
        const bool isHigh = side % 2;
        // Side 2 gets 8 9 10 and 8 10 11.
        for (const int corner : {0, 1, 2, 0, 2, 3})
            surface.indexes.push_back(side * 4 + corner);

        for (const texCoord_t st : {texCoord_t{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            surface.texCoords.push_back(st);
            for (size_t frame = 0; frame < frames.size(); frame++) {
                const auto end = [&](int along, bool high) {
                    return (high ? frames[frame].maxs : frames[frame].mins)[along];
                };
                // Taking the axes in a circle keeps their handedness: for x they are y and z, for
                // y they are z and x. One rule for the corners then serves all three pairs of
                // sides.
                const int across = (axis + 1) % 3, up = (axis + 2) % 3;
                modelPoint_t point{.normal = {}};
                point.normal[axis] = isHigh ? 1 : -1;
                point.position[axis] = end(axis, isHigh);
                // Low sides are mirrored against high ones, which makes the triangles of both run
                // clockwise seen from outside and keeps the texture the right way round.
                point.position[across] = end(across, (st.s == 1) == isHigh);
                // Since t = 0 is the top row of the texture, it goes to the high end.
                point.position[up] = end(up, st.t == 0);
                surface.frames[frame].push_back(point);
            }
        }
    }
    return surface;
}

// The normal is reduced to two angles of a byte each, one from +z and one around it. Positions are
// rounded to steps of MD3_POSITION_SCALE, and the number of steps must fit into 16 bits.
static md3Vertex_t packVertex(const modelPoint_t& point)
{
    const vec3f_t normal = Vec3_Normalized(point.normal);
    // Rounding can leave a unit vector's z slightly above 1, for which acos has no result; hence
    // the clamp.
    md3Vertex_t vertex{.normalPolar = angleByte(std::acos(std::clamp(normal.z, -1.0f, 1.0f))),
                       .normalAzimuth = angleByte(std::atan2(normal.y, normal.x))};
    for (int axis = 0; axis < 3; axis++)
        vertex.position[axis] = static_cast<int16_t>(std::lround(point.position[axis] / MD3_POSITION_SCALE));
    return vertex;
}

// The number of vertexes is that of the texture coordinates, so each frame must have as many
// points. Indexes are counted in threes.
static bytes_t writeMd3Surface(const md3SurfaceDescription_t& surface)
{
    md3FileSurface_t header{.ident = MD3_IDENT,
                            .numFrames = countOf(surface.frames),
                            .numShaders = countOf(surface.shaders),
                            .numVerts = countOf(surface.texCoords),
                            .numTriangles = countOf(surface.indexes) / 3};
    setName(header.name, surface.name);

    bytes_t out(sizeof header);
    header.trianglesOffset = appendAll(out, surface.indexes);
    header.shadersOffset = countOf(out);
    for (const std::string& name : surface.shaders) {
        md3FileShader_t shader{};
        setName(shader.name, name);
        appendRecord(out, shader);
    }
    header.texCoordsOffset = appendAll(out, surface.texCoords);
    header.vertexesOffset = countOf(out);
    // All vertexes of one frame come before those of the next, so a reader finds a frame by
    // skipping numVerts records for each one before it.
    for (const std::vector<modelPoint_t>& frame : surface.frames) {
        for (const modelPoint_t& point : frame)
            appendRecord(out, packVertex(point));
    }
    return closeRecord(std::move(out), header);
}

// One box around all surfaces, and a sphere around that box: with -8 to 8 on each axis the radius
// is about 13.86. It can be larger than the points need, but never leaves one out.
static md3Frame_t measureFrame(const md3Description_t& model, int frame)
{
    // EMPTY_BOUNDS is meant to be grown by points; a model of tags alone has none and takes a zero
    // box.
    bounds_t bounds = model.surfaces.empty() ? bounds_t{} : EMPTY_BOUNDS;
    for (const md3SurfaceDescription_t& surface : model.surfaces) {
        for (const modelPoint_t& point : surface.frames.at(frame))
            Bounds_AddPoint(bounds, point.position);
    }
    const vec3f_t center = (bounds.mins + bounds.maxs) * 0.5f;
    return {bounds, center, Vec3_Distance(center, bounds.maxs)};
}

bytes_t writeMd3(const md3Description_t& model)
{
    // The first surface sets the number of frames, or the first tag if there are no surfaces; with
    // neither, at() throws. Other surfaces and tags need at least as many frames.
    md3FileHeader_t header{
        .ident = MD3_IDENT,
        .version = MD3_VERSION,
        .numFrames = model.surfaces.empty() ? countOf(model.tags.at(0).frames) : countOf(model.surfaces[0].frames),
        .numTags = countOf(model.tags),
        .numSurfaces = countOf(model.surfaces),
    };

    bytes_t out(sizeof header);
    header.framesOffset = countOf(out);
    for (int frame = 0; frame < header.numFrames; frame++)
        appendRecord(out, measureFrame(model, frame));
    header.tagsOffset = countOf(out);
    // Frames are the outer loop, so tag 1 of frame 2 in a model with three tags is record 2 * 3 +
    // 1 = 7.
    for (int frame = 0; frame < header.numFrames; frame++) {
        for (const auto& [name, frames] : model.tags) {
            md3Tag_t tag{.origin = frames.at(frame).origin, .axis = frames.at(frame).axis};
            setName(tag.name, name);
            appendRecord(out, tag);
        }
    }
    header.surfacesOffset = countOf(out);
    for (const md3SurfaceDescription_t& surface : model.surfaces)
        appendBytes(out, writeMd3Surface(surface));
    return closeRecord(std::move(out), header);
}

// The header offset leads from the surface back to the start of the file and is therefore
// negative: a surface at byte 500 stores -500. The other offsets count from the surface itself.
static bytes_t writeMd4Surface(const md4SurfaceDescription_t& surface, int32_t fileOffset)
{
    md4FileSurface_t header{.ident = MD4_IDENT,
                            .headerOffset = -fileOffset,
                            .numVerts = countOf(surface.vertexes),
                            .numTriangles = countOf(surface.indexes) / 3};
    setName(header.name, surface.name);
    setName(header.shaderName, surface.shader);

    bytes_t out(sizeof header);
    header.trianglesOffset = appendAll(out, surface.indexes);
    header.vertexesOffset = countOf(out);
    // Each vertex is followed at once by its own weights, so vertexes differ in size and can only
    // be read one after another.
    for (const md4VertexDescription_t& vertex : surface.vertexes) {
        appendRecord(out, md4Vertex_t{vertex.normal, vertex.st, countOf(vertex.weights)});
        appendAll(out, vertex.weights);
    }
    return closeRecord(std::move(out), header);
}

// The level's place in the file plus the bytes it has so far is the place of the next surface,
// which that surface needs for its way back to the file's header.
static bytes_t writeMd4Level(const std::vector<md4SurfaceDescription_t>& surfaces, int32_t fileOffset)
{
    const md4FileLevel_t header{.numSurfaces = countOf(surfaces), .surfacesOffset = sizeof(md4FileLevel_t)};
    bytes_t out(sizeof header);
    for (const md4SurfaceDescription_t& surface : surfaces)
        appendBytes(out, writeMd4Surface(surface, fileOffset + countOf(out)));
    return closeRecord(std::move(out), header);
}

// The first frame sets the number of bones, and the others must have as many, since frames are
// stored without a count. A model without frames makes at() throw.
bytes_t writeMd4(const md4Description_t& model)
{
    md4FileHeader_t header{.ident = MD4_IDENT,
                           .version = MD4_VERSION,
                           .numFrames = countOf(model.frames),
                           .numBones = countOf(model.frames.at(0)),
                           .framesOffset = sizeof(md4FileHeader_t),
                           .numLevels = countOf(model.levels)};

    bytes_t out(sizeof header);
    for (const std::vector<md4Bone_t>& bones : model.frames) {
        appendRecord(out, md4FileFrame_t{}); // the renderer does not cull these models
        appendAll(out, bones);
    }
    header.levelsOffset = countOf(out);
    // The size is taken before the level is appended, so it is the level's own offset.
    for (const std::vector<md4SurfaceDescription_t>& level : model.levels)
        appendBytes(out, writeMd4Level(level, countOf(out)));
    return closeRecord(std::move(out), header);
}

// The texture is a grid of 16 by 16 equal cells, read row by row in the order of the codes. Code
// 65 is in column 1 of row 4, so it spans s from 0.0625 to 0.125 and t from 0.25 to 0.3125.
bytes_t writeFont(const std::string& shaderName, int cellSize, float scale)
{
    constexpr int CELLS = 16;
    constexpr float STEP = 1.0f / CELLS;
    fontRecord_t font{.scale = scale};
    for (int code = 0; fontGlyph_t & glyph : font.glyphs) {
        const int column = code % CELLS, row = code / CELLS;
        code++;
        const float s = static_cast<float>(column) * STEP;
        const float t = static_cast<float>(row) * STEP;
        // This replaces the whole glyph, so the shader's name has to be set afterwards.
        glyph = {.metrics = {cellSize}, .s = s, .t = t, .s2 = s + STEP, .t2 = t + STEP};
        setName(glyph.shaderName, shaderName);
    }
    bytes_t out;
    appendRecord(out, font);
    return out;
}
