// What every module of the bot library shares: its copy of the engine's services, the library-wide state, the entry
// checks and the clock.
#pragma once

#include "botlib/botlib.h"
#include "core/format.h"

inline botImportTable botImport;

struct botlibGlobals_t {
    bool isSetUp;
    int maxentities, maxclients;
    float time;       // of the stamped log lines
    int botDeveloper; // non-zero turns on developer checks and messages
};
inline botlibGlobals_t botlibGlobals;

// At most 2047 characters are printed.
PRINTF_LIKE(2) void BotLibPrint(botPrintLevel_t level, const char* format, ...);

// Each prints an error that names the caller when it fails.
bool BotLibCheckSetup(const char* caller);
bool BotLibCheckEntity(int number, const char* caller);
bool BotLibCheckClient(int number, const char* caller);

// A monotonic clock for time budgets. It wraps; compare through Math_WrapSub.
int32_t BotLibMilliseconds();

// For a caller's buffer, which may be empty: copies what fits, terminates it and leaves the rest alone.
void BotLibCopyText(std::span<char> buffer, const char* text);
