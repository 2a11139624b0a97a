// The Windows and the Linux program in one game: a server with bots, and a client of the other build that reaches it
// through a relay that loses and reorders datagrams, fetches a pack that it lacks, and records a demo, which the
// server's build then plays.
#include "tests/support/loopback_socket.h"
#include "tests/support/scripted/network.h"
#include "tests/system/desktop.h"
#include "tests/system/sample_root.h"
#include "tools/pack/pack_writer.h"

#include <gmock/gmock.h>

#include <atomic>
#include <random>
#include <thread>

using testing::HasSubstr;
using testing::Not;

namespace {

// Stands on 127.0.0.1 between one client and a server. It loses a fifth of the datagrams each way, and holds back a
// fifth of the rest until the next one has passed, or until a short while has gone by without one.
class lossyRelay_t {
public:
    lossyRelay_t(int server, uint32_t seed) : serverPort(server), random(seed)
    {
        thread = std::jthread([this](std::stop_token stop) { run(stop); });
    }

    int port() const { return socket.port(); }

    std::atomic<int> lost = 0, reordered = 0;

private:
    struct held_t {
        bytes_t bytes;
        int toPort;
        std::chrono::steady_clock::time_point since;
    };

    void run(const std::stop_token& stop)
    {
        constexpr auto LONGEST_HOLD = std::chrono::milliseconds(40);
        std::bernoulli_distribution happens(0.2);
        std::optional<held_t> held[2]; // towards the server, and towards the client
        while (!stop.stop_requested()) {
            const auto now = std::chrono::steady_clock::now();
            for (std::optional<held_t>& waiting : held) {
                if (waiting && now - waiting->since > LONGEST_HOLD)
                    release(waiting);
            }

            const std::optional<bytes_t> packet = socket.receive(5);
            if (!packet)
                continue;
            const bool toClient = socket.lastSenderPort == serverPort;
            if (!toClient)
                clientPort = socket.lastSenderPort;
            const int toPort = toClient ? clientPort : serverPort;
            std::optional<held_t>& waiting = held[toClient];
            if (toPort == 0 || happens(random)) {
                ++lost;
            } else if (!waiting && happens(random)) {
                waiting = held_t{*packet, toPort, now};
            } else {
                socket.send(*packet, toPort);
                if (waiting) {
                    release(waiting);
                    ++reordered;
                }
            }
        }
    }

    void release(std::optional<held_t>& waiting)
    {
        socket.send(waiting->bytes, waiting->toPort);
        waiting.reset();
    }

    loopbackSocket_t socket;
    const int serverPort;
    int clientPort = 0;
    std::mt19937 random;
    std::jthread thread; // last, so that it stops before the rest goes
};

// The bots' answers to a greeting, which only the server reads. The pack's name comes after pak0's, so that its file
// is the one read, which makes the pack one that clients need. The filler makes the download take many blocks.
bytes_t voicesPack()
{
    std::mt19937 random(7);
    bytes_t filler(12000);
    for (uint8_t& byte : filler)
        byte = static_cast<uint8_t>(random());
    return packWriter_t()
        .add("botfiles/rchat.c", R"(["hello", "hi"] = 2
{
	"Well met, I am ", 0, ".";
	"Good evening, I am ", 0, ".";
})")
        .add("botfiles/filler.dat", filler)
        .build();
}

words_t settings(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    words_t words;
    for (const auto& [name, value] : pairs)
        words.insert(words.end(), {"+set", name, value});
    return words;
}

words_t join(std::initializer_list<words_t> parts)
{
    words_t words;
    for (const words_t& part : parts)
        words.insert(words.end(), part.begin(), part.end());
    return words;
}

// The whole of the first line that ends with the text, which is there.
std::string lineWith(const std::string& log, const std::string& ending)
{
    const size_t end = log.find(ending) + ending.size();
    const size_t start = log.rfind('\n', end - ending.size()) + 1;
    return log.substr(start, end - start);
}

// The client works through the stages that autoexec.cfg names, one at a time, as the test sets them.
void enterStage(const gameRoot_t& root, const std::string& stage)
{
    root.putFile("next", "vstr " + stage + "; set " + stage + " \"\"; wait 10; exec repeat\n");
    std::filesystem::rename(root.path() / "next", root.path() / "basevk/repeat.cfg");
}

} // namespace

class WineMixedBuilds : public testing::TestWithParam<build_t> {};

