/*
 * Paints the playing sounds into the device's looping buffer a little ahead of the play position.
 * Each mix turns the play position into an ever-growing sound time, moves the painted time back to
 * just after it, and scans the channels. It then locks the buffer and paints pass by pass: raw
 * samples first, then one-shot channels, then loops, and finally the conversion to the device's
 * format. The painted time is the shared clock that every painting step reads, so it moves on only
 * when a pass has been written.
 */
#include "sound/mixer.h"

#include "core/host.h"
#include "sound/codecs.h"
#include "sound/device.h"
#include "sound/loops.h"
#include "sound/raw.h"
#include "sound/state.h"

#include <cstring>

constexpr int32_t PAINT_BUFFER_FRAMES = 4096;
constexpr int32_t TIMELINE_END = 0x40000000; // restart here, long before sample times overflow
constexpr int32_t MAX_LEAD_FRAMES = 1 << 24;
constexpr int32_t LARGE_SUBMISSION_CHUNK = 256;
constexpr int32_t LEAST_MIX_INTERVAL_MSEC = 11;
constexpr int32_t MAX_EFFECT_VOLUME = 1 << 20;

static struct {
    int32_t bufferWraps;
    int32_t lastPlayPosition;
    // Empty after a restart, so the first mix is not taken for a repeat.
    std::optional<int32_t> lastMixedSoundTime;
    int32_t lastMixMsec;
} timeline;

static stereoPair_t paintBuffer[PAINT_BUFFER_FRAMES];

void S_RestartTimeline()
{
    timeline = {};
    snd.soundTime = snd.paintedTime = 0;
}

static int32_t deviceFrames()
{
    return soundDma.samples / soundDma.channels;
}

static float framesIn(const cvarRecord_t* seconds)
{
    return seconds->value * static_cast<float>(soundDma.speed);
}

// Frames between the play position and the start of painting.
static int32_t preStepFrames()
{
    // A device with large chunks gets one whole chunk of lead, and s_mixPreStep counts only for
    // the others.
    const bool large = soundDma.submission_chunk >= LARGE_SUBMISSION_CHUNK;
    return large ? soundDma.submission_chunk : S_TruncateInto(framesIn(snd.mixPreStep), 0, MAX_LEAD_FRAMES);
}

static int32_t soundTimeAt(int32_t position, int32_t bufferWraps)
{
    // With two channels and 16384 samples a wrap is 8192 frames, so three wraps and position 100
    // make 24576 + 50 = 24626.
    return bufferWraps * deviceFrames() + position / soundDma.channels;
}

mixWindow_t S_MixWindowNow()
{
    const int32_t position = SNDDMA_PlayPosition();
    // Allows for a wrap since the last update without recording it, so asking for the window
    // leaves the timeline unchanged.
    const int32_t now = soundTimeAt(position, timeline.bufferWraps + (position < timeline.lastPlayPosition));
    return {now + preStepFrames(),
            now + std::min(S_TruncateInto(framesIn(snd.mixAhead), 0, MAX_LEAD_FRAMES), deviceFrames())};
}

static void S_UpdateSoundTime()
{
    const int32_t position = SNDDMA_PlayPosition();
    // A smaller position than last time means one wrap. Updates must therefore come at least once
    // per trip round the buffer, or a wrap goes uncounted.
    const bool wrapped = position < timeline.lastPlayPosition;
    const bool restart = wrapped && snd.paintedTime > TIMELINE_END;
    timeline.bufferWraps = restart ? 0 : timeline.bufferWraps + wrapped;
    timeline.lastPlayPosition = position;

    snd.soundTime = soundTimeAt(position, timeline.bufferWraps);
    // Usually a step back: frames painted ahead earlier are painted again, which lets new sounds
    // be heard without waiting for the old lead to play out.
    snd.paintedTime = snd.soundTime + preStepFrames();
    // Start times from the old timeline would lie far ahead of the new one, so no sound may carry
    // over.
    if (restart)
        S_HaltAllSounds();
}

// Ten times as far ahead as the last mix is ago, within s_mixahead and the device's buffer.
static int32_t endOfMix(int32_t now)
{
    const int32_t elapsedMsec = std::max(Math_WrapSub(now, timeline.lastMixMsec), LEAST_MIX_INTERVAL_MSEC);
    // At 22050 frames a second, 20 ms since the last mix asks for 4410 frames, or 200 ms.
    const double wanted =
        std::max(snd.mixPreStep->value, 0.0f) + static_cast<double>(soundDma.speed) * elapsedMsec / 100;
    const int32_t ahead = S_TruncateInto(std::min<double>(framesIn(snd.mixAhead), wanted), 0, MAX_LEAD_FRAMES);
    // Rounding up to a submission chunk may overshoot, so the end is capped at one buffer past the
    // play position; going further would overwrite frames not yet played.
    return std::min(Math_AlignUp(snd.soundTime + ahead, soundDma.submission_chunk), snd.soundTime + deviceFrames());
}

static bool isHeard(const voice_t& voice)
{
    // A sound can be registered without its chunks in memory, and reading samples from it would
    // index an empty list.
    return voice.sound && !voice.sound->chunks.empty() && !voice.volume.silent();
}

