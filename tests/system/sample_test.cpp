// The sample game, played in the finished program. The figures come from sample/content/courtyard.cpp and sounds.cpp.
#include "core/vec3.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/scripted/network.h"
#include "tests/system/desktop.h"
#include "tests/system/recording.h"
#include "tests/system/sample_root.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>

using testing::HasSubstr;
using testing::Not;

namespace {

struct position_t {
    int x, y, z, items; // the place in whole units
    bool isStanding;    // on the ground and still
};

} // namespace

// All that the command "positions" has said of a slot.
static std::vector<position_t> positionsOf(int slot, const std::string& log)
{
    std::vector<position_t> positions;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        position_t at;
        char motion[16];
        if (int whose; std::sscanf(line.c_str(), "player %d %*s at %d %d %d items %d %15s", &whose, &at.x, &at.y, &at.z,
                                   &at.items, motion) == 6 &&
                       whose == slot) {
            at.isStanding = std::string_view(motion) == "standing";
            positions.push_back(at);
        }
    }
    return positions;
}

// The amplitude of a pitch in the fiftieth of a second that has most of it.
static double loudest(const recording_t& recording, double hertz)
{
    const std::vector<float> wave = recording.leftChannel();
    const size_t window = recording.rate() / 50;
    const std::complex<double> turn = std::polar(1.0, 2 * std::numbers::pi * hertz / recording.rate());
    double peak = 0;
    for (size_t start = 0; start + window <= wave.size(); start += window) {
        std::complex<double> sum;
        for (size_t at = start; at < start + window; at++)
            sum = sum * turn + double{wave[at]};
        peak = std::max(peak, 2 * std::abs(sum) / static_cast<double>(window));
    }
    return peak;
}

// Red, green and blue, averaged over a small square of an 800 by 600 screenshot; y counts from the top.
static vec3f_t colorAt(const std::string& tga, int left, int top)
{
    constexpr int HEADER = 18, SIDE = 16;
    vec3f_t sum = {};
    for (int y = top; y < top + SIDE; y++) {
        for (int x = left; x < left + SIDE; x++) {
            for (int channel = 0; channel < 3; channel++)
                sum[channel] += static_cast<uint8_t>(tga.at(HEADER + ((599 - y) * 800 + x) * 3 + 2 - channel));
        }
    }
    return sum * (1.0f / (SIDE * SIDE));
}

static void expectTheCourtyard(const std::string& tga)
{
    const vec3f_t sky = colorAt(tga, 40, 100), bricks = colorAt(tga, 730, 290), paving = colorAt(tga, 600, 520);
    EXPECT_GT(sky.z, 180);
    EXPECT_GT(bricks.x, 40);
    EXPECT_GT(bricks.x, 1.3f * bricks.z);
    EXPECT_GT(paving.y, 40);
    EXPECT_NEAR(paving.x / paving.z, 1, 0.3);
}

class SampleGame : public testing::TestWithParam<bool> {};

TEST_P(SampleGame, IsEnteredFromTheMenuAndPlayedWithTheKeyboard)
{
    // A pure server has the client compile its modules.
    const bool interpreted = GetParam();
    const desktop_t desktop;
    const recording_t recording;
    const sampleRoot_t root;
    root.putFile("basevk/autoexec.cfg",
                 std::string("bind p positions; bind o \"screenshot view; wait 5; echo pictured\"\n") +
                     (interpreted ? "set sv_pure 0; set vm_game 1; set vm_cgame 1; set vm_ui 1\n" : ""));
    program_t game(root, {}, desktop.environment(recording.environment()));
    ASSERT_TRUE(game.logs("Showing the main menu")) << game.log() << game.errors();
    desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key Return");
    ASSERT_TRUE(game.logs("Drawing maps/sample.bsp")) << game.log() << game.errors();
    for (const std::string module : {"ui", "cgame", "vlgame"})
        EXPECT_EQ(game.log().find("VM file " + module + " compiled") == std::string::npos, interpreted) << module;

    desktop.xdotool("key o");
    ASSERT_TRUE(game.logs("pictured")) << game.log();
    expectTheCourtyard(root.fileText("basevk/screenshots/view.tga"));

    // Over the dais and its gem to the east wall, which stands at 512; a player reaches 15 from the origin.
    desktop.xdotool("keydown w");
    std::vector<position_t> way;
    ASSERT_TRUE(eventually([&] {
        desktop.xdotool("key p sleep 0.2");
        way = positionsOf(0, game.log());
        return way.size() > 2 && way[way.size() - 3].x >= 497;
    })) << game.log();
    desktop.xdotool("keyup w");
    EXPECT_THAT(way.back(), testing::FieldsAre(497, 0, 24, 1, testing::_));

    constexpr double JUMP_HERTZ = 700, HEARD = 2000;
    EXPECT_LT(loudest(recording, JUMP_HERTZ), HEARD);
    EXPECT_TRUE(eventually([&] {
        desktop.xdotool("keydown space sleep 0.3 keyup space sleep 0.3");
        return loudest(recording, JUMP_HERTZ) > HEARD;
    }));

    desktop.xdotool("key t sleep 0.3 key h i Return");
    EXPECT_TRUE(game.logs("UnnamedPlayer: hi\n")) << game.log();

    // The last row of the menu.
    desktop.xdotool("key Escape sleep 0.3 key Up Return");
    EXPECT_EQ(game.exitCode(), 0) << game.log();
    EXPECT_THAT(game.log(), Not(HasSubstr("ERROR")));
}

