// The command buffer, the command table and the arguments of the line being run.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <utility>

constexpr int MAX_COMMAND_ARGS = 1024;

enum execWhen_t : int { EXEC_NOW, EXEC_INSERT, EXEC_APPEND };

void Cbuf_Startup();
void Cbuf_AddText(std::string_view text);
void Cbuf_InsertText(std::string_view text); // in front, with a line break after it
void Cbuf_ExecuteText(execWhen_t when, const char* text);
void Cbuf_Run();
void Cbuf_Wait(int runs); // the next runs that find text leave it alone

using cmdHandler_t = void (*)();
using nameVisitor_t = std::function<void(const char* name)>;

void Cmd_Startup();

// A command without a handler belongs to a module; it is listed only for completion.
void Cmd_AddCommand(const char* name, cmdHandler_t handler);
void Cmd_DeleteCommand(const char* name);

// A folder's own commands, added and deleted together.
using cmdEntry_t = std::pair<const char*, cmdHandler_t>;
void Cmd_AddCommands(std::span<const cmdEntry_t> entries);
void Cmd_DeleteCommands(std::span<const cmdEntry_t> entries);
void Cmd_ForEachName(const nameVisitor_t& visit);

// Runs one line as a command, a cvar or a module's command, or else sends it to the server.
void Cmd_RunLine(const char* text);

// There is one set of arguments; the next line parsed or run replaces it.
void Cmd_ParseArgs(const char* text);
int Cmd_ArgCount();
const char* Cmd_Arg(int index); // empty outside the range
void Cmd_CopyArg(int index, std::span<char> dest);
const char* Cmd_LineText();

// Joined by single spaces and cut to 8191 characters; each form has its own buffer. The first starts at argument 1.
const char* Cmd_JoinArgs();
const char* Cmd_JoinArgsFrom(int first);
void Cmd_CopyJoinedArgs(std::span<char> dest);
