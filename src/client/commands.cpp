/*
 * Keeps the client's console commands in one table, from which they are registered and removed,
 * and carries out the smaller ones. The handlers take their words from the command line that the
 * console has just split, so they work only while that command is being run. What the console does
 * not know can go on to the server as a reliable command, while rcon builds a packet of its own
 * and sends it outside the connection's channel.
 */
#include "client/commands.h"

#include "client/browser/browser.h"
#include "client/cinematic/cinematic.h"
#include "client/connection/connection.h"
#include "client/cvars.h"
#include "client/demo.h"
#include "client/input/input.h"
#include "client/lifecycle.h"
#include "client/state.h"
#include "client/system.h"
#include "core/host.h"
#include "core/info.h"
#include "core/print.h"
#include "filesystem/pure.h"
#include "network/system.h"

#include <algorithm>
#include <cstdlib>

// The line must be the one that Cmd_Arg currently describes, since the word decides and the line
// is what gets sent.
void CL_SendUnknownCommand(const char* line)
{
    const char* const word = Cmd_Arg(0);
    if (word[0] == '-') // the release of a button that nobody knows
        return;
    // A button press is reported here and never sent, even when connected.
    if (conn.demoPlaying || cls.state < CONN_CONNECTED || word[0] == '+')
        Com_Print("Unknown command \"%s\"\n", word);
    else
        CL_QueueReliableCommand(Cmd_ArgCount() > 1 ? line : word);
}

// Without arguments it does nothing in a live game, not even print a message.
static void forwardCommand()
{
    if (!CL_IsInLiveGame())
        Com_Print("Not connected to a server.\n");
    else if (Cmd_ArgCount() > 1)
        CL_QueueReliableCommand(Cmd_JoinArgs());
}

static void configstringsCommand()
{
    if (cls.state != CONN_ACTIVE) {
        Com_Print("Not connected to a server.\n");
        return;
    }
    // Empty strings are skipped, so the printed numbers may have gaps.
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (const char* text = cl.levelState.text(index); *text)
            Com_Print("%4i: %s\n", index, text);
    }
}

static void clientinfoCommand()
{
    Com_Print("--------- Client Information ---------\n");
    Com_Print("state: %i\n", cls.state);
    Com_Print("Server: %s\n", cls.targetServer);
    Com_Print("User info settings:\n");
    Info_PrintPairs(Cvar_BuildInfo(CVF_USERINFO));
    Com_Print("--------------------------------------\n");
}

// Sets body and head together; without an argument it shows the body's model only.
static void CL_ModelCommand()
{
    const char* const model = Cmd_Arg(1);
    if (*model) {
        Cvar_SetForced("model", model);
        Cvar_SetForced("headmodel", model);
    } else {
        Com_Print("model is set to %s\n", Cvar_TextOf("model"));
    }
}

// The command may be a module's. The system's libraries take the paths of their drivers and settings from the
// environment, and must not be led to a file that it wrote.
static void setEnvironment(const char* name, const char* value)
{
    // The name is checked too, because the first '=' in an environment entry ends the name: one
    // like A=/lib would bring in a path that the check on the value never sees. An accepted value
    // is passed on with a blank added to its end.
    if (std::strpbrk(value, "/\\") || std::strchr(name, '='))
        Com_Print("setenv takes a plain name and a value that holds no path.\n");
    else
        Sys_SetEnvironment(name, Com_Fmt("%s ", value));
}

static void setenvCommand()
{
    const char* const name = Cmd_Arg(1);
    // Two arguments or more set the variable, one prints it, and none does nothing.
    if (Cmd_ArgCount() > 2) {
        setEnvironment(name, Cmd_JoinArgsFrom(2));
    } else if (Cmd_ArgCount() == 2) {
        if (const char* value = std::getenv(name))
            Com_Print("%s=%s\n", name, value);
        else
            Com_Print("%s undefined\n", name);
    }
}