INSTANTIATE_TEST_SUITE_P(Modules, SampleGame, testing::Bool(),
                         [](const auto& run) { return run.param ? "Interpreted" : "Compiled"; });

namespace {

// The sample game on its map, in a root whose autoexec.cfg binds o to "screenshot current" and "echo pictured", and
// p to "positions".
struct sampleWindow_t {
    sampleWindow_t(const desktop_t& shown, const sampleRoot_t& root, const char* fullscreen)
        : desktop(shown), files(root), game(root, {"+set", "r_fullscreen", fullscreen}, shown.environment())
    {
        EXPECT_TRUE(game.logs("Showing the main menu")) << game.log() << game.errors();
        desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key Return");
        EXPECT_TRUE(game.logs("Drawing maps/sample.bsp")) << game.log() << game.errors();
    }

    // Taken once the player stands still, so that every picture is seen from one height, with one press of the key:
    // a second would write the file again while it is read.
    std::string picture()
    {
        awaitTheKeysAndTheFloor();
        const size_t logged = game.log().size();
        desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key o");
        EXPECT_TRUE(eventually([&] { return game.log().find("pictured", logged) != std::string::npos; })) << game.log();
        return files.fileText("basevk/screenshots/current.tga");
    }

    // The window may be a new one, which misses the first keys, and the player drops from its spawn point at 25 to
    // stand at 24. Whole units cannot tell the last of that fall from the rest, which the report says itself.
    void awaitTheKeysAndTheFloor()
    {
        constexpr int STANDING = 24;
        const size_t logged = game.log().size();
        EXPECT_TRUE(eventually([&] {
            desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key p sleep 0.2");
            const std::vector<position_t> way = positionsOf(0, game.log().substr(logged));
            return !way.empty() && way.back().isStanding && way.back().z == STANDING;
        })) << game.log();
    }

    // Alt+Enter, up to the frame that sets the new mode, whose commands run to the end before the next key.
    void switchMode(const char* newMode)
    {
        const size_t logged = game.log().size();
        desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key alt+Return");
        EXPECT_TRUE(eventually([&] { return game.log().find(newMode, logged) != std::string::npos; })) << game.log();
    }

    const desktop_t& desktop;
    const sampleRoot_t& files;
    program_t game;
};

} // namespace

// Of the bricks and the paving, which the map's light colours.
static void expectTheSameLight(const std::string& tga, const std::string& expected)
{
    for (const auto& [x, y] : {std::pair(730, 290), std::pair(600, 520)}) {
        const vec3f_t seen = colorAt(tga, x, y), meant = colorAt(expected, x, y);
        for (int channel = 0; channel < 3; channel++)
            EXPECT_NEAR(seen[channel], meant[channel], 3) << x << " " << y << " " << channel;
    }
}

// Full screen uses the display's ramp for overbright bits, which a window cannot. Wine has no ramp at all.
TEST(LinuxSampleGame, SwitchingToAndFromFullScreenDrawsAsAStartInTheNewMode)
{
    constexpr char FULLSCREEN[] = "...setting mode 4: 800 600 FS\n", WINDOWED[] = "...setting mode 4: 800 600 W\n";
    const desktop_t desktop;
    const sampleRoot_t root;
    root.putFile("basevk/autoexec.cfg",
                 "bind o \"gfxinfo; screenshot current; wait 5; echo pictured\"; bind p positions\n");
    std::string fullscreenStart, windowedAfterFullscreen;
    {
        sampleWindow_t window(desktop, root, "1");
        fullscreenStart = window.picture();
        EXPECT_THAT(window.game.log(), HasSubstr("GAMMA: hardware w/ 1 overbright bits\n"));
        window.switchMode(WINDOWED);
        windowedAfterFullscreen = window.picture();
    }

    sampleWindow_t window(desktop, root, "0");
    const std::string windowedStart = window.picture();
    EXPECT_THAT(window.game.log(), HasSubstr("GAMMA: hardware w/ 0 overbright bits\n"));
    expectTheCourtyard(windowedStart);
    expectTheSameLight(windowedAfterFullscreen, windowedStart);
    window.switchMode(FULLSCREEN);
    expectTheSameLight(window.picture(), fullscreenStart);
    window.switchMode(WINDOWED);
    expectTheSameLight(window.picture(), windowedStart);
    EXPECT_THAT(window.game.log(), Not(HasSubstr("ERROR")));
}

