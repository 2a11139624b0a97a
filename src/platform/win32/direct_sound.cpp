// The sound device: one looping DirectSound buffer, locked whole for each mix.
#include "core/print.h"
#include "platform/game_window.h"
#include "platform/sound_format.h"
#include "platform/win32/windows_layer.h"

#include <mmsystem.h>

#include <bit>
#include <cstring>
#include <dsound.h>
#include <objbase.h>
#include <utility>

// Only a lost buffer is tried again, after its memory has been restored.
constexpr int MAX_LOCK_ATTEMPTS = 3;

static struct {
    bool comInitialized;
    IDirectSound* object;
    IDirectSoundBuffer* buffer;
    // lockedBytes is the size that Lock granted, and Unlock must be given the same.
    DWORD bufferBytes, lockedBytes;
} directSound;

static const char* SNDDMA_ErrorName(HRESULT result)
{
    switch (result) {
    case DSERR_INVALIDCALL: return "DSERR_INVALIDCALLS";
    case DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
    case DSERR_PRIOLEVELNEEDED: return "DSERR_PRIOLEVELNEEDED";
    case DSERR_BUFFERLOST: return "DSERR_BUFFERLOST";
    default: return "unknown";
    }
}

static bool failWith(const char* message)
{
    Com_Print("%s", message);
    return false;
}

// The newer interface begins with the older one's methods.
static bool createObject(const CLSID& type, const IID& version)
{
    return SUCCEEDED(
        CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, version, reinterpret_cast<void**>(&directSound.object)));
}

static bool takePriority()
{
    // Done at opening and again from SNDDMA_SetFocus.
    return SUCCEEDED(directSound.object->SetCooperativeLevel(Sys_GameWindow(), DSSCL_PRIORITY));
}

static bool createBuffer(DWORD flags)
{
    // One value for each channel: 2 * 2 = 4 bytes, which makes 22050 * 4 = 88200 bytes a second.
    constexpr WORD FRAME_BYTES = SOUND_CHANNELS * SOUND_VALUE_BYTES;
    WAVEFORMATEX format{WAVE_FORMAT_PCM, SOUND_CHANNELS,   SOUND_RATE, SOUND_RATE * FRAME_BYTES,
                        FRAME_BYTES,     SOUND_VALUE_BITS, 0};
    // The short form of the description, which every version accepts.
    const DSBUFFERDESC description{sizeof(DSBUFFERDESC1), flags, SOUND_BUFFER_BYTES, 0, &format};
    return SUCCEEDED(directSound.object->CreateSoundBuffer(&description, &directSound.buffer, nullptr));
}

static bool startBuffer(DWORD flags)
{
    Com_DevPrint("...creating secondary buffer: ");
    // A failure here is not yet an error; the same buffer is then requested in software.
    if (createBuffer(flags | DSBCAPS_LOCHARDWARE))
        Com_Print("locked hardware.  ok\n");
    else if (createBuffer(flags | DSBCAPS_LOCSOFTWARE))
        Com_DevPrint("forced to software.  ok\n");
    else
        return failWith("failed\n");

    if (FAILED(directSound.buffer->Play(0, 0, DSBPLAY_LOOPING)))
        return failWith("*** Looped sound play failed ***\n");

    // Locking and the play position go by the size that the buffer reports, not by the size
    // requested.
    DSBCAPS caps{sizeof(caps)};
    if (FAILED(directSound.buffer->GetCaps(&caps)))
        return failWith("*** GetCaps failed ***\n");
    // The mixer wraps its positions with a mask.
    if (!std::has_single_bit(caps.dwBufferBytes) || caps.dwBufferBytes < SOUND_CHANNELS * SOUND_VALUE_BYTES)
        return failWith("*** Sound buffer size is not a power of two ***\n");
    directSound.bufferBytes = caps.dwBufferBytes;
    return true;
}

static bool SNDDMA_OpenDirectSound()
{
    Com_Print("Initializing DirectSound\n");
    const bool version8 = createObject(CLSID_DirectSound8, IID_IDirectSound8);
    if (!version8 && !createObject(CLSID_DirectSound, IID_IDirectSound))
        return failWith("failed\n");
    // An object made by CoCreateInstance has to be initialized before its other methods are used.
    // Null picks the default device.
    if (FAILED(directSound.object->Initialize(nullptr)))
        return failWith("failed\n");
    Com_DevPrint("ok\n");

    Com_DevPrint("...setting DSSCL_PRIORITY coop level: ");
    if (!takePriority())
        return failWith("failed\n");
    Com_DevPrint("ok\n");

    if (!startBuffer(version8 ? DSBCAPS_GETCURRENTPOSITION2 : 0))
        return false;
    // Must come before the lock: the description holds a null buffer pointer, which would wipe out
    // the address that locking stores.
    soundDma = SNDDMA_Describe(directSound.bufferBytes);

    // The buffer is already looping, so it is filled with silence before anything is mixed into
    // it.
    SNDDMA_BeginPainting();
    if (soundDma.buffer)
        std::memset(soundDma.buffer, 0, directSound.bufferBytes);
    SNDDMA_EndPainting();
    return soundDma.samples != 0; // a failed lock closes the device
}

