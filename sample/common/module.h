// What a game module's source includes: its entry point and its way to the engine, as bytecode and as a library alike.
//
// A module is freestanding: it has <stdint.h>, <stddef.h> and <stdarg.h> but no library; no exceptions, no heap, no
// globals with run-time constructors, no double and hardly any 64-bit arithmetic; and 128 KB of stack. Compiled
// bytecode does not compare NaN as C++ does.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Holds an integer, a float's bits or a pointer.
using word_t = intptr_t;

constexpr int MODULE_ARGUMENTS = 9;

// The module defines this. To answer with a text, return toWord(text).
word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS]);

inline word_t toWord(float value)
{
    return __builtin_bit_cast(int32_t, value);
}

inline word_t toWord(const void* pointer)
{
    return reinterpret_cast<word_t>(pointer);
}

template <typename T>
concept isIntegerOrEnum = __is_enum(T) || requires(T value)
{
    value % 2;
};

template <typename Integer>
requires isIntegerOrEnum<Integer> word_t toWord(Integer value)
{
    return static_cast<word_t>(value);
}

#ifdef __wasm__
// The translator turns a call of this, with any count of words, into a system call.
template <typename... Words>
[[clang::import_name("syscall")]] word_t engineCall(word_t number, Words... arguments);
#else
extern word_t (*engineCall)(word_t number, ...);
#endif

// sysCall(PRINT, "hello\n"), sysCall<float>(SINE, angle). The result is an integer, an enum, a float or a pointer.
template <typename Result = int, typename... Arguments>
Result sysCall(int number, Arguments... arguments)
{
    const word_t result = engineCall(number, toWord(arguments)...);
    if constexpr (__is_same(Result, float))
        return __builtin_bit_cast(float, static_cast<int32_t>(result));
    else
        return (Result)result;
}

// The compiler calls these by itself, and a module may too.
extern "C" {
void* memset(void* dest, int value, size_t count);
void* memcpy(void* dest, const void* source, size_t count);
void* memmove(void* dest, const void* source, size_t count);
}
