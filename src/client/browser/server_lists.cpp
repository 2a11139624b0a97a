/*
 * Keeps the four server lists in fixed arrays of the shared browser state and answers the user
 * interface's questions about them by source and index. LAN_Slots turns a source into its whole
 * array and LAN_Entries into the counted front of it, and the lookups start from these two.
 * Reading by index reaches as far as the array's capacity, while finding, adding and removing go
 * by the count, which may be -1 and is then taken as 0.
 */
#include "client/browser/server_lists.h"

#include "client/browser/browser.h"
#include "client/browser/state.h"
#include "client/state.h"

#include <algorithm>

constexpr int ALL_ENTRIES = -1;

void CL_ClearBrowser()
{
    CL_ClearBlock(browser);
}

std::span<serverListEntry_t> LAN_Slots(int source)
{
    switch (source) {
    case SOURCE_LOCAL: return browser.localServers;
    case SOURCE_SECOND_MASTER: return browser.secondMasterServers;
    case SOURCE_FIRST_MASTER: return browser.firstMasterServers;
    case SOURCE_FAVORITES: return browser.favoriteServers;
    default: return {};
    }
}

int LAN_ServerCount(int source)
{
    // The test for an empty span comes first because it keeps an unknown source from indexing
    // counts.
    return LAN_Slots(source).empty() ? 0 : browser.counts[source];
}

std::span<serverListEntry_t> LAN_Entries(int source)
{
    // A count of -1 cast to size_t would be a huge length, so it is raised to 0 before the cast.
    return LAN_Slots(source).first(static_cast<size_t>(std::max(LAN_ServerCount(source), 0)));
}

serverListEntry_t* LAN_AppendEntry(int source)
{
    const std::span<serverListEntry_t> slots = LAN_Slots(source);
    const int count = std::max(LAN_ServerCount(source), 0);
    // For an unknown source both sides are 0, so null is returned before counts is indexed.
    if (count >= std::ssize(slots))
        return nullptr;
    browser.counts[source] = count + 1;
    return &slots[count];
}

serverListEntry_t* LAN_FindEntry(int source, const netAddress_t& address)
{
    for (serverListEntry_t& entry : LAN_Entries(source)) {
        if (NET_CompareAdr(entry.address, address))
            return &entry;
    }
    return nullptr;
}

void LAN_ResetEntry(serverListEntry_t& entry, const netAddress_t& address)
{
    // The right side is built in full before it is assigned, so visible and punkbuster are read
    // from the old entry; the fields not named here become zero.
    entry = {.address = address, .ping = PING_UNMEASURED, .visible = entry.visible, .punkbuster = entry.punkbuster};
}

static serverListEntry_t* entryAt(int source, int index)
{
    const auto slots = LAN_Slots(source);
    return index >= 0 && index < std::ssize(slots) ? &slots[static_cast<size_t>(index)] : nullptr;
}

void LAN_ServerAddressString(int source, int index, std::span<char> dest)
{
    const serverListEntry_t* const entry = entryAt(source, index);
    VK_strncpyz(dest, entry ? NET_AddressText(entry->address).c_str() : "");
}

void LAN_ServerInfoString(int source, int index, std::span<char> dest)
{
    char info[MAX_INFO_STRING] = "";
    const auto addNumber = [&](const char* key, int32_t value) {
        Info_SetValueForKey(info, key, Com_Fmt("%i", value));
    };
    if (const serverListEntry_t* entry = entryAt(source, index)) {
        Info_SetValueForKey(info, "hostname", entry->hostName);
        Info_SetValueForKey(info, "mapname", entry->mapName);
        addNumber("clients", entry->clients);
        addNumber("sv_maxclients", entry->maxClients);
        addNumber("ping", entry->ping);
        addNumber("minping", entry->minPing);
        addNumber("maxping", entry->maxPing);
        Info_SetValueForKey(info, "game", entry->game);
        addNumber("gametype", entry->gameType);
        addNumber("nettype", entry->netType);
        Info_SetValueForKey(info, "addr", NET_AddressText(entry->address).view());
        addNumber("punkbuster", entry->punkbuster);
    }
    VK_strncpyz(dest, info);
}

int LAN_ServerPing(int source, int index)
{
    const serverListEntry_t* const entry = entryAt(source, index);
    return entry ? entry->ping : PING_UNMEASURED;
}

void LAN_ClearPings(int source)
{
    for (serverListEntry_t& entry : LAN_Slots(source))
        entry.ping = PING_UNMEASURED;
}

void LAN_SetVisibility(int source, int index, int visible)
{
    if (index == ALL_ENTRIES) {
        for (serverListEntry_t& entry : LAN_Slots(source))
            entry.visible = visible;
    } else if (serverListEntry_t* entry = entryAt(source, index)) {
        entry->visible = visible;
    }
}

int LAN_IsVisible(int source, int index)
{
    const serverListEntry_t* const entry = entryAt(source, index);
    return entry ? entry->visible : 0;
}

int LAN_AddEntry(int source, const char* name, const char* address)
{
    netAddress_t parsed;
    // Both spans are empty for an unknown source, so it gets -1 just as a full list does, and
    // LAN_AppendEntry below cannot return null. A full list gives -1 even for an address that it
    // already holds.
    if (LAN_Entries(source).size() == LAN_Slots(source).size() || !NET_ParseAddress(address, parsed))
        return -1;
    if (LAN_FindEntry(source, parsed))
        return 0;

    serverListEntry_t& entry = *LAN_AppendEntry(source);
    entry.address = parsed;
    VK_strncpyz(entry.hostName, name);
    entry.visible = 1;
    return 1;
}

void LAN_RemoveEntry(int source, const char* address)
{
    netAddress_t parsed;
    if (serverListEntry_t* entry = NET_ParseAddress(address, parsed) ? LAN_FindEntry(source, parsed) : nullptr) {
        // Closes the gap by moving the later entries down one, which must happen before the count
        // drops, as LAN_Entries ends at the count. With 5 entries and index 1 removed, 2 to 4 move
        // to 1 to 3 and the count becomes 4.
        std::copy(entry + 1, std::to_address(LAN_Entries(source).end()), entry);
        browser.counts[source]--;
    }
}

static int compareEntries(const serverListEntry_t& a, const serverListEntry_t& b, int sortKey)
{
    // Comparing instead of subtracting cannot overflow: 3 against 7 gives 0 - 1 = -1.
    const auto compare = [](int32_t x, int32_t y) { return (x > y) - (x < y); };
    switch (sortKey) {
    case SORT_BY_HOST: return VK_strcmpi(a.hostName, b.hostName);
    case SORT_BY_MAP: return VK_strcmpi(a.mapName, b.mapName);
    case SORT_BY_CLIENTS: return compare(a.clients, b.clients);
    case SORT_BY_GAME_TYPE: return compare(a.gameType, b.gameType);
    case SORT_BY_PING: return compare(a.ping, b.ping);
    default: return 0;
    }
}

int LAN_CompareEntries(int source, int sortKey, bool reverse, int first, int second)
{
    const serverListEntry_t *a = entryAt(source, first), *b = entryAt(source, second);
    // An index outside the list's capacity makes the two compare as equal, as does an unknown sort
    // key.
    const int order = a && b ? compareEntries(*a, *b, sortKey) : 0;
    return reverse ? -order : order;
}
