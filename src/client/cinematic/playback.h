// One open video: its file, its clock and the frame that it has reached. All videos share one decoder, so only the one
// that last started or restarted can go on.
#pragma once

#include "client/cinematic/cinematic.h"
#include "client/cinematic/roq_decoder.h"
#include "filesystem/filesystem.h"
#include "filesystem/paths.h"

constexpr int MAX_CINEMATICS = 16;
constexpr int REDUCED_VIDEO_SIDE = 256;

struct cinRect_t {
    int x, y, width, height;
};

struct cinHandle_t {
    osPath_t path; // empty while the slot is free
    fsHandle_t file;
    int flags; // cinFlag_t
    cinStatus_t status;

    int32_t startTime, lastTime;
    int frameCounter; // -1 before the video information
    bool frameInThisPass;
    int chunksRead; // in this pass, as the sound's reader counts them

    bool picturesEnded;             // the file is used up; the last frame stays while the sound plays out
    bool unplayable;                // a chunk that cannot be played ended them, which ends even a video that holds
    std::optional<int32_t> endTime; // then the latest end, should the sound not get played
    bool hasSound;                  // in some pass, so that the next reads its sound once its clock has started
    int32_t soundPutBack;           // in milliseconds, as the clock last followed the sound

    const roqPixel_t* frame; // in the decoder; null before the first, and kept when the video ends
    int width, height;
    bool reduced; // too large for this card's textures
    bool dirty;   // the renderer has not had the frame

    cinRect_t rect;
    int playOnWalls; // below 1 it counts down with each upload, and below -1 the video stands still
};

// Null for a number that is no handle. The slot may be free.
cinHandle_t* CIN_Slot(int handle);

// Reads past the file's header; no handle unless it is that of a video.
ownedHandle_t CIN_OpenFile(const char* path);
void CIN_CloseFile(cinHandle_t& video);

// Takes the decoder and the newly opened file, and starts the clock.
void CIN_Start(cinHandle_t& video, ownedHandle_t file);
void CIN_Restart(cinHandle_t& video);
bool CIN_OwnsDecoder(const cinHandle_t& video);

// Decodes until the frame counter has caught up with the clock and reached the least, or the status changes.
void CIN_CatchUp(cinHandle_t& video, int leastFrames);
