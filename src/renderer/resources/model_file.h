// The loaders of the two model formats, and what they have in common. Each checks the whole file before it keeps
// anything; a faulty one gives a warning and null, except that an oversized surface is a drop error.
#pragma once

#include "renderer/imports.h"
#include "renderer/resources/model.h"

// Both add the size of what they keep to the model's dataSize.
const md3Model_t* R_LoadMD3(modelRecord_t& model, byteSpan_t file);
const md4Model_t* R_LoadMD4(modelRecord_t& model, byteSpan_t file);

// The record at the start of the bytes, which are cut to what its endOffset says belongs to it.
template <typename Header>
std::optional<Header> R_ReadModelHeader(byteSpan_t& bytes)
{
    byteReader_t reader(bytes);
    const auto header = reader.read<Header>();
    if (reader.failed() || header.endOffset < int32_t{sizeof header} || header.endOffset > std::ssize(bytes))
        return std::nullopt;
    bytes = bytes.first(static_cast<size_t>(header.endOffset));
    return header;
}

// Calls read(header, bytes) for each of a run of records that follow one another. False when one does not fit or read
// returns false.
template <typename Header, typename Read>
bool R_ReadModelChain(byteSpan_t parent, int32_t offset, int32_t count, const Read& read)
{
    for (; count > 0; count--) {
        byteSpan_t bytes = Bytes_Slice(parent, offset, std::ssize(parent) - int64_t{offset}).value_or(byteSpan_t{});
        const std::optional<Header> header = R_ReadModelHeader<Header>(bytes);
        if (!header || !read(*header, bytes))
            return false;
        offset += header->endOffset;
    }
    return count == 0;
}

// Where an empty array lies means nothing.
template <typename T>
std::vector<T> R_ReadModelArray(byteReader_t& reader, int32_t offset, int64_t count)
{
    return count == 0 ? std::vector<T>{} : reader.seek(offset).readArray<T>(count);
}

// The surface's index list; none unless it lies inside the surface and names only its vertexes.
std::optional<std::vector<int32_t>> R_ReadModelTriangles(const char* modelName, byteSpan_t surface, int32_t numVerts,
                                                         int32_t numTriangles, int32_t trianglesOffset);

// 0 for a shader that is not to be had.
rhandle_t R_RegisterModelShader(std::span<const char> nameField);
