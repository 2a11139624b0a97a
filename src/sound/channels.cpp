/*
 * Keeps a fixed pool of channels for one-shot sounds and the listener they are heard by. Starting
 * a sound filters out repeats, takes a free channel or steals an old one, and leaves its start
 * time empty. The scan before the next mix fills that time in, and later scans free the channel
 * once the sound's length has been painted. Placing the listener recomputes the volume of each
 * playing channel and then has the entity loops merged from the same position. A null sound marks
 * a free channel throughout.
 */
#include "sound/channels.h"

#include "core/host.h"
#include "core/print.h"
#include "sound/device.h"
#include "sound/loops.h"
#include "sound/state.h"

constexpr int REPEAT_FILTER_MSEC = 50;
constexpr int MAX_COPIES = 5; // of one sound on one entity
constexpr int MAX_LISTENER_COPIES = 9;
constexpr int PROTECTED_ENTITY_CHANNEL = 7;

constexpr float FULL_VOLUME_DISTANCE = 80;
constexpr float FALL_OFF_PER_UNIT = 0.0008f;

static struct {
    sndChannel_t channels[MAX_CHANNELS];
    // Pointers into the array above; only the first freeCount entries count.
    sndChannel_t* free[MAX_CHANNELS]; // a stack
    int freeCount;
} pool;

static struct {
    int32_t entityNum;
    vec3f_t origin;
    vec3f_t left;
} listener;

std::span<const sndChannel_t> S_Channels()
{
    return pool.channels;
}

int32_t S_ListenerEntity()
{
    return listener.entityNum;
}

// A channel must be released once only: a second push would hand it to two sounds and could run
// past the stack's end.
static void release(sndChannel_t& channel)
{
    channel = {};
    pool.free[pool.freeCount++] = &channel;
}

void S_ResetChannels()
{
    // Emptied first, since releasing every channel then fills the stack exactly.
    pool.freeCount = 0;
    for (sndChannel_t& channel : pool.channels)
        release(channel);
    Com_DevPrint("Channel memory manager started\n");
}

void S_ScanChannels()
{
    for (sndChannel_t& channel : pool.channels) {
        if (!channel.voice.sound)
            continue;
        // The first scan only stamps the start. A sound of 500 samples stamped at 1000 is freed by
        // the first scan at 1500 or later.
        if (!channel.startSample)
            channel.startSample = snd.paintedTime;
        else if (snd.paintedTime - *channel.startSample >= channel.voice.sound->lengthSamples)
            release(channel);
    }
}

// True if this entity began the same sound less than 50 ms ago, or already has its full number of
// copies: nine for the listener, five for others.
static bool playsEnoughOf(int32_t entityNum, const sfx_t& sound, int32_t now)
{
    int copies = 0;
    for (const sndChannel_t& channel : pool.channels) {
        if (channel.voice.sound != &sound || channel.entityNum != entityNum)
            continue;
        if (Math_WrapSub(now, channel.allocMsec) < REPEAT_FILTER_MSEC)
            return true;
        copies++;
    }
    return copies >= (entityNum == listener.entityNum ? MAX_LISTENER_COPIES : MAX_COPIES);
}

// Of one entity or of any; never the listener's, a protected one or one taken in this millisecond.
static sndChannel_t* oldestToSteal(std::optional<int32_t> entityNum, int32_t now)
{
    sndChannel_t* oldest = nullptr;
    // Starting from 0 with a strict comparison is what spares channels taken in the current
    // millisecond.
    int32_t oldestAge = 0;
    for (sndChannel_t& channel : pool.channels) {
        const bool stealable =
            channel.entityNum != listener.entityNum && channel.entityChannel != PROTECTED_ENTITY_CHANNEL;
        const int32_t age = Math_WrapSub(now, channel.allocMsec);
        if (stealable && age > oldestAge && (!entityNum || channel.entityNum == *entityNum)) {
            oldest = &channel;
            oldestAge = age;
        }
    }
    return oldest;
}

