/*
 * Keeps a fixed table of sounds, found by name through hash buckets, and loads or frees their
 * samples. A handle is an index into the table, and entries are not removed, so handles and
 * pointers stay good. Handle 0 is the first sound registered, and is also the answer for a sound
 * that could not be loaded. When chunks run out, S_FreeOldestSound empties the sound unused for
 * longest, and S_EnsureLoaded can bring it back.
 */
#include "sound/sfx.h"

#include "core/error.h"
#include "core/host.h"
#include "core/path.h"
#include "core/print.h"
#include "core/text.h"
#include "sound/codecs.h"
#include "sound/load.h"
#include "sound/state.h"

#include <cstring>
#include <utility>

constexpr size_t MAX_SOUNDS = 4096;
constexpr uint32_t HASH_BUCKETS = 128;

static struct {
    sfx_t sounds[MAX_SOUNDS];
    size_t count;
    sfx_t* buckets[HASH_BUCKETS];
} table;

std::span<sfx_t> S_RegisteredSounds()
{
    return {table.sounds, table.count};
}

static uint32_t S_NameHash(const char* name)
{
    return static_cast<uint32_t>(COM_NameSum(name)) % HASH_BUCKETS;
}

// Creates the sound when the name, which fits, is new.
static sfx_t& S_FindName(const char* name)
{
    if (!name)
        Com_RaiseError(ERRLVL_FATAL, "S_FindName: NULL\n");
    if (!*name)
        Com_RaiseError(ERRLVL_FATAL, "S_FindName: empty name\n");

    sfx_t*& bucket = table.buckets[S_NameHash(name)];
    for (sfx_t* sound = bucket; sound; sound = sound->hashNext) {
        if (VK_strcmpi(sound->name, name) == 0)
            return *sound;
    }

    if (table.count == MAX_SOUNDS)
        Com_RaiseError(ERRLVL_FATAL, "S_FindName: out of sfx_t");
    sfx_t& sound = table.sounds[table.count++];
    VK_strncpyz(sound.name, name);
    sound.hashNext = std::exchange(bucket, &sound);
    return sound;
}

void S_EnsureLoaded(sfx_t& sound)
{
    if (sound.resident)
        return;
    sound.loadFailed = !S_LoadWav(sound);
    // Set after a failure too, so that a missing file is not tried again at each use.
    sound.resident = true;
}

soundHandle_t S_GetSoundHandle(const char* name)
{
    if (!snd.started)
        return 0;
    if (name && std::strlen(name) >= MAX_VKPATH) {
        Com_Print("Sound name exceeds MAX_VKPATH\n");
        return 0;
    }

    sfx_t& sound = S_FindName(name);
    if (sound.chunks.empty()) {
        // Registering a sound that has no samples tries the load afresh, even if it failed before.
        sound.resident = sound.wantsAdpcm = false;
        S_EnsureLoaded(sound);
    }
    if (sound.loadFailed) {
        Com_Print("^3WARNING: could not find %s - using default\n", sound.name);
        return 0;
    }
    return static_cast<soundHandle_t>(&sound - table.sounds);
}

sfx_t* S_SoundOfHandle(soundHandle_t handle, const char* caller)
{
    if (handle >= 0 && static_cast<size_t>(handle) < table.count)
        return &table.sounds[handle];
    Com_Print("^3%s: handle %i out of range\n", caller, handle);
    return nullptr;
}

// The default sound goes only to spare one that was used in this very millisecond.
static sfx_t& leastRecentlyUsed()
{
    const int32_t now = Com_TimeMsec();
    // The wrapping difference survives the clock's overflow: from 2147483643 to -2147483643 is an
    // age of 10.
    const auto age = [now](const sfx_t& sound) { return Math_WrapSub(now, sound.lastUsedMsec); };

    sfx_t* oldest = nullptr;
    for (sfx_t& sound : S_RegisteredSounds().subspan(1)) {
        if (!sound.chunks.empty() && (!oldest || age(sound) > age(*oldest)))
            oldest = &sound;
    }
    sfx_t& defaultSound = table.sounds[0];
    return oldest && (age(*oldest) > 0 || defaultSound.chunks.empty()) ? *oldest : defaultSound;
}

void S_FreeOldestSound()
{
    sfx_t& sound = leastRecentlyUsed();
    Com_DevPrint("S_FreeOldestSound: freeing sound %s\n", sound.name);
    for (sampleChunk_t* chunk : std::exchange(sound.chunks, {}))
        S_ReleaseChunk(chunk);
    sound.resident = false;
    // The freed chunks may soon hold another sound at the same address, so nothing decoded from
    // them may be kept.
    S_ForgetDecodedChunk();
}
