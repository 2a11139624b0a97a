// The command table, a list in which the command run last stands first, and the basic commands.
#include "core/command.h"

#include "core/common.h"
#include "core/host.h"
#include "core/pattern.h"
#include "core/print.h"
#include "core/text.h"
#include "core/zone.h"

#include <cstring>
#include <utility>

namespace {

// One entry of the list. It owns its copy of the name, which Cmd_DeleteCommand frees along with
// it. The handler may be null: the name is then listed, but running it falls through to the next
// taker.
struct command_t {
    command_t* next;
    const char* name;
    cmdHandler_t handler;
};

} // namespace

static command_t* commands;

// The link that points at the command, or the null one that ends the list.
static command_t*& linkTo(const char* name, int (*compare)(const char*, const char*))
{
    // Walks the links instead of the entries, so that a caller can unlink through the result
    // without treating the first entry as a special case.
    command_t** link = &commands;
    while (*link && compare((*link)->name, name) != 0)
        link = &(*link)->next;
    return *link;
}

void Cmd_AddCommand(const char* name, cmdHandler_t handler)
{
    // Names are compared exactly here, and a new command goes to the front. A name already present
    // keeps its first handler, and adding it again with a null handler is passed over without a
    // message.
    if (!linkTo(name, std::strcmp))
        commands = new (Z_SmallAlloc(sizeof(command_t))) command_t{commands, Z_StrDup(name), handler};
    else if (handler)
        Com_Print("Cmd_AddCommand: %s already defined\n", name);
}

void Cmd_DeleteCommand(const char* name)
{
    if (command_t*& link = linkTo(name, std::strcmp)) {
        // The link is a reference into the list, so this joins the neighbours before the entry is
        // freed. The name must be freed first, as it is reached through the entry. An unknown name
        // changes nothing.
        const command_t* command = std::exchange(link, link->next);
        Z_Free(command->name);
        Z_Free(command);
    }
}

void Cmd_AddCommands(std::span<const cmdEntry_t> entries)
{
    for (const auto& [name, handler] : entries)
        Cmd_AddCommand(name, handler);
}

void Cmd_DeleteCommands(std::span<const cmdEntry_t> entries)
{
    for (const auto& [name, handler] : entries)
        Cmd_DeleteCommand(name);
}

void Cmd_ForEachName(const nameVisitor_t& visit)
{
    // The next link is read after the visit, so the visitor must not delete the command it is
    // given.
    for (const command_t* command = commands; command; command = command->next)
        visit(command->name);
}

static bool runRegisteredCommand()
{
    command_t*& link = linkTo(Cmd_Arg(0), VK_strcmpi);
    if (!link)
        return false;
    // Takes the command out and puts it in front: running C in the list A, B, C leaves C, A, B.
    // This is done before the handler is called, and the entry is not touched afterwards, so a
    // handler may delete its own command.
    command_t* command = std::exchange(link, link->next);
    command->next = std::exchange(commands, command);
    // Reports the line as not handled, so that Cmd_RunLine offers it to the variables and modules.
    if (!command->handler)
        return false;
    command->handler();
    return true;
}

static bool offerToModules()
{
    // The first module to accept the line ends the search: client game, then server game, then
    // user interface. A module is asked only while its side is running.
    return (Cvar_IsOn(cl_running) && CL_CGameConsoleCommand()) || (Cvar_IsOn(sv_running) && SV_PassCommandToGame()) ||
           (Cvar_IsOn(cl_running) && CL_UIConsoleCommand());
}

void Cmd_RunLine(const char* text)
{
    // Must come first, since the handlers and the later takers read the parsed arguments and not
    // the text. A line without arguments does nothing; one that nobody takes is sent on with its
    // original text.
    Cmd_ParseArgs(text);
    if (Cmd_ArgCount() > 0 && !runRegisteredCommand() && !Cvar_TryCommand() && !offerToModules())
        CL_SendUnknownCommand(text);
}

static void cmdlistCommand()
{
    int count = 0;
    // Follows the list's order, so recently run commands come first, with cmdlist itself at the
    // head if it matches.
    Cmd_ForEachName([&count](const char* name) {
        if (Com_MatchPattern(Cmd_Arg(1), name, false)) {
            Com_Print("%s\n", name);
            count++;
        }
    });
    Com_Print("%i commands\n", count);
}

static void vstrCommand()
{
    if (Cmd_ArgCount() == 2)
        Cbuf_InsertText(Cvar_TextOf(Cmd_Arg(1)));
    else
        Com_Print("vstr <variablename> : execute a variable command\n");
}

static void echoCommand()
{
    // Argument 0 is the command's own name.
    for (int i = 1; i < Cmd_ArgCount(); i++)
        Com_Print("%s ", Cmd_Arg(i));
    Com_Print("\n");
}

static void waitCommand()
{
    // Without an argument the wait is 1.
    Cbuf_Wait(Cmd_ArgCount() > 1 ? VK_atoi(Cmd_Arg(1)) : 1);
}

void Cmd_Startup()
{
    Cmd_AddCommand("cmdlist", cmdlistCommand);
    Cmd_AddCommand("exec", Com_ExecCommand);
    Cmd_AddCommand("vstr", vstrCommand);
    Cmd_AddCommand("echo", echoCommand);
    Cmd_AddCommand("wait", waitCommand);
}
