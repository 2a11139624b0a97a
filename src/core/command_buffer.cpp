// The text waits in the middle of its buffer, so taking a line or adding one seldom moves the rest.
#include "core/command.h"

#include "core/error.h"
#include "core/limits.h"
#include "core/print.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

constexpr size_t COMMAND_BUFFER_SIZE = 65536;

static struct {
    char text[COMMAND_BUFFER_SIZE];
    size_t start, length;
    int runsToWait;
} buffer;

static void moveTextTo(size_t start)
{
    std::memmove(buffer.text + start, buffer.text + buffer.start, buffer.length);
    buffer.start = start;
}

void Cbuf_Startup()
{
    buffer.start = buffer.length = 0;
}

void Cbuf_AddText(std::string_view text)
{
    if (buffer.length + text.size() >= COMMAND_BUFFER_SIZE) {
        Com_Print("Cbuf_AddText: overflow\n");
        return;
    }
    if (buffer.start + buffer.length + text.size() > COMMAND_BUFFER_SIZE)
        moveTextTo(0);
    buffer.length += text.copy(buffer.text + buffer.start + buffer.length, text.size());
}

void Cbuf_InsertText(std::string_view text)
{
    const size_t added = text.size() + 1;
    if (buffer.length + added > COMMAND_BUFFER_SIZE) {
        Com_Print("Cbuf_InsertText overflowed\n");
        return;
    }
    if (buffer.start < added)
        moveTextTo(COMMAND_BUFFER_SIZE - buffer.length);
    buffer.start -= added;
    buffer.length += added;
    text.copy(buffer.text + buffer.start, text.size());
    buffer.text[buffer.start + text.size()] = '\n';
}

void Cbuf_ExecuteText(execWhen_t when, const char* text)
{
    switch (when) {
    case EXEC_NOW: return text && *text ? Cmd_RunLine(text) : Cbuf_Run();
    case EXEC_INSERT: return Cbuf_InsertText(text ? text : "");
    case EXEC_APPEND: return Cbuf_AddText(text ? text : "");
    }
    Com_RaiseError(ERRLVL_FATAL, "Cbuf_ExecuteText: bad exec_when");
}

// Up to a line break or a semicolon outside quotes. Valid until text is added.
static std::string_view takeLine()
{
    const char* const line = buffer.text + buffer.start;
    size_t length = 0;
    for (bool quoted = false; length < buffer.length; length++) {
        const char c = line[length];
        quoted ^= c == '"';
        if (c == '\n' || c == '\r' || (c == ';' && !quoted))
            break;
    }
    const size_t taken = std::min(length + 1, buffer.length);
    buffer.start += taken;
    buffer.length -= taken;
    return {line, length};
}

void Cbuf_Run()
{
    while (buffer.length > 0) {
        if (buffer.runsToWait > 0) {
            buffer.runsToWait--;
            return;
        }
        // The tail of a longer line is lost: run by itself, quoted text could become a command.
        const fixedText_t<MAX_STRING_CHARS> line(takeLine());
        Cmd_RunLine(line.c_str());
    }
}

void Cbuf_Wait(int runs)
{
    buffer.runsToWait = std::max(runs, 0);
}
