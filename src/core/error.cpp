#include "core/error.h"

#include "core/common.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"

#include <optional>
#include <utility>

constexpr uint32_t REPEAT_MSEC = 100;
constexpr int MAX_REPEATS = 3;

static struct {
    char text[MAX_PRINT_CHARS];
    bool entered;
    std::optional<int32_t> lastTime;
    int repeats;
} errors;

// Counts the error; true when recovering evidently only leads to the next one.
static bool keepsRepeating()
{
    const int32_t now = Sys_ClockMsec();
    const bool soon = errors.lastTime && static_cast<uint32_t>(Math_WrapSub(now, *errors.lastTime)) < REPEAT_MSEC;
    errors.repeats = soon ? errors.repeats + 1 : 0;
    errors.lastTime = now;
    return errors.repeats > MAX_REPEATS;
}

[[noreturn]] static void failRecursively()
{
    static bool logged; // writing the log can be what fails
    if (!std::exchange(logged, true)) {
        Com_WriteLog("recursive error after: ");
        Com_WriteLog(errors.text);
    }
    Sys_FatalError("recursive error after: %s", errors.text);
}

void Com_RaiseError(errorLevel_t level, const char* format, ...)
{
    if (std::exchange(errors.entered, true))
        failRecursively();
    if (keepsRepeating() || Cvar_IsOn(com_buildScript))
        level = ERRLVL_FATAL;

    char text[MAX_PRINT_CHARS]; // an argument may be the previous error's text
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    VK_strncpyz(errors.text, text);

    // The capture's buffer may lie on the stack that is about to unwind.
    Com_RedirectStop();

    // Setting a cvar needs a record and memory, the lack of which may be this very error.
    if (level != ERRLVL_DISCONNECT && Cvar_HasRoomFor("com_errorMessage", errors.text))
        Cvar_SetForced("com_errorMessage", errors.text);

    if (level == ERRLVL_FATAL)
        Com_FatalShutdown(errors.text);
    throw comError_t{level};
}

bool Com_ErrorEntered()
{
    return errors.entered;
}

void Com_EndErrorHandling()
{
    errors.entered = false;
}

const char* Com_LastErrorText()
{
    return errors.text;
}
