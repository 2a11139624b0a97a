/*
 * Takes the format and the sample bytes out of a WAV file held in memory. S_ParseWav checks the
 * RIFF/WAVE header, then searches for the "fmt " and "data" chunks, each time from the first chunk
 * on, so their order does not matter. The data it returns points into the file's bytes, which must
 * outlive it.
 */
#include "sound/wav.h"

#include "core/numeric.h"
#include "core/print.h"

#include <algorithm>

// The body of the first such chunk from the offset on, as far as the file holds it.
static std::optional<byteSpan_t> findChunk(byteSpan_t file, int offset, std::string_view id)
{
    byteReader_t reader(file);
    for (reader.seek(offset);;) {
        const auto header = reader.read<riffChunkHeader_t>();
        if (reader.failed() || header.length < 0)
            return std::nullopt;
        if (header.is(id))
            return file.subspan(reader.position(), std::min(static_cast<size_t>(header.length), reader.remaining()));
        // An odd body is followed by a padding byte: a length of 5 skips 6. In 64 bits, as
        // 2147483647 rounds up past int32_t.
        reader.skip(Math_AlignUp<int64_t>(header.length, 2));
    }
}

// Whatever length the RIFF chunk claims.
static bool isWave(byteSpan_t file)
{
    const auto riff = findChunk(file, 0, "RIFF");
    return riff && byteReader_t(file).seek(riff->data() - file.data()).read<riffChunkHeader_t>().is("WAVE");
}

wavFile_t S_ParseWav(byteSpan_t file)
{
    if (file.empty())
        return {};
    if (!isWave(file)) {
        Com_Print("Missing RIFF/WAVE chunks\n");
        return {};
    }
    const auto formatBody = findChunk(file, RIFF_HEADER_BYTES, "fmt ");
    if (!formatBody || formatBody->size() < sizeof(wavFormat_t)) {
        Com_Print("Missing fmt chunk\n");
        return {};
    }
    const auto format = byteReader_t(*formatBody).read<wavFormat_t>();
    if (!format.isPlainPcm()) {
        Com_Print("Microsoft PCM format only\n");
        return {format};
    }
    const auto data = findChunk(file, RIFF_HEADER_BYTES, "data");
    if (!data)
        Com_Print("Missing data chunk\n");
    return {format, data.value_or(byteSpan_t{})};
}