// None after saying why.
static std::optional<netAddress_t> rconDestination()
{
    // A connection takes precedence over rconAddress, which is not even looked at then.
    if (cls.state >= CONN_CONNECTED)
        return conn.channel.peerAddress;
    if (!*clientCvars.rconAddress->string) {
        Com_Print("You must either be connected,\nor set the 'rconAddress' cvar\nto issue rcon commands\n");
        return std::nullopt;
    }
    return CL_ResolveServer(clientCvars.rconAddress->string);
}

// As typed, quotes and all.
static std::string_view rconText()
{
    constexpr std::string_view WORD = "rcon ";
    std::string_view line = Cmd_LineText();
    while (!line.empty() && VK_isblank(line.front()))
        line.remove_prefix(1);
    // Five characters are cut without comparing them, so a tab after the word works as well. A
    // bare "rcon" has only four, and substr would throw if asked to start beyond the end.
    return line.substr(std::min(WORD.size(), line.size()));
}

static void rconCommand()
{
    const char* const password = clientCvars.rconPassword->string;
    if (!*password) {
        Com_Print("You must set 'rconpassword' before\nissuing an rcon command.\n");
        return;
    }

    char packet[MAX_STRING_CHARS];
    // The text is passed as a plain pointer, which works because rconText cuts only from the
    // front, so the view still ends where the line does.
    const int length = VK_snprintf(packet, "\xFF\xFF\xFF\xFFrcon %s %s", password, rconText().data());
    // The length is that of the whole text, even if it was cut to fit, so MAX_STRING_CHARS - 1 is
    // the longest that goes out. This comes before the destination, so no address is looked up for
    // a packet that cannot be sent. The closing null is sent too.
    if (length >= MAX_STRING_CHARS)
        Com_Print("The rcon command is too long.\n");
    else if (const auto to = rconDestination())
        NET_DispatchPacket(SIDE_CLIENT, Bytes_Of(packet).first(static_cast<size_t>(length) + 1), *to);
}

constexpr struct {
    const char* name;
    cmdHandler_t handler;
    // CL_RemoveCommands leaves such a command registered, so its handler must cope with a client
    // that is shut down.
    bool outlivesClient = false;
} COMMANDS[] = {
    {"cmd", forwardCommand},
    {"configstrings", configstringsCommand},
    {"clientinfo", clientinfoCommand, true},
    {"setenv", setenvCommand},
    {"showip", Sys_PrintLocalAddresses},
    {"rcon", rconCommand},
    {"fs_openedList", [] { Com_Print("Opened PK3 Names: %s\n", FS_LoadedPakNameList()); }, true},
    {"fs_referencedList", [] { Com_Print("Referenced PK3 Names: %s\n", FS_ReferencedPakNameList()); }, true},
    {"snd_restart", CL_SoundRestartCommand},
    {"vid_restart", CL_VideoRestartCommand},
    {"disconnect", CL_DisconnectCommand},
    {"model", CL_ModelCommand},
    {"record", CL_StartRecording_f},
    {"demo", CL_PlayDemoCommand},
    {"stoprecord", CL_EndRecording_f},
    {"cinematic", CL_PlayCinematic_f},
    {"connect", CL_ConnectCommand},
    {"reconnect", CL_ReconnectCommand, true},
    {"localservers", CL_LocalServersCommand},
    {"globalservers", CL_GlobalServersCommand},
    {"ping", CL_PingCommand},
    {"serverstatus", CL_ServerStatusCommand},
};

void CL_AddCommands()
{
    for (const auto& [name, handler, outlivesClient] : COMMANDS) {
        // It may still be registered from an earlier start, so it is removed before being added
        // again.
        if (outlivesClient)
            Cmd_DeleteCommand(name);
        Cmd_AddCommand(name, handler);
    }
}

// Has to skip the same entries that CL_AddCommands deletes first; both go by the flag in the
// table.
void CL_RemoveCommands()
{
    for (const auto& command : COMMANDS) {
        if (!command.outlivesClient)
            Cmd_DeleteCommand(command.name);
    }
}
