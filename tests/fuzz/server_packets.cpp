// Whatever strangers and a connected client send, before or behind the scrambling, the map goes on.
// An input is a run of steps: a kind, a 16-bit length and that many bytes.
#include "tests/fuzz/fuzz.h"
#include "tests/server/test_server.h"

// Plays an input as steps against one server that is started in setUp() and kept for every input.
// run() replaces the clients, brings a new one as far as loading and then silences it, so that
// from there the steps decide what it sends. takeStep() carries out each step, and at the end the
// server must still be running and have clients. The values are the kind bytes of the input, so
// reordering them changes the meaning of stored inputs.
enum stepKind_t : uint8_t {
    FROM_STRANGER,
    FROM_CLIENT,  // any datagram from its address
    MESSAGE_BODY, // coded and scrambled as it should be
    COMMAND,
    FALSE_HEAD,
    ENTER,
    FRAMES,
    // The count of the kinds above, used as the divisor in run().
    STEP_KINDS,
};

static testServer_t* server;

// Writes the seeds in the layout that run() reads: kind, 16-bit length, bytes.
static bytes_t steps(std::initializer_list<std::pair<stepKind_t, bytes_t>> list)
{
    bytes_t input;
    for (const auto& [kind, bytes] : list) {
        input.push_back(kind);
        appendRecord(input, static_cast<uint16_t>(bytes.size()));
        appendBytes(input, bytes);
    }
    return input;
}

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    server = new testServer_t(engine, "+set sv_pure 1 +set sv_allowDownload 1 +set sv_reconnectlimit 0 "
                                      "+set sv_floodProtect 0 +set probe_filler 12");
    scriptedNetwork.peersAreLocal = true;
    server->addBot();
    return {
        steps({{FROM_STRANGER, oobPacket("getstatus 1")},
               {FROM_STRANGER, oobPacket("getinfo")},
               {FROM_STRANGER, oobPacket("rcon a b")}}),
        steps({{FROM_CLIENT, oobPacket("connect \x20\x01\xFF\x33")},
               {FROM_STRANGER, oobPacket("CONNECT \\protocol\\68\\challenge\\1")}}),
        steps({{FROM_CLIENT, {99, 0, 0, 0x80, 0x92, 0x10, 0, 0, 2, 0, 1, 2}},
               {FALSE_HEAD, bytes_t(12, 1)},
               {FRAMES, {}}}),
        steps({{COMMAND, toBytes("download basevk/extra.pk3")},
               {FRAMES, {}},
               {COMMAND, toBytes("nextdl 0")},
               {COMMAND, toBytes("donedl")},
               {COMMAND, toBytes("stopdl")}}),
        steps({{COMMAND, toBytes("userinfo \\name\\a\\ip\\b\\handicap\\0\\snaps\\1\\password\\c")},
               {COMMAND, toBytes("cp 99999 1 2 @ 3 4")}}),
        steps({{ENTER, {}},
               {MESSAGE_BODY, {clc_userMove, 2, 1, 2, 3, 4, 5, 6}},
               {COMMAND, toBytes("say hi")},
               {FRAMES, {}},
               {COMMAND, toBytes("vdr")}}),
    };
}

// The first three kinds send their own datagram and return. The others change the client or run
// frames, and then reach the send at the end, which puts the change on the wire.
static void takeStep(testClient_t& client, stepKind_t kind, byteSpan_t bytes)
{
    static const testPeer_t stranger("10.0.2.1:6000");
    switch (kind) {
    case FROM_STRANGER: return stranger.send(bytes);
    case FROM_CLIENT: return client.peer.send(bytes);
    case MESSAGE_BODY: return client.sendMessage([&](msg_t& msg) { MSG_WriteBytes(msg, bytes); });
    case COMMAND: client.command({bytes.begin(), bytes.end()}); break;
    case ENTER: client.enter(); break;
    case FALSE_HEAD:
        // Flips bits in the three words in turn, four bytes each, so 12 bytes cover them all. Zero
        // bytes leave a word correct, which lets an input falsify just one of them.
        for (byteReader_t reader(bytes);
             int32_t * word : {&client.serverId, &client.lastMessage, &client.lastServerCommand})
            *word ^= reader.read<int32_t>();
        break;
    // FRAMES is the only kind that gets here, since the remainder in run() never yields
    // STEP_KINDS.
    default: server->frames(2);
    }
    client.send();
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    static const probePacks_t packs;
    server->clients.clear();
    testClient_t& client = server->addClient("10.0.1.1:5000");
    // Entering the game is left to the ENTER step, so that the steps before it meet a client that
    // is still loading.
    client.entersByItself = false;
    client.packReport = [](int32_t feed) { return packs.report(feed); };
    server->framesUntil([&] { return client.phase == scriptedClient_t::LOADING; });
    client.silent = true;

    byteReader_t reader(input);
    // The limit of 100 bounds the time that one input can take.
    for (int step = 0; step < 100 && reader.remaining() > 0; step++) {
        // Any byte names a kind: 9 becomes 2, MESSAGE_BODY.
        const auto kind = static_cast<stepKind_t>(reader.read<uint8_t>() % STEP_KINDS);
        const size_t length = reader.read<uint16_t>();
        // A length beyond the end is cut to what remains: 65535 with 10 bytes left reads 10.
        takeStep(client, kind, reader.readBytes(static_cast<int64_t>(std::min(length, reader.remaining()))));
    }
    server->frames(2);
    if (!sv_running->integer || svs.clients.empty())
        std::abort();
}

FUZZ_TARGET(server_packets, setUp, run);
