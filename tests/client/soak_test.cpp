// A full local game played for a long while: the real client beside scripted clients and bots, through a seeded run
// of map changes, restarts of each subsystem and games ended by errors. Nothing may be left behind.
#include "core/hunk.h"
#include "core/random.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "tests/client/fixture.h"
#include "tests/server/test_server.h"

#include <list>
#include <set>

namespace {

constexpr int SLOTS = 32, BOTS = 8;

enum change_t { MAP, MAP_RESTART, VID_RESTART, SND_RESTART, DROP_ERROR, CHANGE_KINDS };
constexpr const char* CHANGE_NAMES[] = {"map", "map_restart", "vid_restart", "snd_restart", "drop error"};

// The small zone holds the texts of cvars, whose lengths come and go with the changes, so it is kept apart.
struct usage_t {
    int hunkFree, zoneBytes, handles;
    bool operator==(const usage_t&) const = default;
};

void PrintTo(const usage_t& usage, std::ostream* out)
{
    *out << "hunk free " << usage.hunkFree << ", zone " << usage.zoneBytes << ", handles " << usage.handles;
}

usage_t usage()
{
    return {Hunk_FreeSpace(), Z_Usage().mainBytes, FS_OpenHandleCount()};
}

// Room for the texts of cvars to differ in length. A block lost at each change would outgrow it.
constexpr int SMALL_ZONE_MARGIN = 512;

class Soak : public clientTest_t {
protected:
    // Each frame the scripted clients have their turn, then the engine.
    std::string frames(int count = 1)
    {
        std::string text;
        for (int frame = 0; frame < count; frame++) {
            for (testClient_t& peer : peers)
                peer.frame();
            text += client->frames();
        }
        return text;
    }

    std::string framesUntil(const std::function<bool()>& condition)
    {
        std::string text;
        for (int limit = 400; !condition(); limit--) {
            if (limit == 0)
                throw std::runtime_error("waited in vain, while the engine printed:\n" + text.substr(0, 4000));
            text += frames();
        }
        return text;
    }

    // A map that the client's game module has loaded, as it would in a real game.
    static void loadWorld()
    {
        probeCGame.call(CGSYS_ClipLoadMap, {cl.mapFileName + std::string()});
        probeCGame.call(CGSYS_RendLoadWorld, {cl.mapFileName + std::string()});
    }

    // Every slot in the game on the current map, and the client a while past the change.
    void settle(int32_t snapshotTime)
    {
        framesUntil([&] {
            return cls.state == CONN_ACTIVE && cl.snap.serverTime > snapshotTime + 600 &&
                   std::ranges::all_of(peers, [](const testClient_t& peer) {
                       return peer.phase == scriptedClient_t::ACTIVE && peer.serverId == svMap.serverId;
                   });
        });
        EXPECT_EQ(std::ranges::count(svs.clients.first(SV_SlotCount()), CS_ACTIVE, &serverClient_t::state), SLOTS);
    }

    // The local game with the client, the scripted clients and the bots in all its slots.
    void fillTheServer()
    {
        client->startLocalGame();
        loadWorld();
        for (int bot = 0; bot < BOTS; bot++)
            ASSERT_GE(testServer_t::addBot(), 0);
        while (peers.size() < SLOTS - 1 - BOTS)
            peers.emplace_back("10.0.2." + std::to_string(++peersMade % 250 + 1) + ":5000");
        settle(cl.snap.serverTime);
    }

    void change(change_t kind)
    {
        SCOPED_TRACE(CHANGE_NAMES[kind]);
        const int32_t before = cl.snap.serverTime;
        switch (kind) {
        case MAP: client->run(mapNumber++ % 2 ? "map other" : "map probe"); break;
        case MAP_RESTART: client->run("map_restart 0"); break;
        case VID_RESTART: client->run("vid_restart"); break;
        case SND_RESTART: client->run("snd_restart"); break;
        case DROP_ERROR: return dropTheGame();
        case CHANGE_KINDS: break;
        }
        settle(before);
        if (kind != MAP_RESTART)
            loadWorld();
    }

    // Each other time the client's module fails with a file and a script open, else the console provokes it.
    void dropTheGame()
    {
        if (dropsMade++ % 2 == 0) {
            probeCGame.call(CGSYS_FileOpen, {"notes.txt", probeCGame.make<fsHandle_t>(), FS_WRITE});
            EXPECT_EQ(probeCGame.call(CGSYS_ScriptLoad, {"menu.cfg"}), 1);
            probeCGame.callAtEntry(CGENTRY_DrawActiveFrame, CGSYS_Error, {"broken"});
            frames(3);
        } else {
            EXPECT_THAT(client->run("error drop"), HasSubstr("Testing drop error"));
        }
        EXPECT_EQ(cls.state, CONN_DISCONNECTED);
        EXPECT_EQ(sv_running->integer, 0);
        // A server that falls is not heard from again: the scripted clients would time out.
        peers.clear();
        fillTheServer();
    }

    void leaveTheGame()
    {
        client->run("killserver");
        frames(5);
        EXPECT_TRUE(std::ranges::all_of(peers, [](const testClient_t& peer) { return !peer.dropCommand.empty(); }));
        peers.clear();
        client->framesUntil(CONN_DISCONNECTED);
        client->frames(2);
    }

    std::list<testClient_t> peers;
    int peersMade = 0, mapNumber = 1, dropsMade = 0;
};

} // namespace

TEST_F(Soak, FiftyChangesOfAFullServerLeaveNothingBehind)
{
    engine.putFile("menu.cfg", "word");
    start("+set developer 1 +set sv_pure 0 +set sv_maxclients " + std::to_string(SLOTS));

    // Once through every kind of change first, so that what is made once for good is there at the start.
    fillTheServer();
    for (int kind = 0; kind < CHANGE_KINDS; kind++)
        change(static_cast<change_t>(kind));
    leaveTheGame();
    const usage_t atTheMenu = usage();
    fillTheServer();
    const usage_t inTheGame = usage();
    const int smallZoneBytes = Z_Usage().smallBytes;

    randomSource_t drawing{20261229};
    std::vector<std::string> changes;
    for (int step = 0; step < 50 && !HasFatalFailure(); step++) {
        const auto kind = static_cast<change_t>(drawing.next() % CHANGE_KINDS);
        changes.push_back(CHANGE_NAMES[kind]);
        SCOPED_TRACE("change " + std::to_string(step));
        change(kind);
    }
    EXPECT_EQ(std::set(changes.begin(), changes.end()).size(), size_t{CHANGE_KINDS});

    change(MAP);
    if (cl.mapFileName != std::string_view("maps/probe.bsp"))
        change(MAP);
    EXPECT_EQ(usage(), inTheGame);
    EXPECT_LT(Z_Usage().smallBytes, smallZoneBytes + SMALL_ZONE_MARGIN);
    leaveTheGame();
    EXPECT_EQ(usage(), atTheMenu);
}
