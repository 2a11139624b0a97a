// The sound system as the client drives it. Main thread only.
// While it is off, registering answers 0; while it is off or muted, nothing starts, loops or mixes.
#pragma once

#include "core/byte_reader.h"
#include "core/vector.h"

// An index into the table of sounds. 0 is the default sound, and so also the answer to a failure.
using soundHandle_t = int32_t;

// Leaves the system muted until S_OpenRegistration.
void S_InitSoundSystem();
void S_ShutdownSoundSystem();
void S_OpenRegistration();
soundHandle_t S_GetSoundHandle(const char* name);

// Streams music and mixes ahead of the device.
void S_RunFrame();

// Each does more than the last: channels, loops and the device's buffer; the music too; and stays silent.
void S_ClearOutputBuffer();
void S_HaltAllSounds();
void S_MuteSound();

// Without an origin the sound follows its entity. A bad entity number is a drop error, here and below.
void S_StartSound(const vec3f_t* origin, int entityNum, int entityChannel, soundHandle_t handle);
void S_StartLocalSound(soundHandle_t handle, int entityChannel);

// The first kind lasts until the next reset; the second until it is ended, or until a reset of all.
void S_AddLoopingSound(int entityNum, const vec3f_t& origin, const vec3f_t& velocity, soundHandle_t handle);
void S_AddRealLoopingSound(int entityNum, const vec3f_t& origin, const vec3f_t& velocity, soundHandle_t handle);
void S_EndLoopingSound(int entityNum);
void S_ResetLoopingSounds(bool killAll);

void S_UpdateEntityPosition(int entityNum, const vec3f_t& origin);

// The second axis points to the listener's left. Sets the volumes of all channels and loops.
void S_PlaceListener(int entityNum, const vec3f_t& origin, const axis3_t& axis);

// Either name may be null or empty; without a loop the intro repeats.
void S_StartBackgroundTrack(const char* intro, const char* loop);
void S_EndBackgroundTrack();

// Queues whole frames of one or two channels, signed 16-bit (width 2) or unsigned 8-bit (width 1), behind those
// already queued, unless the mixer has gone past them: then after a silence. Volume 1 leaves them as they are.
// Answers how many of the first frames it took: no more than the ring has room for, so that nothing still to be played
// is written over, and the caller gives the rest again later. While the sound is off or muted all are taken and
// dropped; a format that it does not play takes none.
size_t S_RawSamples(byteSpan_t frames, int rate, int width, int channels, float volume);

// Drops what is queued, so that the next raw samples play from where the next mix starts to paint.
void S_RestartRawSamples();

// Drops the last so many frames queued at that rate, but none before where the next mix starts to paint, which the
// device may be about to play. At another rate than the device's the count is converted as a whole, so that a frame of
// each piece that was queued may stay.
void S_DropLastRawSamples(int64_t frames, int rate);

// Mixes at once, although the device may not have gone on since the last mix: raw samples queued since then would
// otherwise start only where the next mix paints, as much later as the device goes on meanwhile.
void S_PaintRawSamplesNow();

// Since that restart, how much later the raw samples play than they were queued for: each time that the mixer had gone
// past their end, those that came next went on from its reach, after a silence. 0 once they have been dropped.
int32_t S_RawSamplesPutBackMsec();

// How long what is queued goes on playing.
int32_t S_RawSamplesLeftMsec();