INSTANTIATE_TEST_SUITE_P(, WineMixedBuilds, testing::Values(build_t::windows, build_t::native), [](const auto& run) {
    return run.param == build_t::windows ? "WindowsServerLinuxClient" : "LinuxServerWindowsClient";
});

TEST_P(WineMixedBuilds, PlayWithBotsThroughALossyRelayFetchAPackAndSwapADemo)
{
    const build_t serverBuild = GetParam();
    const build_t clientBuild = serverBuild == build_t::windows ? build_t::native : build_t::windows;
    const desktop_t desktop;
    const words_t silent = {"+set", "s_initsound", "0"};

    const sampleRoot_t serverRoot;
    const bytes_t voices = voicesPack();
    serverRoot.putFile("basevk/voices.pk3", voices);
    const int serverPort = loopbackSocket_t().port();
    // The greeting may follow the client's report of its packs within the second that flood protection asks for.
    program_t server(serverRoot,
                     join({settings({{"dedicated", "1"},
                                     {"net_port", std::to_string(serverPort)},
                                     {"sv_allowDownload", "1"},
                                     {"sv_noReferencedPaks", "0"},
                                     {"sv_floodProtect", "0"},
                                     {"rconPassword", "word"}}),
                           {"+map", "sample", "+addbot", "Ann", "+addbot", "Bob"}}),
                     desktop.environment(), serverBuild);
    ASSERT_TRUE(server.logs("Bob entered the game")) << server.log() << server.errors();

    lossyRelay_t relay(serverPort, 13);
    const sampleRoot_t clientRoot;
    clientRoot.putFile("basevk/autoexec.cfg", R"(
        set record "record crossing; wait 100; say hello"
        set stop "wait 100; stoprecord; quit")");
    clientRoot.putFile("basevk/repeat.cfg", "wait 10; exec repeat\n");
    program_t client(clientRoot,
                     join({settings({{"cl_allowDownload", "1"},
                                     {"rate", "25000"},
                                     {"net_port", std::to_string(loopbackSocket_t().port())}}),
                           silent,
                           {"+connect", "127.0.0.1:" + std::to_string(relay.port()), "+exec", "repeat"}}),
                     desktop.environment(), clientBuild);
    ASSERT_TRUE(client.logs("UnnamedPlayer entered the game")) << client.log() << client.errors() << server.log();
    EXPECT_EQ(toBytes(clientRoot.fileText("basevk/voices.pk3")), voices);

    // Each bot answers with one of the pack's lines, and the demo has to bring back the same.
    enterStage(clientRoot, "record");
    ASSERT_TRUE(client.logs("recording to demos/crossing.")) << client.log();
    std::vector<std::string> answers;
    for (const std::string bot : {"Ann", "Bob"}) {
        const std::string ending = ", I am " + bot + ".\n";
        ASSERT_TRUE(client.logs(ending)) << client.log() << server.log();
        answers.push_back(lineWith(client.log(), ending));
        EXPECT_THAT(answers.back(), testing::MatchesRegex(bot + ": (Well met|Good evening), I am " + bot + "\\.\n"));
    }
    enterStage(clientRoot, "stop");
    EXPECT_EQ(client.exitCode(), 0) << client.log();
    EXPECT_THAT(client.log(), Not(testing::ContainsRegex("ERROR|Error")));
    EXPECT_GT(relay.lost, 0);
    EXPECT_GT(relay.reordered, 0);

    loopbackSocket_t().send(oobPacket("rcon word quit"), serverPort);
    EXPECT_EQ(server.exitCode(), 0) << server.log();
    EXPECT_THAT(server.log(), Not(testing::ContainsRegex("ERROR|Error")));

    // The server's build plays the demo to its end, and then goes on to the next command.
    std::filesystem::copy(clientRoot.path() / "basevk/demos", serverRoot.path() / "basevk/demos");
    program_t player(serverRoot, join({silent, {"+set", "nextdemo", "quit", "+demo", "crossing"}}),
                     desktop.environment(), serverBuild);
    EXPECT_EQ(player.exitCode(), 0) << player.log() << player.errors();
    const std::string played = player.log();
    EXPECT_THAT(played, HasSubstr("Drawing maps/sample.bsp"));
    for (const std::string& answer : answers)
        EXPECT_THAT(played, HasSubstr(answer));
    EXPECT_THAT(played, Not(testing::ContainsRegex("ERROR|Error|truncated")));
}