bool SNDDMA_Open()
{
    soundDma = {};
    // Success includes the case that COM was already initialized on this thread, and each success
    // needs its own CoUninitialize.
    directSound.comInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (!SNDDMA_OpenDirectSound()) {
        // Also runs when a failed lock has already closed the device; the zeroed state then leaves
        // nothing to release.
        SNDDMA_Close();
        return false;
    }
    Com_DevPrint("Completed successfully\n");
    return true;
}

void SNDDMA_Close()
{
    Com_DevPrint("Shutting down sound system\n");
    if (directSound.object) {
        Com_DevPrint("Destroying DS buffers\n");
        Com_DevPrint("...setting NORMAL coop level\n");
        directSound.object->SetCooperativeLevel(Sys_GameWindow(), DSSCL_NORMAL);
        if (directSound.buffer) {
            Com_DevPrint("...stopping and releasing sound buffer\n");
            directSound.buffer->Stop();
            directSound.buffer->Release();
        }
        Com_DevPrint("...releasing DS object\n");
        directSound.object->Release();
    }
    // COM goes last, after the objects that were created through it.
    if (directSound.comInitialized)
        CoUninitialize();
    // The null pointers make a second close, a lock and a position query pass over the missing
    // device.
    directSound = {};
    soundDma = {};
}

int32_t SNDDMA_PlayPosition()
{
    DWORD playCursor = 0;
    DWORD writeCursor = 0;
    if (directSound.buffer)
        directSound.buffer->GetCurrentPosition(&playCursor, &writeCursor);
    // Counts values of one channel, not bytes: byte 1000 is position 500. A buffer of 65536 bytes
    // has 32768 values, so the mask is 32767. With the device closed the cursor stays 0, and so
    // does the result.
    return static_cast<int32_t>(playCursor / SOUND_VALUE_BYTES) & (soundDma.samples - 1);
}

static void keepPlaying()
{
    DWORD status = 0;
    if (FAILED(directSound.buffer->GetStatus(&status)))
        Com_Print("Couldn't get sound buffer status\n");
    // Restoring brings back only the memory, not the playing, so a buffer that has stopped must
    // also be started again below.
    if (status & DSBSTATUS_BUFFERLOST)
        directSound.buffer->Restore();
    // A status left at 0 by a failed query counts as stopped too.
    if (!(status & DSBSTATUS_PLAYING))
        directSound.buffer->Play(0, 0, DSBPLAY_LOOPING);
}

void SNDDMA_BeginPainting()
{
    if (!directSound.buffer)
        return;
    keepPlaying();

    // Stays null unless a lock succeeds, and SNDDMA_EndPainting then has nothing to unlock.
    soundDma.buffer = nullptr;
    for (int attempt = 0; attempt < MAX_LOCK_ATTEMPTS; ++attempt) {
        void *first, *second;
        DWORD secondBytes;
        // The lock covers the whole buffer from offset 0, so it never wraps around. The second
        // part is therefore empty, and only the first is kept.
        const HRESULT result = directSound.buffer->Lock(0, directSound.bufferBytes, &first, &directSound.lockedBytes,
                                                        &second, &secondBytes, 0);
        if (SUCCEEDED(result)) {
            soundDma.buffer = static_cast<uint8_t*>(first);
            return;
        }
        // Any other error will not go away by trying again, so sound is shut down.
        if (result != DSERR_BUFFERLOST) {
            Com_Print("SNDDMA_BeginPainting: Lock failed with error '%s'\n", SNDDMA_ErrorName(result));
            S_ShutdownSoundSystem();
            // That does nothing while the sound system is still starting.
            if (directSound.object)
                SNDDMA_Close();
            return;
        }
        // After the last attempt the function returns without a lock, and the next call begins
        // anew.
        directSound.buffer->Restore();
    }
}

void SNDDMA_EndPainting()
{
    // The pointer is cleared before Unlock is called, so a second call in a row does nothing.
    if (soundDma.buffer)
        directSound.buffer->Unlock(std::exchange(soundDma.buffer, nullptr), directSound.lockedBytes, nullptr, 0);
}

void SNDDMA_SetFocus()
{
    // Does nothing without a device. If the priority level cannot be taken again, the whole sound
    // system is shut down.
    if (directSound.object && !takePriority()) {
        Com_Print("sound SetCooperativeLevel failed\n");
        S_ShutdownSoundSystem();
    }
}
