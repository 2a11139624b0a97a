/*
 * Measures how long servers take to answer "getinfo" and copies the times and details into the
 * server lists. Each request occupies a slot in browser.pingSlots: sendPing fills it, finishPing
 * stores the answer, and publishResult passes its state to every matching list entry.
 * CL_PingVisibleServers is meant to be called repeatedly, since each call starts pings in free
 * slots and releases the finished ones. The "ping" command shares these slots and may take over
 * one in use.
 */
#include "client/browser/pings.h"

#include "client/browser/browser.h"
#include "client/browser/state.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/print.h"

#include <algorithm>

// The floor for cl_maxPing: a setting of 50 still waits 100 ms before a ping counts as timed out.
constexpr int32_t LEAST_TIMEOUT_MSEC = 100;

// The "ping" command may take over a slot whose server is this slow.
constexpr int32_t SLOW_MSEC = 500;

enum netTypeNumber_t { NETTYPE_OTHER, NETTYPE_IP, NETTYPE_IPX };

static pingSlot_t* usedSlot(int index)
{
    // The range is tested before the slot is touched, so callers may pass any number and get null
    // for a bad index or a free slot.
    return index >= 0 && index < MAX_PING_SLOTS && browser.pingSlots[index].inUse() ? &browser.pingSlots[index]
                                                                                    : nullptr;
}

template <typename Predicate>
static pingSlot_t* findSlot(Predicate predicate)
{
    pingSlot_t* const found = std::ranges::find_if(browser.pingSlots, predicate);
    return found != std::end(browser.pingSlots) ? found : nullptr;
}

static pingSlot_t* freeSlot()
{
    return findSlot([](const pingSlot_t& slot) { return !slot.inUse(); });
}

// The slot whose "getinfo" to this address is still unanswered.
static pingSlot_t* waitingSlotFor(const netAddress_t& address)
{
    return findSlot([&](const pingSlot_t& slot) {
        // A result of 0 means unanswered; finishPing makes sure that a real answer never stores 0.
        return slot.inUse() && slot.result == 0 && NET_CompareAdr(slot.address, address);
    });
}

static int32_t waitedMsec(const pingSlot_t& slot)
{
    return CL_MsecSince(slot.startTime);
}

static void applyInfo(serverListEntry_t& entry, const char* info)
{
    const auto number = [info](const char* key) { return VK_atoi(Info_ValueForKey(info, key)); };
    VK_strncpyz(entry.hostName, Info_ValueForKey(info, "hostname"));
    VK_strncpyz(entry.mapName, Info_ValueForKey(info, "mapname"));
    VK_strncpyz(entry.game, Info_ValueForKey(info, "game"));
    // This key is written by finishPing, not taken from the server's word.
    entry.netType = number("nettype");
    entry.gameType = number("gametype");
    entry.clients = number("clients");
    entry.maxClients = number("sv_maxclients");
    entry.minPing = number("minping");
    entry.maxPing = number("maxping");
    entry.punkbuster = number("punkbuster");
}

// Without an info string only the ping changes.
static void CL_UpdateServerEntries(const netAddress_t& address, const char* info, int32_t ping)
{
    // The same server can stand in several lists, so the search does not stop at the first match.
    for (int source = 0; source < SOURCE_COUNT; source++) {
        for (serverListEntry_t& entry : LAN_Slots(source)) {
            // Comparing the bytes first spares the full comparison for entries that differ there.
            if (entry.address.ipBytes != address.ipBytes || !NET_CompareAdr(entry.address, address))
                continue;
            if (info)
                applyInfo(entry, info);
            entry.ping = ping;
        }
    }
}

static void sendPing(pingSlot_t& slot, const netAddress_t& to)
{
    // Replacing the whole slot also clears the old result and info, which makes it count as
    // waiting again.
    slot = {.address = to, .startTime = cls.clientTime};
    NET_SendOOBText(SIDE_CLIENT, to, "%s", INFO_REQUEST);
}

// Passes what the slot knows so far on to the lists, and returns its time.
static int32_t publishResult(const pingSlot_t& slot)
{
    // With cl_maxPing at 800, an unanswered slot gives PING_IN_FLIGHT after 300 ms and 850 after
    // 850 ms. An answer that has arrived takes precedence over the timeout.
    const bool timedOut = waitedMsec(slot) >= std::max(clientCvars.maxPing->integer, LEAST_TIMEOUT_MSEC);
    const int32_t time = slot.result != 0 ? slot.result : timedOut ? waitedMsec(slot) : PING_IN_FLIGHT;
    CL_UpdateServerEntries(slot.address, slot.info, time);
    return time;
}

int CL_PendingPingCount()
{
    return static_cast<int>(std::ranges::count_if(browser.pingSlots, &pingSlot_t::inUse));
}

void CL_ReleasePing(int slot)
{
    // A zero port is what marks a slot as free; the other fields stay until sendPing overwrites
    // them.
    if (pingSlot_t* used = usedSlot(slot))
        used->address.netPort = 0;
}

