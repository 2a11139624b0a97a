// No cache file harms the browser. An input is the file's header, and then bytes for the end of its last list.
#include "client/browser/browser.h"
#include "client/browser/pings.h"
#include "client/browser/server_lists.h"
#include "tests/fuzz/client_session.h"

// Loads each input as the saved server cache, then counts, prints, compares, pings, removes and
// adds entries in every source. The file has a fixed size, so a short input is padded in the
// middle, which lets a few bytes reach both the header and the end of the last list.
constexpr size_t HEADER_BYTES = 16, FILE_BYTES = 661520;

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedClient(engine);
    bytes_t seed;
    appendRecord(seed, std::array<int32_t, 4>{1, 2, 128, FILE_BYTES - HEADER_BYTES});
    appendRecord(seed,
                 serverListEntry_t{.address = ipAddress("10.0.0.2:1"), .hostName = "host", .ping = -1, .visible = 1});
    return {seed};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    bytes_t file(input.begin(), input.end());
    // An input of 20 bytes gets 661500 zeros between its first 16 bytes and its last 4. Shorter
    // than a header or already full size, it is saved as it is.
    if (file.size() >= HEADER_BYTES && file.size() < FILE_BYTES)
        file.insert(file.begin() + HEADER_BYTES, FILE_BYTES - file.size(), 0);
    saveFile(engine.root() / "servercache.dat", file);

    LAN_ReadServerCache();
    for (int source = 0; source < SOURCE_COUNT; source++) {
        // An empty list gives -1 here, so the calls below also get indices under zero.
        const int last = LAN_ServerCount(source) - 1;
        char text[MAX_STRING_CHARS];
        LAN_ServerInfoString(source, last, text);
        LAN_CompareEntries(source, SORT_BY_HOST, false, last, last - 1);
        CL_PingVisibleServers(source);
        LAN_RemoveEntry(source, "10.0.0.2:1");
        LAN_AddEntry(source, "new", "10.0.0.3");
    }
    CL_ClearBrowser();
}

FUZZ_TARGET(server_cache, setUp, run);
