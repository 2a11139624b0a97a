// The console text that each key runs, and the commands that edit it.
#include "client/client.h"
#include "client/input/keys.h"
#include "core/cvar.h"
#include "core/limits.h"
#include "core/print.h"
#include "core/text.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"

// Pressing an unbound key from here up, the later joystick buttons, prints a hint.
constexpr int FIRST_HINTED_KEY = 200;

// In the small zone; null for none.
static const char* bindings[MAX_KEYS];

const char* Key_BindingText(int key)
{
    return Key_IsValid(key) && bindings[key] ? bindings[key] : "";
}

void Key_AssignBinding(int key, const char* text)
{
    if (!Key_IsValid(key))
        return;
    // No longer than a console line, so that a module cannot fill the zone.
    const fixedText_t<MAX_STRING_CHARS> line(text);
    if (const char* old = std::exchange(bindings[key], line.empty() ? nullptr : Z_StrDup(line.c_str())))
        Z_Free(old);
    cvar_modifiedFlags |= CVF_SAVE;
}

int Key_FindBoundKey(const char* text)
{
    for (int key = 0; text && key < MAX_KEYS; key++) {
        if (bindings[key] && VK_EqualNoCase(bindings[key], text))
            return key;
    }
    return -1;
}

// Quotes do not protect a semicolon here.
static std::string_view takeCommand(std::string_view& binding)
{
    const std::string_view command = binding.substr(0, binding.find(';'));
    binding.remove_prefix(command.size());
    while (!binding.empty() && (binding[0] == ';' || VK_isblank(binding[0])))
        binding.remove_prefix(1);
    return command;
}

// In one piece, so that a full buffer cannot leave it without its end.
static void appendLine(std::string_view command)
{
    Cbuf_AddText(Com_Fmt("%.*s\n", static_cast<int>(command.size()), command.data()));
}

// From the first button on: each button's command with the sign, and the other commands as they are.
static void appendButtonCommands(char sign, int key, int32_t time)
{
    bool buttonSeen = false;
    for (std::string_view rest = Key_BindingText(key); !rest.empty();) {
        const std::string_view command = takeCommand(rest);
        if (command.starts_with('+')) {
            buttonSeen = true;
            const std::string_view name = command.substr(1);
            Cbuf_AddText(Com_Fmt("%c%.*s %i %i\n", sign, static_cast<int>(name.size()), name.data(), key, time));
        } else if (buttonSeen) {
            appendLine(command);
        }
    }
}

void CL_KeyDownCommands(int key, int32_t time)
{
    const std::string_view binding = Key_BindingText(key);
    if (binding.starts_with('+'))
        appendButtonCommands('+', key, time);
    else if (!binding.empty())
        appendLine(binding);
    else if (key >= FIRST_HINTED_KEY)
        Com_Print("%s is unbound, use controls menu to set.\n", Key_NameForNumber(key));
}

void CL_KeyUpCommands(int key, int32_t time)
{
    appendButtonCommands('-', key, time);
}

void Key_SaveBindings(fsHandle_t file)
{
    FS_WriteFormatted(file, "unbindall\n");
    for (int key = 0; key < MAX_KEYS; key++) {
        if (bindings[key])
            FS_WriteFormatted(file, "bind %s \"%s\"\n", Key_NameForNumber(key), bindings[key]);
    }
}

// -1 after a complaint.
static int keyOfFirstArgument()
{
    const int key = Key_NumberForName(Cmd_Arg(1));
    if (key == -1)
        Com_Print("\"%s\" isn't a valid key\n", Cmd_Arg(1));
    return key;
}

static void bindCommand()
{
    if (Cmd_ArgCount() < 2) {
        Com_Print("bind <key> [command] : attach a command to a key\n");
        return;
    }
    const int key = keyOfFirstArgument();
    if (key == -1)
        return;

    if (Cmd_ArgCount() > 2)
        Key_AssignBinding(key, Cmd_JoinArgsFrom(2));
    else if (bindings[key])
        Com_Print("\"%s\" = \"%s\"\n", Cmd_Arg(1), bindings[key]);
    else
        Com_Print("\"%s\" is not bound\n", Cmd_Arg(1));
}

static void unbindCommand()
{
    if (Cmd_ArgCount() == 2)
        Key_AssignBinding(keyOfFirstArgument(), "");
    else
        Com_Print("unbind <key> : remove commands from a key\n");
}

static void unbindAllCommand()
{
    for (int key = 0; key < MAX_KEYS; key++)
        Key_AssignBinding(key, "");
}

static void bindListCommand()
{
    for (int key = 0; key < MAX_KEYS; key++) {
        if (bindings[key])
            Com_Print("%s \"%s\"\n", Key_NameForNumber(key), bindings[key]);
    }
}

void Key_RegisterCommands()
{
    Cmd_AddCommand("bind", bindCommand);
    Cmd_AddCommand("unbind", unbindCommand);
    Cmd_AddCommand("unbindall", unbindAllCommand);
    Cmd_AddCommand("bindlist", bindListCommand);
}
