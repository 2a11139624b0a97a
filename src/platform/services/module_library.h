// What each system supplies for loading a game module that was built as a native library.
#pragma once

// The library's file name, with %s for the module's name. Each target has its own, so they can share a directory.
#if defined(_WIN64)
#define MODULE_LIBRARY_FORMAT "%sx86_64.dll"
#elif defined(_WIN32)
#define MODULE_LIBRARY_FORMAT "%sx86.dll"
#elif defined(__x86_64__)
#define MODULE_LIBRARY_FORMAT "%sx86_64.so"
#else
#define MODULE_LIBRARY_FORMAT "%sx86.so"
#endif

using libraryFunction_t = void (*)();

// The first two answer null on failure.
void* Sys_LoadLibrary(const char* osPath);
libraryFunction_t Sys_LibraryFunction(void* library, const char* name);
bool Sys_FreeLibrary(void* library);

// Shows a warning with the buttons OK and Cancel, and answers whether OK was chosen. On Windows it starts as the
// system's message box; on Linux it refuses until the layer that owns the display puts its own here.
extern bool (*sys_confirmWarning)(const char* title, const char* text);
