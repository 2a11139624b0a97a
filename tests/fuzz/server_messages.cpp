// No run of messages from a server gets further than a drop error, or leaves anything on the disk but packs.
// An input is a series of messages, each behind its length in 16 bits.
#include "client/connection/server_message.h"
#include "tests/fuzz/client_session.h"

// Feeds a series of server messages to a client that is set up as just connected, running a client
// frame after each one. Afterwards the connection is closed and the disk is searched for files
// that should not be there. Packs that were added are deleted, so that one input's download cannot
// change the next.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedClient(engine, "+set cl_allowDownload 1");
    const std::string announcement =
        "\\fs_game\\mod\\sv_referencedPakNames\\mod/a\\sv_referencedPaks\\" + std::to_string(samplePack().checksum());
    std::vector<bytes_t> seeds;
    // One seed announces no mod, the other a mod whose pack carries the sample pack's checksum.
    for (const std::string& systemInfo : {std::string(), announcement}) {
        bytes_t& seed = seeds.emplace_back();
        for (const bytes_t& message : sampleServerMessages(systemInfo)) {
            appendRecord(seed, static_cast<uint16_t>(message.size()));
            appendBytes(seed, message);
        }
    }
    return seeds;
}

static void checkAndClearDisk(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> added;
    for (const auto& directory : std::filesystem::directory_iterator(root)) {
        if (directory.path().filename() == "corpus")
            continue;
        for (const auto& file : std::filesystem::directory_iterator(directory)) {
            const std::filesystem::path name = file.path().filename();
            if (name.extension() != ".pk3" && name != "default.cfg" && name != "vkconfig.cfg")
                throw std::logic_error("the server has written " + file.path().string());
            // Deleted only after the search, because changing a directory while iterating over it
            // gives unspecified results.
            if (name.extension() == ".pk3" && name != "pak0.pk3")
                added.push_back(file);
        }
    }
    for (const auto& pack : added)
        std::filesystem::remove(pack);
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    Netchan_Open(SIDE_CLIENT, conn.channel, ipAddress(scriptedServer_t::ADDRESS), 0);
    cls.state = CONN_CONNECTED;
    runAsFrame([&] {
        // Stops early once a message has taken the client below the connected state.
        for (byteReader_t reader(input); reader.remaining() > 0 && cls.state >= CONN_CONNECTED;) {
            // The remainder keeps the length below MAX_MESSAGE_BYTES, whatever the 16 bits say.
            testMessage_t msg(reader.readBytes(reader.read<uint16_t>() % MAX_MESSAGE_BYTES));
            conn.lastMessageNum++;
            CL_ParseServerMessage(msg);
            CL_RunFrame(50);
        }
    });
    CL_CloseConnection(true);
    checkAndClearDisk(engine.root());
}

FUZZ_TARGET(server_messages, setUp, run);
