// The system calls that only the user interface has. vm/syscall.h says how a row's parameters are read.
#include "client/browser/pings.h"
#include "client/browser/server_lists.h"
#include "client/browser/status.h"
#include "client/cinematic/cinematic.h"
#include "client/input/keys.h"
#include "client/modules/common_syscalls.h"
#include "client/modules/ui.h"
#include "client/state.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/listing.h"
#include "vm/shared_calls.h"

#include <algorithm>

// A cvar that modules may not change is left as it is, and the module is not told.
static void resetCvar(const char* name)
{
    if (VM_MayChangeCvar(name))
        Cvar_RestoreDefault(name);
}

// Goes through CL_RegisterModuleCvar, not straight to the cvar code, so that the rule for cvars
// made by a server holds here too. Null stands for the copy that this call doesn't have.
static void createCvar(const char* name, const char* defaultValue, int32_t flags)
{
    CL_RegisterModuleCvar(nullptr, name, defaultValue, flags);
}

// These restart the modules, or run the event loop, which may.
static bool mayDestroyModules(const char* line)
{
    // Compared with the whole first word and without regard to case, so "MAP" matches but
    // "maplist" does not.
    static constexpr std::string_view COMMANDS[] = {"vid_restart", "snd_restart", "disconnect", "demo",
                                                    "download",    "map",         "devmap",     "spmap",
                                                    "spdevmap",    "map_restart"};
    // This replaces the current command arguments, which Cmd_Arg then reads.
    Cmd_ParseArgs(line);
    return std::ranges::any_of(COMMANDS, [](std::string_view name) { return VK_EqualNoCase(name, Cmd_Arg(0)); });
}

// What could destroy the module under its own feet waits until it has returned. So does the command buffer, which an
// empty text would run.
static void executeText(execWhen_t when, vmOptionalText_t text)
{
    if (!text || !*text.text)
        return;
    // With EXEC_NOW, "map_restart" is inserted into the buffer instead of being run, while a
    // command outside the list still runs at once. For other values of when, the text is not
    // parsed and the current arguments stay as they were.
    Cbuf_ExecuteText(when == EXEC_NOW && mayDestroyModules(text) ? EXEC_INSERT : when, text);
}

// The local variable keeps the text alive until it has been copied. Without clipboard text the
// module gets an empty string.
static void copyClipboard(std::span<char> dest)
{
    const zoneText_t text = Sys_ClipboardText();
    VK_strncpyz(dest, text ? text.get() : "");
}

// Gathers one record from the client's static, connection and snapshot state. Each text is cut to
// the size of its field, so the record keeps the fixed size that records.h asserts.
static void CL_FillUIClientState(uiConnInfo_t& info)
{
    info.state = cls.state;
    info.requestCount = conn.requestCount;
    info.clientNum = cl.snap.playerState.clientNum;
    VK_strncpyz(info.targetServer, cls.targetServer);
    VK_strncpyz(info.motdInfo, cls.motdInfo);
    VK_strncpyz(info.lastPrint, conn.lastPrint);
}

// The result says whether the string has any text, not whether it fitted into the buffer.
static bool CL_CopyConfigString(int index, vmPointer_t<char> buffer, int32_t size)
{
    // An index out of range returns before the buffer is touched, so the module's old contents
    // stay there.
    if (index < 0 || index >= MAX_CONFIGSTRINGS)
        return false;
    const char* const text = cl.levelState.text(index);
    // A size of 0 skips the buffer altogether, which lets a module ask only whether the string is
    // set.
    if (size != 0)
        VK_strncpyz(buffer.array(size), text);
    return *text != '\0';
}

static int playCinematic(const char* name, int x, int y, int width, int height, int flags)
{
    Com_DevPrint("UI_CIN_PlayCinematic\n");
    return trFMV::play(name, x, y, width, height, flags);
}

// The UISYS_Ignored row does nothing on purpose: without a row, that number would end in the error
// of CL_DispatchUICall.
static vmSyscalls_t engineCalls()
{
    return {
        {UISYS_CvarValue, Cvar_ValueOf},
        {UISYS_CvarSetValue, VMSys_CvarSetNumber},
        {UISYS_CvarReset, resetCvar},
        {UISYS_CvarCreate, createCvar},
        {UISYS_CvarInfoString, Cvar_CopyInfo},
        {UISYS_CommandExecute, executeText},
        {UISYS_FileList, FS_FileListToBuffer},
        {UISYS_Clipboard, copyClipboard},
        {UISYS_ClientState, CL_FillUIClientState},
        {UISYS_ConfigString, CL_CopyConfigString},
        {UISYS_CinPlay, playCinematic},
        {UISYS_Ignored, [] {}},
    };
}

// The name and binding lookups return text, which the lambdas copy into the module's buffer, cut
// to its length.
static vmSyscalls_t keyCalls()
{
    return {
        {UISYS_KeyName, [](int key, std::span<char> dest) { VK_strncpyz(dest, Key_NameForNumber(key)); }},
        {UISYS_KeyBinding, [](int key, std::span<char> dest) { VK_strncpyz(dest, Key_BindingText(key)); }},
        {UISYS_KeySetBinding, Key_AssignBinding},
        {UISYS_KeyInsertModeGet, Key_GetInsertMode},
        {UISYS_KeyInsertModeSet, Key_SetInsertMode},
        {UISYS_KeyReleaseAll, Key_ReleaseAll},
    };
}

// The address is optional text and the buffer goes through optionalArray, unlike the array call in
// CL_CopyConfigString, so a module may leave either out.
static bool queryServerStatus(vmOptionalText_t address, vmPointer_t<char> buffer, int32_t size)
{
    return CL_QueryServerStatus(address, buffer.optionalArray(size));
}

static vmSyscalls_t browserCalls()
{
    return {
        {UISYS_PingCount, CL_PendingPingCount},
        {UISYS_PingClear, CL_ReleasePing},
        {UISYS_PingResult, CL_PingResult},
        {UISYS_PingInfo, CL_PingInfoString},
        {UISYS_LanCount, LAN_ServerCount},
        {UISYS_LanAddress, LAN_ServerAddressString},
        {UISYS_LanInfo, LAN_ServerInfoString},
        {UISYS_LanMarkVisible, LAN_SetVisibility},
        {UISYS_LanIsVisible, LAN_IsVisible},
        {UISYS_LanPingVisible, CL_PingVisibleServers},
        {UISYS_LanResetPings, LAN_ClearPings},
        {UISYS_LanPing, LAN_ServerPing},
        {UISYS_LanLoadCache, LAN_ReadServerCache},
        {UISYS_LanSaveCache, LAN_WriteServerCache},
        {UISYS_LanAdd, LAN_AddEntry},
        {UISYS_LanRemove, LAN_RemoveEntry},
        {UISYS_LanCompare, LAN_CompareEntries},
        {UISYS_LanStatus, queryServerStatus},
    };
}

// Entry point for each system call of the user-interface module; words[0] is the call's number.
vmWord_t CL_DispatchUICall(const vmWord_t* words)
{
    // Built on the first call and kept from then on, so the rows must not depend on anything that
    // changes later.
    static const vmSyscallTable_t table = {CL_CommonSyscalls(MODULE_UI), engineCalls(), keyCalls(), browserCalls()};
    if (const auto result = table.serve(words))
        return *result;
    // Reached when no row has the number, as with 30, which the enum leaves out. Raising the error
    // does not return, so no value is needed after it.
    Com_RaiseError(ERRLVL_DROP, "Bad UI system trap: %i", static_cast<int>(words[0]));
}
