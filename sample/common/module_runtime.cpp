// Part of every module: what the engine calls, and what the compiler expects to find.
#include "sample/common/module.h"

#if defined(_WIN32)
#define EXPORTED extern "C" [[gnu::dllexport]]
#else
#define EXPORTED extern "C" [[gnu::visibility("default")]]
#endif

EXPORTED word_t vmMain(int command, int a, int b, int c, int d, int e, int f, int g, int h, int i)
{
    return moduleMain(command, {a, b, c, d, e, f, g, h, i});
}

#ifndef __wasm__
word_t (*engineCall)(word_t number, ...);

EXPORTED void dllEntry(word_t (*syscall)(word_t number, ...))
{
    engineCall = syscall;
}
#endif

// Only a Windows library is linked with a C library. These two system calls are the same for all three hosts.
#ifndef _WIN32
enum { FILL_MEMORY_CALL = 100, MOVE_MEMORY_CALL };

void* memset(void* dest, int value, size_t count)
{
    sysCall(FILL_MEMORY_CALL, dest, value, count);
    return dest;
}

void* memmove(void* dest, const void* source, size_t count)
{
    sysCall(MOVE_MEMORY_CALL, dest, source, count);
    return dest;
}

void* memcpy(void* dest, const void* source, size_t count)
{
    return memmove(dest, source, count);
}
#endif
