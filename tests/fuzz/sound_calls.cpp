// The input is a run of calls with the arguments that a hostile module, or a careless user, might choose.
#include "core/cvar.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/scripted/speaker.h"
#include "tools/sound/wav_writer.h"

namespace {

// Read straight from the input bytes, so each field can hold any bit pattern, including negative
// numbers and floats that are not finite. Changing the layout changes what stored inputs do.
struct call_t {
    uint8_t operation;
    int8_t handle;
    int16_t entityNum;
    vec3f_t origin, other;
};

} // namespace

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.putFile("a.wav", writeWav(rampSamples(2500, -32768, 9999)));
    engine.putFile("b.wav", writeWav({32767, 32767, 32767}));
    engine.boot();
    S_InitSoundSystem();
    S_OpenRegistration();
    engine.run("play a b");

    bytes_t calls;
    // One record for each case of perform(), so the bound must follow the divisor there.
    for (uint8_t operation = 0; operation < 10; operation++)
        appendRecord(calls, call_t{operation, 1, operation, {1, 2, 3}, {40, 1, 0}});
    return {calls};
}

static void perform(const call_t& call)
{
    constexpr const char* CVARS[] = {"s_volume", "s_musicvolume", "s_mixahead", "s_mixPreStep"};
    switch (call.operation % 10) {
    // The sign of other.x decides between a position and null. The undivided operation is passed
    // on as well, so 0, 10 and 250 all start a sound but differ in that argument.
    case 0: return S_StartSound(call.other.x > 0 ? &call.origin : nullptr, call.entityNum, call.operation, call.handle);
    case 1: return S_StartLocalSound(call.handle, call.entityNum);
    case 2: return S_AddLoopingSound(call.entityNum, call.origin, call.other, call.handle);
    case 3: return S_AddRealLoopingSound(call.entityNum, call.origin, call.other, call.handle);
    case 4: return S_EndLoopingSound(call.entityNum);
    case 5: return S_UpdateEntityPosition(call.entityNum, call.origin);
    // All three axes are the same vector, so they never form a proper rotation.
    case 6: return S_PlaceListener(call.entityNum, call.origin, {call.other, call.other, call.other});
    case 7: return S_StartBackgroundTrack("a", nullptr);
    // The mask yields 0 to 3 for negative handles too: -1 picks the last name.
    case 8: return Cvar_SetNumber(CVARS[call.handle & 3], call.origin.x);
    default:
        speaker.lockResult = call.handle < 0 ? LOCK_FAILS : LOCK_SUCCEEDS;
        speaker.framesPlayed += static_cast<uint16_t>(call.entityNum);
        // The casts to unsigned keep time and playback from running backwards: a handle of -1 adds
        // 255 ms.
        scripted.now += static_cast<uint8_t>(call.handle);
        return S_RunFrame();
    }
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    constexpr size_t MAX_CALLS = 32;
    S_HaltAllSounds();
    // Bytes that do not fill a whole record are ignored.
    const auto count = static_cast<int64_t>(std::min(input.size() / sizeof(call_t), MAX_CALLS));
    for (const call_t& call : byteReader_t(input).readArray<call_t>(count))
        dropText([&] { perform(call); });
}

FUZZ_TARGET(sound_calls, setUp, run);
