// The browser's lists and its requests in flight. It begins as all zeros, and is private to this folder.
#pragma once

#include "client/browser/server_lists.h"
#include "core/info.h"
#include "core/limits.h"
#include "network/message.h"

constexpr int MAX_GLOBAL_SERVERS = 4096;
constexpr int MAX_OTHER_SERVERS = 128;
constexpr int MAX_PING_SLOTS = 32;
constexpr int MAX_STATUS_SLOTS = 16;

// What a server is asked in order to measure it or to find it.
constexpr char INFO_REQUEST[] = "getinfo xxx";

// As a master sends it.
struct listedAddress_t {
    ipBytes_t ip;
    uint16_t netPort; // in network byte order
};
static_assert(sizeof(listedAddress_t) == 6);

struct pingSlot_t {
    netAddress_t address;
    int32_t startTime; // on clientTime
    int32_t result;    // in milliseconds; 0 while waiting
    char info[MAX_INFO_STRING];

    bool inUse() const { return address.netPort != 0; }
};

// Times are on the engine clock.
struct statusSlot_t {
    char text[BIG_STRING_CHARS];
    netAddress_t address;
    int32_t startTime; // of the last reply
    int32_t sendTime;
    bool pending;  // the request is unanswered
    bool print;    // the reply is for the console
    bool reserved; // until the reply has been retrieved
};

struct browser_t {
    int32_t counts[SOURCE_COUNT]; // -1 while a master has not answered
    serverListEntry_t localServers[MAX_OTHER_SERVERS];
    serverListEntry_t secondMasterServers[MAX_OTHER_SERVERS];
    serverListEntry_t firstMasterServers[MAX_GLOBAL_SERVERS];
    serverListEntry_t favoriteServers[MAX_OTHER_SERVERS];

    // From the first master, for which its list had no room.
    listedAddress_t spareAddresses[MAX_GLOBAL_SERVERS];
    int32_t spareCount;

    int32_t pingSource;
    int32_t masterNumber;
    netAddress_t masterAddress; // the only one whose lists are taken

    pingSlot_t pingSlots[MAX_PING_SLOTS];
    statusSlot_t statusSlots[MAX_STATUS_SLOTS];
};

inline browser_t browser;

// Every slot of a list, and those that are counted. Both are empty for a number that names no list.
std::span<serverListEntry_t> LAN_Slots(int source);
std::span<serverListEntry_t> LAN_Entries(int source);

// Counts one more slot and returns it as it is; null when the list is full.
serverListEntry_t* LAN_AppendEntry(int source);

// Among the counted ones, or null.
serverListEntry_t* LAN_FindEntry(int source, const netAddress_t& address);

// Makes it a server of which only the address is known. The module's filter flag stays with the slot.
void LAN_ResetEntry(serverListEntry_t& entry, const netAddress_t& address);

// An answer to the broadcast of "localservers".
void CL_AddLocalServer(const netAddress_t& from, msg_t& msg);

constexpr netAddress_t LAN_AddressOf(const listedAddress_t& listed)
{
    return {.addrType = ADDR_IP, .ipBytes = listed.ip, .netPort = listed.netPort};
}
