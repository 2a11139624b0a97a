// No packet harms a client that waits for every kind of answer. An input is the state of the connection, and then a
// packet from the one host that it has asked for everything.
#include "client/browser/browser.h"
#include "client/browser/pings.h"
#include "client/browser/server_lists.h"
#include "client/browser/status.h"
#include "tests/fuzz/client_session.h"

constexpr char HOST[] = "10.0.0.9:27950";

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedClient(engine, "+set cl_master 10.0.0.9");
    const char* const texts[] = {
        "challengeResponse 5",
        "connectResponse",
        "disconnect",
        "echo x",
        "print\nx",
        "motd \\challenge\\1\\motd\\x",
        "infoResponse\n\\protocol\\68\\hostname\\x\\clients\\1",
        "statusResponse\n\\a\\b\n1 2 \"x\"\n",
        "getserversResponse\\abcdef\\ghijkl\\EOT",
    };
    std::vector<bytes_t> seeds = {{CONN_CONNECTED, 1, 0, 0, 0, 0xAA, 0xAA},
                                  {CONN_CONNECTED, 1, 0, 0, 0x80, 0, 0, 1, 0, 0}};
    for (const char* text : texts) {
        for (const uint8_t state : bytes_t{CONN_CHALLENGING, CONN_CONNECTING, CONN_CONNECTED})
            appendBytes(seeds.emplace_back(1, state), oobPacket(text));
    }
    return seeds;
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    if (input.empty() || input.size() > MAX_MESSAGE_BYTES)
        return;
    const netAddress_t host = conn.hostAddress = cls.motdAddress = ipAddress(HOST);
    cls.state = std::clamp(static_cast<clConnectionState_t>(input[0] % 8), CONN_CHALLENGING, CONN_CONNECTED);
    if (cls.state == CONN_CONNECTED)
        Netchan_Open(SIDE_CLIENT, conn.channel, host, 0);
    for (const char* command : {"globalservers 1 68", "ping 10.0.0.9:27950", "serverstatus 10.0.0.9:27950"})
        Cmd_RunLine(command);

    // The second finds nobody waiting, and is taken for the answer to a broadcast.
    runAsFrame([&] {
        for (int copy = 0; copy < 2; copy++) {
            testMessage_t msg(input.subspan(1), MAX_MESSAGE_BYTES);
            CL_HandlePacket(host, msg);
            CL_PingVisibleServers(SOURCE_LOCAL);
        }
    });
    char text[BIG_STRING_CHARS];
    CL_QueryServerStatus(HOST, text);
    LAN_ServerInfoString(SOURCE_LOCAL, 0, text);
    CL_CloseConnection(true);
    CL_ClearBrowser();
}

FUZZ_TARGET(client_packets, setUp, run);
