// The four lists of servers, as the user interface reads and edits them. Any source and any entry number is safe.
// An entry is any slot within its list's capacity, whether it is counted or not.
#pragma once

#include "network/address.h"

enum serverSource_t : int { SOURCE_LOCAL, SOURCE_SECOND_MASTER, SOURCE_FIRST_MASTER, SOURCE_FAVORITES, SOURCE_COUNT };

enum serverSortKey_t : int { SORT_BY_HOST, SORT_BY_MAP, SORT_BY_CLIENTS, SORT_BY_GAME_TYPE, SORT_BY_PING };

constexpr int32_t PING_UNMEASURED = -1;
constexpr int32_t PING_IN_FLIGHT = 0;

// Also the layout of the cache file.
struct serverListEntry_t {
    netAddress_t address;
    char hostName[32], mapName[32], game[32];
    int32_t netType, gameType;
    int32_t clients, maxClients;
    int32_t minPing, maxPing;
    int32_t ping;    // in milliseconds
    int32_t visible; // the module's filter; only these are pinged
    int32_t punkbuster;
};
static_assert(sizeof(serverListEntry_t) == 152 && offsetof(serverListEntry_t, ping) == 140);

// -1 while the master has not answered.
int LAN_ServerCount(int source);

void LAN_ServerAddressString(int source, int index, std::span<char> dest);
void LAN_ServerInfoString(int source, int index, std::span<char> dest);
int LAN_ServerPing(int source, int index);
void LAN_ClearPings(int source);

// The index -1 sets them all.
void LAN_SetVisibility(int source, int index, int visible);
int LAN_IsVisible(int source, int index);

// 1 when added, 0 when it is listed already, -1 when it cannot be.
int LAN_AddEntry(int source, const char* name, const char* address);
void LAN_RemoveEntry(int source, const char* address);

// -1, 0 or 1.
int LAN_CompareEntries(int source, int sortKey, bool reverse, int first, int second);

// All lists but the local one.
void LAN_ReadServerCache();
void LAN_WriteServerCache();