static sndChannel_t* takeChannel(int32_t entityNum, int32_t now)
{
    if (pool.freeCount > 0)
        return pool.free[--pool.freeCount];
    // A stolen channel is not on the free stack and is not cleared here; the caller overwrites it
    // whole. Null means that nothing could be stolen.
    sndChannel_t* own = oldestToSteal(entityNum, now);
    return own ? own : oldestToSteal(std::nullopt, now);
}

void S_StartSound(const vec3f_t* origin, int entityNum, int entityChannel, soundHandle_t handle)
{
    if (!snd.audible())
        return;
    // Without an origin the entity's number is later used to look up its position, so it has to be
    // valid. With one, the number is only compared.
    if (!origin)
        S_CheckEntity(entityNum, "S_StartSound");
    sfx_t* sound = S_SoundOfHandle(handle, "S_StartSound");
    if (!sound)
        return;
    S_EnsureLoaded(*sound);
    if (snd.show->integer == 1)
        Com_Print("%i : %s\n", snd.paintedTime, sound->name);

    const int32_t now = Com_TimeMsec();
    if (playsEnoughOf(entityNum, *sound, now))
        return;
    sound->lastUsedMsec = now;

    sndChannel_t* channel = takeChannel(entityNum, now);
    if (!channel) {
        Com_Print("dropping sound\n");
        return;
    }
    *channel = {
        .voice = {sound, {MASTER_VOLUME, MASTER_VOLUME}},
        .allocMsec = now,
        .entityNum = entityNum,
        .entityChannel = entityChannel,
        .origin = origin ? std::optional(*origin) : std::nullopt,
    };
}

void S_StartLocalSound(soundHandle_t handle, int entityChannel)
{
    if (snd.audible() && S_SoundOfHandle(handle, "S_StartLocalSound"))
        S_StartSound(nullptr, listener.entityNum, entityChannel, handle);
}

// Volume is full up to 80 units, then drops by 0.0008 a unit and reaches zero at 1330. At 705
// units the strength is 0.5, so a sound directly to the left with volume 127 gives 63.5 on the
// left, before conversion to an integer, and nothing on the right.
stereoVolume_t S_SpatializePoint(const vec3f_t& origin, int masterVolume)
{
    vec3f_t direction = origin - listener.origin;
    const float distance = Vec3_Normalize(direction);
    const float strength = 1 - std::max(distance - FULL_VOLUME_DISTANCE, 0.0f) * FALL_OFF_PER_UNIT;

    const auto volumeOfEar = [&](float towardEar) {
        // On a stereo device a sound straight ahead gets half the volume in each ear. A mono
        // device has no direction to express and takes the full strength.
        const float scale = soundDma.channels == 1 ? 1 : std::max(0.5f * (1 + towardEar), 0.0f);
        return S_TruncateInto(static_cast<float>(masterVolume) * (strength * scale), 0, MAX_CHANNEL_VOLUME);
    };
    const float leftward = Vec3_Dot(direction, listener.left);
    return {volumeOfEar(leftward), volumeOfEar(-leftward)};
}

static stereoVolume_t volumeOf(const sndChannel_t& channel)
{
    if (channel.entityNum == listener.entityNum)
        return {MASTER_VOLUME, MASTER_VOLUME};
    return S_SpatializePoint(channel.origin ? *channel.origin : S_EntityPosition(channel.entityNum), MASTER_VOLUME);
}

void S_PlaceListener(int entityNum, const vec3f_t& origin, const axis3_t& axis)
{
    if (!snd.audible())
        return;
    // Must come before the volumes and the loop merge, which both measure from the listener stored
    // here.
    listener = {entityNum, origin, axis[1]};
    for (sndChannel_t& channel : pool.channels) {
        if (channel.voice.sound)
            channel.voice.volume = volumeOf(channel);
    }
    S_MergeEntityLoops();
}
