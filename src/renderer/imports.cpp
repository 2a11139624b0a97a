/*
 * Formats the renderer's printf-style messages into a fixed buffer and routes each one by the
 * calling thread. On the main thread the text goes straight through the import table. On the
 * render thread, where the engine is out of reach, it goes to RB_DeferPrint or RB_DeferError and
 * waits there until the main thread collects it.
 */
#include "renderer/imports.h"

#include "core/text.h"
#include "renderer/render_thread.h"

#include <cstdlib>

using message_t = fixedText_t<MAX_PRINT_CHARS>;

static void print(rendererPrintLevel_t level, const message_t& message)
{
    // The text is already formatted, so it travels as an argument of "%s"; used as the format
    // itself, a percent sign in it would be expanded a second time.
    if (R_OnRenderThread())
        RB_DeferPrint(level, message.c_str());
    else
        ri.printMessage(level, "%s", message.c_str());
}

[[noreturn]] static void raiseError(errorLevel_t level, const message_t& message)
{
    // RB_DeferError throws to unwind the running list, so the slot below is reached only off the
    // render thread.
    if (R_OnRenderThread())
        RB_DeferError(level, message.c_str());
    ri.raiseError(level, "%s", message.c_str());
    std::abort(); // the table's type cannot say that the slot never returns
}

// va_start works only in the variadic function itself. The first argument names the variable that it declares.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define FORMAT_MESSAGE(message, format)                                                                                \
    message_t message;                                                                                                 \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    VK_vsnprintf(message.chars, format, arguments);                                                                    \
    va_end(arguments)
// NOLINTEND(bugprone-macro-parentheses)

void R_Print(const char* format, ...)
{
    FORMAT_MESSAGE(message, format);
    print(RPRINT_PLAIN, message);
}

void R_DevPrint(const char* format, ...)
{
    FORMAT_MESSAGE(message, format);
    print(RPRINT_DEVELOPER, message);
}

void R_Warn(const char* format, ...)
{
    FORMAT_MESSAGE(message, format);
    print(RPRINT_WARNING, message);
}

void R_DropError(const char* format, ...)
{
    FORMAT_MESSAGE(message, format);
    raiseError(ERRLVL_DROP, message);
}

void R_FatalError(const char* format, ...)
{
    FORMAT_MESSAGE(message, format);
    raiseError(ERRLVL_FATAL, message);
}
