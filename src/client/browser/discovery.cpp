// Finding servers: by broadcast on the local network, and by asking a master. A master answers with
// "getserversResponse", then a backslash and a listedAddress_t for each server, then a backslash and "EOT".
#include "client/browser/browser.h"
#include "client/browser/state.h"
#include "client/cvars.h"
#include "core/print.h"
#include "network/packet.h"
#include "network/protocol.h"

#include <algorithm>

constexpr int SCANNED_PORTS = 4;
// Addresses beyond this number in a single packet are not read.
constexpr size_t MAX_ADDRESSES_IN_REPLY = 256;

void CL_LocalServersCommand()
{
    Com_Print("Scanning for servers on the local network...\n");
    browser.counts[SOURCE_LOCAL] = 0;
    // This source is what lets CL_HandleInfoResponse pass an answer that no ping is waiting for to
    // CL_AddLocalServer.
    browser.pingSource = SOURCE_LOCAL;
    // Clears every slot but keeps its visible flag, which decides whether startPings will measure
    // the server found there.
    for (serverListEntry_t& entry : browser.localServers)
        entry = {.visible = entry.visible};

    // Twice, in case one is lost.
    for (int request = 0; request < 2 * SCANNED_PORTS; request++) {
        for (const netAddressType_t type : {ADDR_BROADCAST, ADDR_BROADCAST_IPX}) {
            netAddress_t everyone{.addrType = type};
            // Requests 0 to 7 give the port offsets 0, 1, 2, 3, 0, 1, 2, 3, so the repeat of a
            // port comes after all the others have been tried.
            everyone.setPort(PORT_SERVER + request % SCANNED_PORTS);
            NET_SendOOBText(SIDE_CLIENT, everyone, "%s", INFO_REQUEST);
        }
    }
}

void CL_AddLocalServer(const netAddress_t& from, msg_t& msg)
{
    // The scan asks each port twice, so a second answer from the same server is normal.
    if (LAN_FindEntry(SOURCE_LOCAL, from))
        return;
    serverListEntry_t* const entry = LAN_AppendEntry(SOURCE_LOCAL);
    if (!entry) {
        Com_DevPrint("MAX_OTHER_SERVERS hit, dropping infoResponse\n");
        return;
    }
    LAN_ResetEntry(*entry, from);
    entry->netType = from.addrType;
    entry->punkbuster = 0;

    // The caller has already read the info string, so this reads the text that follows it. A line
    // end is added only if the remark has none.
    if (const std::string_view remark = MSG_ReadText(msg); !remark.empty())
        Com_Print("%s: %s%s", NET_AddressText(from).c_str(), remark.data(), remark.ends_with('\n') ? "" : "\n");
}

static serverSource_t masterSource()
{
    // Any number but 1 means the first master.
    return browser.masterNumber == 1 ? SOURCE_SECOND_MASTER : SOURCE_FIRST_MASTER;
}

void CL_GlobalServersCommand()
{
    if (Cmd_ArgCount() < 3) {
        Com_Print("usage: globalservers <master# 0-1> <protocol> [keywords]\n");
        return;
    }
    Com_Print("Requesting servers from the master...\n");

    netAddress_t master;
    // An empty or unresolvable cl_master ends the command before any browser state changes, so the
    // lists from an earlier request stay.
    if (const char* host = clientCvars.master->string; !*host || !NET_ParseAddress(host, master)) {
        Com_Print("Couldn't resolve cl_master \"%s\"\n", host);
        return;
    }
    // Only the address bytes are kept; the port is PORT_MASTER even if the text named another.
    browser.masterAddress = NET_IpAddress(master.ipBytes, PORT_MASTER);
    // Must be stored before masterSource is called below, since that reads it.
    browser.masterNumber = VK_atoi(Cmd_Arg(1));
    browser.pingSource = masterSource();
    // A negative count means that no packet of the answer has come yet. CL_ServersResponsePacket
    // resets it on the first one.
    browser.counts[masterSource()] = -1;
    NET_SendOOBText(SIDE_SERVER, browser.masterAddress, "getservers %s%s", Cmd_JoinArgsFrom(2),
                    Cvar_ValueOf("fs_restrict") != 0 ? " demo" : "");
}

static std::span<const listedAddress_t> parseAddresses(byteSpan_t packet, std::span<listedAddress_t> room)
{
    std::string_view rest(reinterpret_cast<const char*>(packet.data()), packet.size());
    // Skips the word before the first backslash. Without a backslash, find returns npos, and the
    // minimum leaves an empty rest instead of going past the end.
    rest.remove_prefix(std::min(rest.find('\\'), rest.size()));

    constexpr size_t ITEM_BYTES = 1 + sizeof(listedAddress_t);
    size_t count = 0;
    // An address counts only if a backslash follows it, so one cut off at the packet's end is
    // dropped. Stepping by a fixed size also means that a backslash byte inside an address does
    // not split it.
    while (count < room.size() && rest.size() > ITEM_BYTES && rest[ITEM_BYTES] == '\\') {
        listedAddress_t& listed = room[count];
        std::memcpy(&listed, rest.data() + 1, sizeof listed);
        Com_DevPrint("server: %d ip: %d.%d.%d.%d:%d\n", static_cast<int>(count++), listed.ip[0], listed.ip[1],
                     listed.ip[2], listed.ip[3], Com_Swap16(listed.netPort));
        rest.remove_prefix(ITEM_BYTES);
        if (rest.starts_with("\\EOT"))
            break;
    }
    return room.first(count);
}

void CL_ServersResponsePacket(const netAddress_t& from, msg_t& msg)
{
    // The list is taken only from the address that was asked last.
    if (!NET_CompareAdr(from, browser.masterAddress)) {
        Com_DevPrint("%s is not the master that was asked\n", NET_AddressText(from).c_str());
        return;
    }
    Com_Print("CL_ServersResponsePacket\n");

    const serverSource_t source = masterSource();
    const bool hasSpares = source == SOURCE_FIRST_MASTER;
    // Only the first packet after a request empties the list; later ones add to it, so an answer
    // may span several packets.
    if (browser.counts[source] < 0) {
        browser.counts[source] = 0;
        if (hasSpares)
            browser.spareCount = 0;
    }

    listedAddress_t room[MAX_ADDRESSES_IN_REPLY];
    const auto addresses = parseAddresses(MSG_Contents(msg), room);
    for (const listedAddress_t& listed : addresses) {
        // When the first master's list is full, further addresses are kept as spares, from which
        // startPings can refill entries. Once the spares are full too, or for the second master,
        // they are dropped.
        if (serverListEntry_t* entry = LAN_AppendEntry(source))
            LAN_ResetEntry(*entry, LAN_AddressOf(listed));
        else if (hasSpares && browser.spareCount < MAX_GLOBAL_SERVERS)
            browser.spareAddresses[browser.spareCount++] = listed;
    }
    Com_Print("%d servers parsed (total %d)\n", static_cast<int>(addresses.size()),
              browser.counts[source] + (hasSpares ? browser.spareCount : 0));
}
