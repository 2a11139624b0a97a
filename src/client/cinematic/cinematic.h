// Playing RoQ videos: full screen, in a module's rectangle or as a texture. The modules pass handles on unchecked, so
// any number is safe here. CIN_CloseAll, which the core calls, is declared in core/host.h.
#pragma once

// The modules see these values.
enum cinStatus_t : int { CIN_IDLE = 0, CIN_PLAYING = 1, CIN_ENDED = 2, CIN_RESTARTED = 5 };
enum cinFlag_t : int { CIN_SYSTEM = 1, CIN_LOOP = 2, CIN_HOLD = 4, CIN_SILENT = 8, CIN_SHADER = 16 };

namespace trFMV {

// A handle, or -1. The rectangle lies on the virtual screen of 640 by 480.
int play(const char* name, int x, int y, int width, int height, int flags);
cinStatus_t stop(int handle);

} // namespace trFMV

cinStatus_t CIN_Advance(int handle);
void CIN_Draw(int handle);
void CIN_SetRect(int handle, int x, int y, int width, int height);
void CIN_UploadFrame(int handle);

// The one that "cinematic" started; without one these do nothing.
void CIN_RunFullscreen();
void CIN_DrawFullscreen();
void CIN_StopFullscreen();

// The command "cinematic".
void CL_PlayCinematic_f();
