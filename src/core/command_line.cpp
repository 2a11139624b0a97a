/*
 * Cuts the process's command line into console lines and keeps them for the later calls.
 * Com_SplitCmdLine must run first, since the other functions read what it leaves. Looking for a
 * safe start and applying the set lines both go through Cmd_ParseArgs, which replaces the shared
 * command arguments.
 */
#include "core/command_line.h"

#include "core/cvar.h"
#include "core/limits.h"
#include "core/text.h"

constexpr size_t MAX_LINES = 32;

static struct {
    char text[MAX_STRING_CHARS]; // the separators have become terminators
    char* lines[MAX_LINES];
    size_t lineCount;
    bool safeStart;
} commandLine;

static std::span<char* const> lines()
{
    return {commandLine.lines, commandLine.lineCount};
}

// Blanks the first line that asks for a safe start, so that it never runs as a command.
static bool takeSafeLine()
{
    for (char* line : lines()) {
        Cmd_ParseArgs(line);
        if (VK_EqualNoCase(Cmd_Arg(0), "safe") || VK_EqualNoCase(Cmd_Arg(0), "cvar_restart")) {
            line[0] = '\0';
            return true;
        }
    }
    return false;
}

void Com_SplitCmdLine(std::string_view text)
{
    commandLine = {.lines = {commandLine.text}, .lineCount = 1};
    VK_strncpyz(commandLine.text, text);

    bool quoted = false;
    // At 32 lines the cutting stops, and the last one keeps the rest of the text.
    for (char* c = commandLine.text; *c && commandLine.lineCount < MAX_LINES; c++) {
        quoted ^= *c == '"';
        if ((*c == '+' && !quoted) || *c == '\n' || *c == '\r') {
            *c = '\0';
            commandLine.lines[commandLine.lineCount++] = c + 1;
        }
    }
    commandLine.safeStart = takeSafeLine();
}

bool Com_CheckSafeStart()
{
    return commandLine.safeStart;
}

void Com_ApplyCmdLineSet(const char* name)
{
    for (const char* line : lines()) {
        Cmd_ParseArgs(line);
        if (Cmd_Arg(0) != std::string_view("set") || Cmd_ArgCount() < 2)
            continue;
        // A missing value reads as empty text, not null, so Cvar_Set2 always returns a record to
        // flag here.
        if (!name || Cmd_Arg(1) == std::string_view(name))
            Cvar_Set2(Cmd_Arg(1), Cmd_Arg(2), true)->flags |= CVF_USERMADE;
    }
}

bool Com_QueueCmdLine()
{
    bool doesMoreThanSet = false;
    for (const char* line : lines()) {
        if (!*line)
            continue;
        doesMoreThanSet |= !VK_StartsWithNoCase(line, "set");
        Cbuf_AddText(line);
        Cbuf_AddText("\n");
    }
    return doesMoreThanSet;
}