TEST(SampleBots, RoamFetchGemsAndAnswerChatAcrossARestartAndAMapChange)
{
    // The server reads this file again and again: it reports the positions, and goes on to each stage only once.
    const sampleRoot_t root;
    const auto enterStage = [&](const std::string& stage) {
        root.putFile("next", "vstr " + stage + "; set " + stage + " \"\"; positions; wait 10; exec repeat\n");
        std::filesystem::rename(root.path() / "next", root.path() / "basevk/repeat.cfg");
    };
    root.putFile("basevk/autoexec.cfg", R"(
        set start "devmap sample; timescale 10; addbot Ann; addbot Bob; say Hello there; echo entered start"
        set restart "map_restart 0; echo entered restart"
        set change "devmap sample; timescale 10; echo entered change"
        set end "quit")");
    enterStage("start");
    program_t server(root, {"+set", "dedicated", "1", "+exec", "repeat"});
    EXPECT_TRUE(server.logs(", I am Ann.\n")) << server.log() << server.errors();
    EXPECT_TRUE(server.logs(", I am Bob.\n"));

    for (const std::string stage : {"start", "restart", "change"}) {
        enterStage(stage);
        ASSERT_TRUE(server.logs("entered " + stage)) << server.log();
        const auto hasRoamed = [&](int slot) {
            const std::string log = server.log();
            const std::vector<position_t> way = positionsOf(slot, log.substr(log.find("entered " + stage)));
            std::set<std::pair<bool, bool>> quarters;
            for (const position_t& at : way)
                quarters.insert({at.x < 0, at.y < 0});
            const bool hasClimbedTheTerrace = std::ranges::count(way, 72, &position_t::z) > 0;
            return quarters.size() >= 3 && hasClimbedTheTerrace && way.back().items >= 3;
        };
        ASSERT_TRUE(eventually([&] { return hasRoamed(0) && hasRoamed(1); })) << server.log();
    }
    EXPECT_FALSE(std::filesystem::exists(root.path() / "basevk/maps")) << "a loose file makes a local player impure";
    enterStage("end");
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_THAT(server.log(), Not(testing::ContainsRegex("Error|Fatal|ERROR")));
}

TEST(LinuxSampleJournal, ReplaysAGameWithABotToTheSameEnd)
{
    const desktop_t desktop;
    const recording_t sound; // a device, so that the mixer runs in both
    const sampleRoot_t root;
    root.putFile("basevk/autoexec.cfg", "bind b \"addbot Ann\"; bind p positions; bind q \"positions; quit\"\n");
    // A local game needs no socket. With one, a run that finds the ports of the machine's other programs taken would
    // say so, and the other not.
    const auto arguments = [](const char* journal) {
        return words_t{"+set", "journal", journal, "+set", "net_noudp", "1"};
    };

    program_t recording(root, arguments("1"), desktop.environment(sound.environment()));
    ASSERT_TRUE(recording.logs("Showing the main menu")) << recording.log() << recording.errors();
    desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key Return");
    ASSERT_TRUE(recording.logs("Drawing maps/sample.bsp")) << recording.log();
    desktop.xdotool("key b");
    ASSERT_TRUE(recording.logs("Ann entered the game")) << recording.log();
    desktop.xdotool("key t sleep 0.3 key h i Return");
    ASSERT_TRUE(recording.logs(", I am Ann.\n")) << recording.log();
    desktop.xdotool("key p keydown w sleep 1 keyup w key space sleep 0.5 key q");
    ASSERT_EQ(recording.exitCode(), 0) << recording.log();

    // What the journal itself says differs between the runs, and so does the machine's speed.
    const auto played = [](const std::string& log) {
        const std::regex differing(".*([Jj]ournal|seconds|msec|logfile opened|vkconfig).*\n");
        return std::regex_replace(log, differing, "");
    };
    const std::string recorded = played(recording.log());
    const std::vector<position_t> way = positionsOf(0, recorded);
    ASSERT_EQ(way.size(), 2u) << recorded;
    EXPECT_GT(std::abs(way[1].x - way[0].x) + std::abs(way[1].y - way[0].y), 100);
    EXPECT_EQ(positionsOf(1, recorded).size(), 2u);

    // Nothing but the pack is read again: the events and the configuration come from the journal.
    std::filesystem::remove(root.path() / "basevk/autoexec.cfg");
    std::filesystem::remove(root.path() / "basevk/vkconfig.cfg");
    program_t replaying(root, arguments("2"), desktop.environment(sound.environment()));
    ASSERT_EQ(replaying.exitCode(), 0) << replaying.log();
    EXPECT_EQ(played(replaying.log()), recorded);
}

