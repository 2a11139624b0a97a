/*
 * Turns a mono WAV file into samples at the device's rate and gives them to a sound. The file is
 * parsed and checked first, then a resampler picks source samples, either straight into 16-bit
 * chunks or into one array for the ADPCM packer. The device must be open, since its rate is the
 * divisor.
 */
#include "sound/load.h"

#include "core/host.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "sound/codecs.h"
#include "sound/device.h"
#include "sound/state.h"
#include "sound/wav.h"

namespace {

// A file's samples as the device's rate sees them.
class resampler_t {
public:
    // Step is the number of source samples per output sample: a 44100 Hz file on a 22050 Hz device
    // has step 2. An incomplete sample at the end of the data is not counted.
    explicit resampler_t(const wavFile_t& file)
        : data(file.data), width(file.format.width()), sourceLength(data.size() / static_cast<size_t>(width)),
          step(static_cast<float>(file.format.rate) / static_cast<float>(soundDma.speed))
    {
    }

    int32_t length() const { return S_TruncateInto(static_cast<float>(sourceLength) / step, 0, INT32_MAX); }

    void fill(std::span<int16_t> out, int32_t firstSample) const
    {
        const auto fixedStep = static_cast<uint64_t>(step * 256); // 8 fraction bits
        // Computed from the sample number rather than carried over, so each chunk continues
        // exactly where the one before stopped.
        uint64_t position = static_cast<uint64_t>(firstSample) * fixedStep;
        for (int16_t& sample : out) {
            // A last chunk is filled to its end, beyond the sound's length, so the index is held
            // at the last source sample. With no source samples the subtraction would wrap; the
            // loader rejects length 0 beforehand.
            const auto index = static_cast<size_t>(std::min<uint64_t>(position >> 8, sourceLength - 1));
            sample = S_PcmSample(data, index, width);
            position += fixedStep;
        }
    }

private:
    byteSpan_t data;
    int width;
    size_t sourceLength;
    float step;
};

} // namespace

static void S_ResampleIntoChunks(sfx_t& sound, const resampler_t& source)
{
    const int32_t length = source.length();
    chunkList_t chunks;
    for (int32_t first = 0; first < length; first += CHUNK_SAMPLES) {
        chunks.push_back(S_TakeChunk());
        source.fill(chunks.back()->samples, first);
    }
    S_GiveSamples(sound, CODEC_PCM16, std::move(chunks), length);
}

static std::vector<int16_t> S_ResampleIntoArray(const resampler_t& source)
{
    std::vector<int16_t> samples(static_cast<size_t>(source.length()));
    source.fill(samples, 0);
    return samples;
}

bool S_LoadWav(sfx_t& sound)
{
    // Such names are relative to a player's model, and are the modules' to resolve.
    if (sound.name[0] == '*')
        return false;
    // A file without a byte has no form, and no channels to speak of.
    const fileBuffer_t file = FS_LoadFile(sound.name);
    if (!file || file.bytes().empty())
        return false;

    const wavFile_t wav = S_ParseWav(file.bytes());
    if (wav.format.channels != 1) {
        Com_Print("%s is a stereo wav file\n", sound.name);
        return false;
    }
    if (wav.data.empty())
        return false;
    if (wav.format.width() == 1)
        Com_DevPrint("^3WARNING: %s is a 8 bit wav file\n", sound.name);
    if (wav.format.rate != WAV_USUAL_RATE)
        Com_DevPrint("^3WARNING: %s is not a 22kHz wav file\n", sound.name);

    const resampler_t source(wav);
    // A tiny file can shrink to nothing: one sample at step 2 has length 0, and the ADPCM packer
    // needs at least one.
    if (source.length() == 0)
        return false;
    // Measured in 16-bit chunks, even for a sound about to be packed as ADPCM.
    if (source.length() > S_TotalChunks() * CHUNK_SAMPLES) {
        Com_Print("^3WARNING: %s does not fit in com_soundMegs\n", sound.name);
        return false;
    }

    sound.lastUsedMsec = Math_WrapAdd(Com_TimeMsec(), 1);
    if (sound.wantsAdpcm)
        S_AdpcmPackSound(sound, S_ResampleIntoArray(source));
    else
        S_ResampleIntoChunks(sound, source);
    return true;
}
