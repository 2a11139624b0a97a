/*
 * Asks servers for their status and keeps each answer in a slot that is found again by the
 * server's address. CL_QueryServerStatus, polled by a module, and CL_ServerStatusCommand, for the
 * console, both send through sendRequest, which marks the slot as pending. CL_HandleStatusResponse
 * later fills the slot's text and clears that mark; it prints a command's answer itself, while a
 * module's waits for the next poll.
 */
#include "client/browser/status.h"

#include "client/browser/browser.h"
#include "client/browser/state.h"
#include "client/connection/connection.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/host.h"
#include "core/print.h"

#include <algorithm>

static statusSlot_t* slotOf(const netAddress_t& address)
{
    for (statusSlot_t& slot : browser.statusSlots) {
        if (NET_CompareAdr(slot.address, address))
            return &slot;
    }
    return nullptr;
}

static statusSlot_t& CL_StatusSlotFor(const netAddress_t& address)
{
    auto& slots = browser.statusSlots;
    if (statusSlot_t* own = slotOf(address))
        return *own;
    if (statusSlot_t* free = std::ranges::find(slots, false, &statusSlot_t::reserved); free != std::end(slots))
        return *free;
    // With all slots reserved, the one with the oldest reply is picked. A query's new request sets
    // startTime to 0, so a slot still waiting goes before those answered at 3100 or 5200.
    return *std::ranges::min_element(slots, {}, &statusSlot_t::startTime);
}

static void sendRequest(statusSlot_t& slot, const netAddress_t& to, bool print)
{
    slot.address = to;
    slot.pending = true;
    slot.print = print;
    NET_SendOOBText(SIDE_CLIENT, to, "getstatus");
}

bool CL_QueryServerStatus(const char* address, std::span<char> dest)
{
    if (!address) {
        CL_ClearBlock(browser.statusSlots);
        return false;
    }
    netAddress_t server;
    if (!NET_ParseAddress(address, server))
        return false;

    statusSlot_t& slot = CL_StatusSlotFor(server);
    const bool isOwn = NET_CompareAdr(slot.address, server);
    if (dest.empty()) {
        slot.reserved = false;
        return false;
    }
    if (isOwn && !slot.pending) {
        VK_strncpyz(dest, slot.text);
        slot.reserved = false;
        slot.sendTime = 0;
        return true;
    }

    const int32_t now = Com_TimeMsec();
    // The server's own slot is asked again once the resend time has passed: with 750 ms and a
    // request at 10000, from 10750 on. Another server's slot is taken over here only when it is
    // not reserved.
    if (isOwn ? Math_WrapSub(now, slot.sendTime) >= clientCvars.serverStatusResendTime->integer : !slot.reserved) {
        sendRequest(slot, server, false);
        slot.reserved = true;
        slot.startTime = 0;
        slot.sendTime = now;
    }
    return false;
}

void CL_ServerStatusCommand()
{
    const bool named = Cmd_ArgCount() == 2;
    if (!named && !CL_IsInLiveGame()) {
        Com_Print("Not connected to a server.\n");
        Com_Print("Usage: serverstatus [server]\n");
    } else if (netAddress_t server; NET_ParseAddress(named ? Cmd_Arg(1) : cls.targetServer, server)) {
        sendRequest(CL_StatusSlotFor(server), server, true);
    }
}

static void printSettings(std::string_view info)
{
    using shownText_t = fixedText_t<MAX_INFO_STRING>;
    Com_Print("Server settings:\n");
    while (!info.empty()) {
        const auto [key, value] = Info_ReadPair(info);
        Com_Print("%-24s", shownText_t(key).c_str());
        Com_Print("%s\n", shownText_t(value).c_str());
    }
    Com_Print("\nPlayers:\n");
    Com_Print("num: score: ping: name:\n");
}

// The line holds the score, the ping and the name.
static void printPlayer(int number, const char* line)
{
    // For "12 48 Player One" the score is 12, the ping is read from the first space on as 48, and
    // the name is all that follows the second space. A line without spaces prints ping 0 and
    // "unknown".
    const char* const beforePing = std::strchr(line, ' ');
    const char* const beforeName = beforePing ? std::strchr(beforePing + 1, ' ') : nullptr;
    Com_Print("%-2d   %-3d    %-3d   %s\n", number, VK_atoi(line), beforePing ? VK_atoi(beforePing) : 0,
              beforeName ? beforeName + 1 : "unknown");
}

void CL_HandleStatusResponse(const netAddress_t& from, msg_t& msg)
{
    statusSlot_t* const slot = slotOf(from);
    if (!slot)
        return;

    VK_strncpyz(slot->text, MSG_ReadTextLine(msg));
    // Printed before the backslashes and player lines are added, so that printSettings meets
    // nothing but the settings.
    if (slot->print)
        printSettings(slot->text);
    VK_strcat(slot->text, "\\");

    const char* line;
    for (int number = 0; *(line = MSG_ReadTextLine(msg)); number++) {
        VK_strcat(slot->text, Com_Fmt("\\%s", line));
        if (slot->print)
            printPlayer(number, line);
    }
    VK_strcat(slot->text, "\\");

    slot->startTime = Com_TimeMsec();
    slot->pending = false;
    // An answer printed on the console need not wait to be fetched, so its slot can be reused at
    // once.
    if (slot->print)
        slot->reserved = false;
}