using way_t = std::vector<std::array<int, 4>>;

static way_t wayOf(const program_t& game)
{
    way_t way;
    for (const position_t& at : positionsOf(0, game.log()))
        way.push_back({at.x, at.y, at.z, at.items});
    return way;
}

TEST(SampleJournal, ReplaysAGameOfKeysAndMouseToTheSamePlace)
{
    const sampleRoot_t root;
    root.putFile("basevk/autoexec.cfg", "bind p positions; bind q quit\n");

    way_t played;
    {
        const desktop_t desktop;
        program_t game(root, {"+set", "journal", "1"}, desktop.environment());
        ASSERT_TRUE(game.logs("Showing the main menu")) << game.log() << game.errors();
        desktop.xdotool("windowactivate --sync " + desktop.engineWindow() + " key Return");
        ASSERT_TRUE(game.logs("Drawing maps/sample.bsp")) << game.log() << game.errors();
        // Turned a little, forward, a jump, and forward again.
        desktop.xdotool("key p mousemove_relative -- 60 0 sleep 0.2 key p keydown w sleep 0.4 key space sleep 0.3 "
                        "keyup w key p mousemove_relative -- -150 0 sleep 0.2 keydown w sleep 0.3 keyup w key p sleep "
                        "0.2 key q");
        EXPECT_EQ(game.exitCode(), 0) << game.log();
        played = wayOf(game);
    }
    ASSERT_EQ(played.size(), 4u);
    EXPECT_NE(played[1], played[2]);
    EXPECT_NE(played[2][1], played[3][1]) << "the mouse turned the way";

    // Nothing is pressed now: the journal holds every key, every motion of the mouse and the clock.
    const desktop_t desktop;
    program_t replay(root, {"+set", "journal", "2"}, desktop.environment());
    EXPECT_EQ(replay.exitCode(), 0) << replay.log() << replay.errors();
    EXPECT_EQ(wayOf(replay), played) << replay.log();
}

TEST(SampleJournal, ReplaysTheServersPacketsWithoutTheServer)
{
    const sampleRoot_t serverRoot, root;
    const std::string port = std::to_string(loopbackSocket_t().port());
    program_t server(serverRoot, {"+set", "dedicated", "1", "+set", "net_port", port, "+set", "rconPassword", "word",
                                  "+map", "sample"});
    ASSERT_TRUE(server.logs("Server: sample")) << server.log() << server.errors();

    root.putFile("basevk/autoexec.cfg", "bind p rcon positions; bind q quit\n");
    // The command line is not in the journal, so the replay is given the same one, but for a free port of its own: the
    // ten from the default port on are shared with every other program on the machine.
    const auto arguments = [&](const char* journal) {
        const std::string ownPort = std::to_string(loopbackSocket_t().port());
        return words_t{"+set", "journal",  journal, "+set",     "rconPassword",     "word",
                       "+set", "net_port", ownPort, "+connect", "127.0.0.1:" + port};
    };
    way_t played;
    {
        const desktop_t desktop;
        program_t game(root, arguments("1"), desktop.environment());
        ASSERT_TRUE(game.logs("Drawing maps/sample.bsp")) << game.log() << game.errors();
        // The server answers one rcon in half a second, so the second waits well beyond that for a slow start.
        desktop.xdotool("windowactivate --sync " + desktop.engineWindow() +
                        " key p keydown w sleep 0.4 keyup w sleep 1.2 key p sleep 0.5 key q");
        EXPECT_EQ(game.exitCode(), 0) << game.log();
        played = wayOf(game);
    }
    ASSERT_EQ(played.size(), 2u) << server.log();
    EXPECT_NE(played[0], played[1]);
    loopbackSocket_t().send(oobPacket("rcon word quit"), std::stoi(port));
    EXPECT_EQ(server.exitCode(), 0) << server.log();

    const desktop_t desktop;
    program_t replay(root, arguments("2"), desktop.environment());
    EXPECT_EQ(replay.exitCode(), 0) << replay.log() << replay.errors();
    EXPECT_EQ(wayOf(replay), played) << replay.log();
}
