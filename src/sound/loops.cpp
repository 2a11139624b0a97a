/*
 * Holds a position and at most one looping sound for each entity, and turns the loops into voices
 * for the mixer. Adding a loop validates the request and replaces the entity's whole entry,
 * position included. When the listener is placed, the merge pass walks the entities in order, lets
 * the first with a given sound lead a voice and adds the volumes of later ones to it. The mixer
 * reads those voices until the next merge or reset.
 */
#include "sound/loops.h"

#include "core/error.h"
#include "core/host.h"
#include "sound/state.h"

constexpr int LASTING_LOOP_VOLUME = 90;
constexpr float MAX_DOPPLER_SCALE = 1024;

namespace {

struct entityLoop_t {
    vec3f_t origin;
    sfx_t* sound; // null when there is no loop
    // Set for loops that must be added anew each time: S_ResetLoopingSounds drops them even
    // without killAll, while the others last until ended or replaced.
    bool perFrame;
    bool useDoppler;
    float dopplerScale;
    bool merged; // into an earlier entity's channel, in the current pass
};

} // namespace

static struct {
    entityLoop_t entities[MAX_ENTITIES];
    voice_t channels[MAX_CHANNELS];
    size_t channelCount;
} loops;

static bool isEntity(int entityNum)
{
    return entityNum >= 0 && entityNum < MAX_ENTITIES;
}

void S_CheckEntity(int entityNum, const char* caller)
{
    // Callers index the entity table right after this check, so they count on the error not
    // returning.
    if (!isEntity(entityNum))
        Com_RaiseError(ERRLVL_DROP, "%s: bad entitynum %i", caller, entityNum);
}

// Does not check the number; callers must have done so.
const vec3f_t& S_EntityPosition(int entityNum)
{
    return loops.entities[entityNum].origin;
}

void S_UpdateEntityPosition(int entityNum, const vec3f_t& origin)
{
    S_CheckEntity(entityNum, "S_UpdateEntityPosition");
    loops.entities[entityNum].origin = origin;
}

// Null when the request is ignored.
static entityLoop_t* setLoop(int entityNum, const vec3f_t& origin, soundHandle_t handle, const char* caller)
{
    if (!snd.audible())
        return nullptr;
    S_CheckEntity(entityNum, caller);
    sfx_t* sound = S_SoundOfHandle(handle, caller);
    if (!sound)
        return nullptr;
    S_EnsureLoaded(*sound);
    // The mixer takes the painted time modulo the length, so a loop of length 0 would divide by
    // zero.
    if (sound->lengthSamples == 0)
        Com_RaiseError(ERRLVL_DROP, "%s has length 0", sound->name);
    // Fields not named here are reset, so doppler and perFrame from an earlier loop do not linger.
    return &(loops.entities[entityNum] = {origin, sound});
}

static void applyDoppler(entityLoop_t& loop, const vec3f_t& velocity)
{
    // Written as a negated comparison so that a NaN velocity is turned away as well.
    if (!snd.doppler->integer || !(Vec3_LengthSquared(velocity) > 0) || !isEntity(S_ListenerEntity()))
        return;
    const vec3f_t& ear = S_EntityPosition(S_ListenerEntity());
    const float squaredNow = Vec3_LengthSquared(loop.origin - ear);
    const float squaredNext = Vec3_LengthSquared(loop.origin + velocity - ear);
    if (squaredNow == 0)
        return;
    // From 10 units away to 200 gives 40000 / (100 * 100) = 4. A next distance of ten times the
    // present one gives exactly 1, which leaves doppler off.
    loop.dopplerScale = std::min(squaredNext / (squaredNow * 100), MAX_DOPPLER_SCALE);
    loop.useDoppler = loop.dopplerScale > 1;
}

void S_AddLoopingSound(int entityNum, const vec3f_t& origin, const vec3f_t& velocity, soundHandle_t handle)
{
    if (entityLoop_t* loop = setLoop(entityNum, origin, handle, "S_AddLoopingSound")) {
        loop->perFrame = true;
        applyDoppler(*loop, velocity);
    }
}

void S_AddRealLoopingSound(int entityNum, const vec3f_t& origin, const vec3f_t&, soundHandle_t handle)
{
    setLoop(entityNum, origin, handle, "S_AddRealLoopingSound");
}

void S_EndLoopingSound(int entityNum)
{
    S_CheckEntity(entityNum, "S_EndLoopingSound");
    // Only the sound goes; the position stays for one-shot sounds that follow the entity.
    loops.entities[entityNum].sound = nullptr;
}

void S_ResetLoopingSounds(bool killAll)
{
    for (entityLoop_t& loop : loops.entities) {
        if (killAll || loop.perFrame)
            loop.sound = nullptr;
    }
    loops.channelCount = 0;
}

void S_ClearEntities()
{
    loops = {};
}

std::span<const voice_t> S_LoopChannels()
{
    return {loops.channels, loops.channelCount};
}

static void addVolume(stereoVolume_t& total, const entityLoop_t& loop)
{
    const stereoVolume_t volume = S_SpatializePoint(loop.origin, loop.perFrame ? MASTER_VOLUME : LASTING_LOOP_VOLUME);
    // Clamped at each addition: two loops at 127 make 254, and a third stops at 255.
    total.leftVolume = std::min(total.leftVolume + volume.leftVolume, MAX_CHANNEL_VOLUME);
    total.rightVolume = std::min(total.rightVolume + volume.rightVolume, MAX_CHANNEL_VOLUME);
}

// A loop with a pitch of its own may lead a channel, but never joins one.
static voice_t mergeInto(const entityLoop_t& leader, std::span<entityLoop_t* const> later)
{
    voice_t voice = {leader.sound, {}, leader.useDoppler, leader.dopplerScale};
    addVolume(voice.volume, leader);
    for (entityLoop_t* loop : later) {
        // A voice has a single doppler scale, so a loop with its own would lose its pitch by
        // joining.
        if (loop->sound == leader.sound && !loop->useDoppler) {
            addVolume(voice.volume, *loop);
            loop->merged = true;
        }
    }
    return voice;
}

void S_MergeEntityLoops()
{
    entityLoop_t* active[MAX_ENTITIES];
    size_t activeCount = 0;
    for (entityLoop_t& loop : loops.entities) {
        loop.merged = false;
        if (loop.sound)
            active[activeCount++] = &loop;
    }

    const int32_t now = Com_TimeMsec();
    loops.channelCount = 0;
    // Once the channels are full, loops of higher-numbered entities go unheard in this pass.
    for (size_t i = 0; i < activeCount && loops.channelCount < MAX_CHANNELS; i++) {
        if (active[i]->merged)
            continue;
        active[i]->sound->lastUsedMsec = now;
        const voice_t voice = mergeInto(*active[i], std::span(active, activeCount).subspan(i + 1));
        // A silent voice takes no channel, which leaves room for audible ones.
        if (!voice.volume.silent())
            loops.channels[loops.channelCount++] = voice;
    }
}
