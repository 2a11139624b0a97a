/*
 * Formats a printf-style message and hands it to BotLibPrint at the fatal level.
 */
#include "botlib/aas/world.h"

#include "botlib/services.h"
#include "core/text.h"

void AAS_Fatal(const char* format, ...)
{
    char text[MAX_STRING_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    // Passed as an argument, so that a percent sign in the text is not interpreted again.
    BotLibPrint(BOTPRINT_FATAL, "%s", text);
}