static void paintChannel(const sndChannel_t& channel, int32_t effectVolume, std::span<stereoPair_t> pass)
{
    // The start lies ahead of the painted time after s_mixPreStep has been lowered.
    const int32_t offset = snd.paintedTime - channel.startSample.value_or(snd.paintedTime);
    // With a start at 1100 and painted time 1000 the offset is -100, so the first 100 frames are
    // left alone and the sound begins at its sample 0.
    const int32_t first = std::max(-offset, 0);
    const int32_t end = std::min(static_cast<int32_t>(pass.size()), channel.voice.sound->lengthSamples - offset);
    if (first < end)
        S_PaintVoice(channel.voice, effectVolume, offset + first, std::span(pass.begin() + first, pass.begin() + end));
}

// A loop's phase is that of the timeline, so it goes on seamlessly whichever entities feed it.
static void paintLoop(const voice_t& voice, int32_t effectVolume, std::span<stereoPair_t> pass)
{
    const int32_t length = voice.sound->lengthSamples;
    // A loop of 1000 samples at time 2300 starts at 300: a pass of 1024 frames takes 700 up to the
    // end, then 324 from the beginning.
    for (int32_t offset = snd.paintedTime % length; !pass.empty(); offset = 0) {
        const size_t count = std::min(pass.size(), static_cast<size_t>(length - offset));
        S_PaintVoice(voice, effectVolume, offset, pass.first(count));
        pass = pass.subspan(count);
    }
}

static void paintTestTone(std::span<stereoPair_t> pass)
{
    // Replaces the mix rather than adding to it, scaled up so that the amplitude is 20000 after
    // the shift down.
    for (int32_t time = snd.paintedTime; stereoPair_t & pair : pass)
        pair.left = pair.right = Math_FloatToInt(std::sin(time++ * 0.1) * 20000 * (1 << PAINT_SHIFT));
}

template <typename Value, typename Convert>
static void writeValues(std::span<const stereoPair_t> pass, Convert convert)
{
    const auto channels = static_cast<uint32_t>(soundDma.channels);
    const auto mask = static_cast<uint32_t>(soundDma.samples - 1);
    uint8_t* const buffer = soundDma.buffer;
    // Unsigned, so the product may wrap harmlessly: the buffer size is a power of two, and the
    // mask keeps only the low bits.
    uint32_t index = static_cast<uint32_t>(snd.paintedTime) * channels;
    const auto write = [&](int32_t painted) {
        const auto value = static_cast<Value>(convert(S_ClampToSample(painted >> PAINT_SHIFT)));
        std::memcpy(buffer + (index++ & mask) * sizeof value, &value, sizeof value);
    };
    for (const stereoPair_t& pair : pass) {
        write(pair.left);
        // A mono device receives the left value alone.
        if (channels == 2)
            write(pair.right);
    }
}

static void S_WriteDeviceBuffer(std::span<stereoPair_t> pass)
{
    if (snd.testSound->integer)
        paintTestTone(pass);
    if (soundDma.samplebits == 8)
        writeValues<uint8_t>(pass, [](int16_t sample) { return (sample >> 8) + 128; });
    else
        writeValues<int16_t>(pass, [](int16_t sample) { return sample; });
}

static void S_PaintAhead(int32_t endTime)
{
    const int32_t effectVolume = S_TruncateInto(snd.volume->value * FULL_EFFECT_VOLUME, 0, MAX_EFFECT_VOLUME);
    while (snd.paintedTime < endTime) {
        const int32_t count = std::min(endTime - snd.paintedTime, PAINT_BUFFER_FRAMES);
        const std::span pass(paintBuffer, static_cast<size_t>(count));
        // Nothing here clears the paint buffer between passes, so this call has to set every frame
        // before voices are added on top.
        S_CopyRawSamples(snd.paintedTime, pass);
        for (const sndChannel_t& channel : S_Channels()) {
            if (isHeard(channel.voice))
                paintChannel(channel, effectVolume, pass);
        }
        for (const voice_t& voice : S_LoopChannels()) {
            if (isHeard(voice))
                paintLoop(voice, effectVolume, pass);
        }
        S_WriteDeviceBuffer(pass);
        snd.paintedTime += count;
    }
}

void S_MixAhead(bool evenIfStill)
{
    const int32_t now = Com_TimeMsec();
    // Saved before S_UpdateSoundTime moves the painted time back.
    const int32_t reached = snd.paintedTime;
    S_UpdateSoundTime();
    // Restarting the timeline locks the device, which may then fail for good.
    if (!snd.started || (timeline.lastMixedSoundTime == snd.soundTime && !evenIfStill))
        return;
    timeline.lastMixedSoundTime = snd.soundTime;

    // Needs the updated painted time, which becomes the start of sounds begun since the last mix.
    S_ScanChannels();
    S_MoveUnpaintedRawSamplesTo(snd.paintedTime);
    // One that comes soon after the last reaches as far as it did, since the next comes no sooner for it: within the
    // device's buffer, beyond which the last one's end lies when the timeline has just restarted.
    const int32_t endTime =
        evenIfStill ? std::max(endOfMix(now), std::min(reached, snd.soundTime + deviceFrames())) : endOfMix(now);
    SNDDMA_BeginPainting();
    if (soundDma.buffer)
        S_PaintAhead(endTime);
    SNDDMA_EndPainting();
    timeline.lastMixMsec = now;
}

void S_SilenceDevice()
{
    SNDDMA_BeginPainting();
    if (soundDma.buffer) {
        const auto bytes = static_cast<size_t>(soundDma.samples * soundDma.samplebits / 8);
        // Silence is the midpoint of the format: 0x80 for unsigned 8-bit values, zero for signed
        // 16-bit ones.
        std::memset(soundDma.buffer, soundDma.samplebits == 8 ? 0x80 : 0, bytes);
    }
    SNDDMA_EndPainting();
}
