// Handing command lists to the back end, which runs on a thread of its own when r_smp is set.
//
// The rules between the two threads, which hold whether or not the second one runs:
//
// - The front end writes one frame block while the back end reads the other. Whatever else the back end reads (images,
//   shaders and their order, models, the world, backEnd, tess, GL itself) the main thread changes only after
//   R_WaitRenderThreadIdle. Two exceptions need no wait: a surface's light bits exist once for each block, and adding
//   a model or a skin touches nothing that a running list can reach.
// - The back end reads no cvar and nothing of renderer or frontEnd. What it needs of them is copied into
//   backEnd.settings at each hand-off, while it is idle.
// - R_Print, R_DevPrint and R_Warn on the render thread are kept and printed by the main thread at its next wait.
//   R_DropError and R_FatalError there abandon the list, and the main thread raises the same error at its next wait,
//   dropping the list that it was about to hand over. So a list may end at any point, and RB_RunCommandList assumes
//   nothing about how the last one ended.
// - The rest of the engine (memory, files, cinematics, setting cvars, Com_Print, Com_sprintf, Com_Fmt) is closed to
//   the render thread, except ri.milliseconds. A frame that needs any of it is not handed over: the main thread waits
//   for the render thread and runs that frame's lists itself. These are the frames with a screenshot or a video
//   texture (see R_RunFrameOnMainThread), or with r_measureOverdraw or r_logFile on.
//   So the code for such work simply calls the engine.
// - Inside a list R_WaitRenderThreadIdle does nothing, so a cinematic may upload its frame from there.
#pragma once

#include "renderer/api.h"

// Ends the current list and has the back end run it. The front end goes on at the start of the same list.
void R_FlushCommandList(bool runCounters);

// Flushes; returns with every command executed and the GL context on the main thread. Nothing unless registered.
void R_WaitRenderThreadIdle();

void R_StartRenderThread();

// Lets the thread finish its list and ends it. An error that it left behind is only printed, since the caller is
// often recovering from another.
void R_StopRenderThread();

void RB_RenderThreadLoop();

// For imports.cpp: how a print or an error gets from the render thread to the main one.
bool R_OnRenderThread();
void RB_DeferPrint(rendererPrintLevel_t level, const char* text);
[[noreturn]] void RB_DeferError(errorLevel_t level, const char* text);