void CL_PingResult(int slot, std::span<char> address, int32_t& time)
{
    const pingSlot_t* const used = usedSlot(slot);
    VK_strncpyz(address, used ? NET_AddressText(used->address).c_str() : "");
    // Asking for the result also updates the lists, so a timeout reaches them from here as well.
    time = used ? publishResult(*used) : 0;
}

void CL_PingInfoString(int slot, std::span<char> dest)
{
    const pingSlot_t* const used = usedSlot(slot);
    VK_strncpyz(dest, used ? used->info : "");
}

static bool isBeingPinged(const netAddress_t& address)
{
    // Unlike waitingSlotFor, this also finds a slot that has its answer but is not yet released.
    return findSlot([&](const pingSlot_t& slot) { return slot.inUse() && NET_CompareAdr(slot.address, address); });
}

static void startPings(int source)
{
    for (serverListEntry_t& entry : LAN_Entries(source)) {
        if (!entry.visible)
            continue;
        if (entry.ping == PING_UNMEASURED) {
            pingSlot_t* const slot = freeSlot();
            // Entries left over stay unmeasured and get their turn in a later call.
            if (!slot)
                return;
            // A slot filled with port 0 would still look free. The second test keeps two entries
            // with one address from taking two slots, since one answer updates both.
            if (entry.address.netPort != 0 && !isBeingPinged(entry.address))
                sendPing(*slot, entry.address);
        } else if (entry.ping == PING_IN_FLIGHT && source == SOURCE_FIRST_MASTER && browser.spareCount > 0) {
            LAN_ResetEntry(entry, LAN_AddressOf(browser.spareAddresses[--browser.spareCount]));
        }
    }
}

bool CL_PingVisibleServers(int source)
{
    if (LAN_Slots(source).empty())
        return false;
    browser.pingSource = source;
    if (freeSlot())
        startPings(source);

    // Counted before the finished slots are released, so the call that collects the last result
    // still returns true and only a later one reports the end.
    const bool busy = CL_PendingPingCount() > 0;
    // Publishing also marks the entries of pings just started as in flight, so the next call does
    // not take them for unmeasured. Slots with an answer or a timeout are freed.
    for (pingSlot_t& slot : browser.pingSlots) {
        if (slot.inUse() && publishResult(slot) != PING_IN_FLIGHT)
            slot.address.netPort = 0;
    }
    return busy;
}

// A server asked again keeps its slot, so that its answer is timed from the newest request.
static pingSlot_t& CL_TakePingSlot(const netAddress_t& server)
{
    // An answered slot is judged by its result, a waiting one by its time so far.
    const auto isSlow = [](const pingSlot_t& slot) {
        return (slot.result != 0 ? slot.result : waitedMsec(slot)) >= SLOW_MSEC;
    };
    if (pingSlot_t* slot = waitingSlotFor(server))
        return *slot;
    if (pingSlot_t* slot = freeSlot())
        return *slot;
    if (pingSlot_t* slot = findSlot(isSlow))
        return *slot;
    // Every slot is in use and none is slow, so the one that was started longest ago is given up.
    return *std::ranges::max_element(browser.pingSlots, {}, waitedMsec);
}

void CL_PingCommand()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("usage: ping [server]\n");
    } else if (netAddress_t server; NET_ParseAddress(Cmd_Arg(1), server)) {
        // Removes the old time from the lists before the new request goes out; the null info
        // leaves names and counts alone.
        CL_UpdateServerEntries(server, nullptr, PING_IN_FLIGHT);
        sendPing(CL_TakePingSlot(server), server);
    }
}

static netTypeNumber_t netTypeOf(const netAddress_t& address)
{
    switch (address.addrType) {
    case ADDR_IP:
    case ADDR_BROADCAST: return NETTYPE_IP;
    case ADDR_IPX:
    case ADDR_BROADCAST_IPX: return NETTYPE_IPX;
    default: return NETTYPE_OTHER;
    }
}

static void finishPing(pingSlot_t& slot, const netAddress_t& from, const char* info)
{
    // One is added because 0 means unanswered: an answer within the same client time is stored as
    // 1.
    slot.result = Math_WrapAdd(waitedMsec(slot), 1);
    Com_DevPrint("ping time %dms from %s\n", slot.result, NET_AddressText(from).c_str());
    VK_strncpyz(slot.info, info);
    // Written after the copy, so the type follows from the sender's address whatever the server
    // claimed, and before the update below, which reads it.
    Info_SetValueForKey(slot.info, "nettype", Com_Fmt("%d", netTypeOf(from)));
    CL_UpdateServerEntries(from, slot.info, slot.result);
}

void CL_HandleInfoResponse(const netAddress_t& from, msg_t& msg)
{
    const char* const info = MSG_ReadText(msg);
    // An answer with another protocol leaves its slot waiting, so that ping ends by timeout.
    if (VK_atoi(Info_ValueForKey(info, "protocol")) != PROTOCOL_VERSION)
        Com_DevPrint("Different protocol info packet: %s\n", info);
    else if (pingSlot_t* slot = waitingSlotFor(from))
        finishPing(*slot, from, info);
    else if (browser.pingSource == SOURCE_LOCAL)
        CL_AddLocalServer(from, msg);
}
