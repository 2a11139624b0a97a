// Lets the compiler check the arguments of the engine's printf-like functions.
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define PRINTF_LIKE(formatIndex) [[gnu::format(gnu_printf, formatIndex, (formatIndex) + 1)]]
#define VPRINTF_LIKE(formatIndex) [[gnu::format(gnu_printf, formatIndex, 0)]]
#else
#define PRINTF_LIKE(formatIndex) [[gnu::format(printf, formatIndex, (formatIndex) + 1)]]
#define VPRINTF_LIKE(formatIndex) [[gnu::format(printf, formatIndex, 0)]]
#endif
