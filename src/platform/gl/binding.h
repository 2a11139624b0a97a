// The GL library and the two sets of pointers into it: the driver set, which always holds the library's own functions,
// and the renderer's vkgl pointers, which hold either those or the call log's wrappers.
#pragma once

#include "core/limits.h"
#include "platform/gl/state.h"

#define VKGL_ENUMERATOR(name) ENTRY_##name,
enum glEntry_t { VKGL_ENTRY_POINTS(VKGL_ENUMERATOR) ENTRY_COUNT };
#undef VKGL_ENUMERATOR

#define VKGL_NAME(name) #name,
inline constexpr const char* VKGL_ENTRY_NAMES[] = {VKGL_ENTRY_POINTS(VKGL_NAME)};
#undef VKGL_NAME

inline glProc_t vkglDriverSet[ENTRY_COUNT];

// The name is a base name in lower case. After a failure the caller still unloads.
bool VKGL_Load(const char* driverName);
void VKGL_Unload();

// A library may lack the others.
bool VKGL_EngineCalls(glEntry_t entry);

void VKGL_PointAtDriver();
void VKGL_PointAtWrappers();

// What the log's switch needs from cvars and the C library, gathered on the main thread.
struct glLogRequest_t {
    int frames;
    char path[MAX_STRING_CHARS];
    char date[32];
};

void VKGL_ReadLogRequest(glLogRequest_t& request);
// The switch, run at the end of each frame by the thread that holds the context. True when it counted a logged frame.
bool VKGL_SetLogging(const glLogRequest_t& request);
// Main thread: counts that frame off r_logFile.
void VKGL_CountLoggedFrame(const glLogRequest_t& request);
void VKGL_CloseLogFile();
