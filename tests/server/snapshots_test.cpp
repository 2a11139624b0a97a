// What a client is shown, and how often.
#include "server/world.h"
#include "tests/server/fixture.h"

#include <random>

// These tests run a server with scripted clients over a scripted network, and compare the
// snapshots that arrive with the probe's memory or with lists of expected entities. A test places
// entities in the probe's array, lets frames pass, and reads the client's last snapshot. What is
// in view is asked through seenBy, which waits for a snapshot newer than the call, and pacing is
// measured by counting arrivals over a fixed number of frames. The first test instead records the
// world after each frame and checks every snapshot whose server time it still has on record.
class Snapshots : public serverTest_t {
protected:
    // Of the entities that are not players.
    std::vector<int> seenBy(testClient_t& client)
    {
        const int32_t now = svs.time;
        // The snapshot at hand may date from before the test's last change, so only a later one
        // counts.
        server->framesUntil([&] { return client.snapshot.serverTime > now; });
        std::vector<int> numbers = client.snapshot.entityNumbers();
        std::erase_if(numbers, [](int number) { return number < MAX_CLIENTS; });
        return numbers;
    }

    int snapshotsInTenSeconds(const testClient_t& client)
    {
        // Two seconds for new settings to take hold before the count starts. A frame is 50 ms, so
        // the 200 below are the ten seconds.
        server->frames(40);
        const int before = client.snapshotCount;
        server->frames(200);
        return client.snapshotCount - before;
    }
};

namespace {

struct worldRecord_t {
    std::vector<netEntityState_t> inView; // by number
    netPlayerState_t players[8];
};

} // namespace

TEST_F(Snapshots, EqualTheServersStateThroughLossAndReordering)
{
    constexpr int CLIENTS = 8, FRAMES = 10000, MOVERS = 24, FIRST_MOVER = 1000 - MOVERS;
    // The clients send commands at random moments, which flood protection would hold back. The
    // four fillers are entities MAX_CLIENTS to MAX_CLIENTS + 3.
    start("+set sv_floodProtect 0 +set probe_filler 4");
    scriptedNetwork.loss = scriptedNetwork.reordering = 0.2f;
    scriptedNetwork.duplication = 0.05f;
    for (int count = 0; count < CLIENTS; count++)
        server->addClient().movesPerMessage = MAX_PACKET_USERCMDS;
    const auto isActive = [](const testClient_t& client) { return client.phase == ACTIVE; };
    server->framesUntil([&] { return std::ranges::all_of(server->clients, isActive); }, 4000);

    std::map<int32_t, worldRecord_t> history;
    int checked = 0, deltas = 0, wrong = 0;
    for (testClient_t& client : server->clients) {
        // Only the chat sent from here on is compared at the end.
        client.serverCommands.clear();
        client.onSnapshot = [&](const receivedSnapshot_t& snapshot) {
            const auto found = history.find(snapshot.serverTime);
            // Snapshots from before the first record, or older than the records kept, are not
            // checked.
            if (found == history.end())
                return;
            const worldRecord_t& world = found->second;
            auto received = snapshot.entities.begin();
            // The record includes the client's own entity, which its snapshot leaves out, hence
            // the one more. The player state is compared only up to ping, as what follows holds
            // words that are not sent.
            bool same = snapshot.entities.size() + 1 == world.inView.size() &&
                        !std::memcmp(&snapshot.player, &world.players[client.slot], offsetof(netPlayerState_t, ping));
            // Once same is false, the iterator is no longer touched. The sizes are compared first,
            // so a snapshot that is too short is never read past its end.
            for (const netEntityState_t& state : world.inView)
                same = same &&
                       (state.entityNumber == client.slot || !std::memcmp(&state, &received++->second, sizeof state));
            checked++;
            // A distance above 1 means that the snapshot was coded against one older than its
            // predecessor.
            deltas += snapshot.deltaDistance > 1;
            wrong += !same;
        };
    }

    // The default seed gives the same run each time.
    std::mt19937 random;
    const auto below = [&](int limit) { return static_cast<int>(random() % static_cast<uint32_t>(limit)); };
    lines_t chat;
    int commandsSent = 0;
    for (int frame = 0; frame < FRAMES; frame++) {
        for (int change = 0; change < 6; change++) {
            // x is whole and y mostly a fraction, up to 7999 / 99, or about 80.8, so both kinds of
            // number are sent.
            const vec3f_t offset = {static_cast<float>(below(80)), static_cast<float>(below(8000)) / 99, 0};
            // Three times in four the mover lands in the west room, in view, and otherwise in the
            // closet, out of view.
            sharedGameEntity_t& mover =
                server->place(FIRST_MOVER + below(MOVERS), (below(4) ? IN_WEST_ROOM : IN_CLOSET) + offset);
            mover.state.event = below(1024);
            mover.state.frame = below(3);
            // An unlinked mover leaves the snapshots until a later change places it again.
            if (below(8) == 0)
                SV_UnlinkEntity(mover);
        }
        for (testClient_t& client : server->clients) {
            // The moves alternate between -9 and 9, so a player steps back and forth and doesn't
            // drift out of the room.
            client.input = {.angleShorts = {0, below(65536)},
                            .buttonBits = below(4),
                            .moveForward = static_cast<int8_t>(frame % 2 ? 9 : -9)};
            probe().clients[client.slot].player.PS_STATS[below(16)] = below(1000) - 500;
            if (below(100) == 0)
                client.command("count " + std::to_string(commandsSent++));
        }
        if (frame % 20 == 0) {
            gameCall(GTRAP_CLIENT_COMMAND_TEXT, {-1, "chat 100% caf\xE9 " + std::to_string(frame)});
            // The percent sign and the byte above 127 are expected to arrive as full stops.
            chat.push_back("chat 100. caf. " + std::to_string(frame));
        }
        // Padding is on for 50 frames in every 500: from frame 0 to 49, from 500 to 549, and so
        // on.
        if (frame % 50 == 0)
            Cvar_SetForced("sv_padPackets", frame % 500 ? "0" : "2500"); // a stretch of fragments

        server->frames();
        worldRecord_t& world = history[svs.time];
        // Players and fillers first, then the movers from 976 to 999: ascending numbers, the order
        // in which the callback walks a snapshot.
        for (const auto& [first, count] : {std::pair{0, MAX_CLIENTS + 4}, {FIRST_MOVER, MOVERS}}) {
            for (const sharedGameEntity_t& entity : std::span(probe().entities + first, static_cast<size_t>(count))) {
                // The closet lies beyond this y, so its movers are left out of the record.
                if (entity.link.linked && entity.link.currentOrigin.y > -256)
                    world.inView.push_back(entity.state);
            }
        }
        for (int slot = 0; slot < CLIENTS; slot++)
            world.players[slot] = probe().clients[slot].player;
        // Time advances by 50 ms a frame, so this drops one record a frame and keeps the last 100.
        history.erase(svs.time - 5000);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, CLIENTS * FRAMES / 2);
    EXPECT_GT(deltas, checked / 4);

    scriptedNetwork.loss = scriptedNetwork.reordering = 0;
    // With the loss off, these frames bring over what is still outstanding before the totals are
    // compared.
    server->frames(5);
    int commandsRun = 0;
    for (const testClient_t& client : server->clients) {
        uint32_t digest = 0;
        for (const inputCmd_t& move : std::span(client.moves).subspan(1)) // the first only enters the world
            digest = probeDigest(digest, move);
        const probeClient_t& inGame = probe().clients[client.slot];
        EXPECT_EQ(inGame.moveCount, std::ssize(client.moves) - 1);
        EXPECT_EQ(inGame.moveDigest, digest);
        EXPECT_EQ(client.serverCommands, chat);
        commandsRun += inGame.commandCount;
    }
    EXPECT_EQ(commandsRun, commandsSent);
}

TEST_F(Snapshots, FlagsDecideWhoSeesAnEntity)
{
    // Slots 31 and 32 are needed: 31 is the last that has a bit in a 32-bit client mask, and 32
    // the first that has none.
    start("+set sv_maxclients 33");
    testClient_t& first = server->join();
    for (int bot = 1; bot < 31; bot++)
        server->addBot();
    testClient_t &client31 = server->join(), &client32 = server->join();
    EXPECT_THAT(first.snapshot.entityNumbers(), testing::AllOf(Contains(31), Not(Contains(0))));

    // INT32_MIN has only bit 31 set, so client 31 alone sees that entity; -1 has all 32 bits set,
    // yet client 32 still doesn't. Naming a client doesn't lift the test for visibility, as the
    // closet cases show, while SVF_EVERYWHERE does.
    const struct {
        vec3f_t origin;
        int32_t flags, singleClient;
        std::string seenBy;
    } cases[] = {
        {IN_WEST_ROOM, 0, 0, "0 31 32 "},
        {IN_CLOSET, 0, 0, ""},
        {IN_EAST_ROOM, 0, 0, ""},
        {IN_WEST_ROOM, SVF_HIDDEN | SVF_EVERYWHERE, 0, ""},
        {IN_CLOSET, SVF_EVERYWHERE, 0, "0 31 32 "},
        {IN_WEST_ROOM, SVF_ONLYCLIENT, 32, "32 "},
        {IN_CLOSET, SVF_ONLYCLIENT, 32, ""},
        {IN_CLOSET, SVF_EXCEPTCLIENT | SVF_EVERYWHERE, 31, "0 32 "},
        {IN_WEST_ROOM, SVF_CLIENTMASK, INT32_MIN, "31 "},
        {IN_WEST_ROOM, SVF_CLIENTMASK, -1, "0 31 "},
    };
    for (const auto& [origin, flags, singleClient, expected] : cases) {
        server->place(100, origin, flags).link.singleClient = singleClient;
        std::string seen;
        for (testClient_t* client : {&first, &client31, &client32})
            seen += seenBy(*client).empty() ? "" : std::to_string(client->slot) + " ";
        EXPECT_EQ(seen, expected) << "flags " << flags;
    }
}

TEST_F(Snapshots, DoorsPortalsAndClustersDecideWhatIsInView)
{
    // The numbers ascend from 100, and the expected lists below follow that order.
    enum { DOOR_ENTITY = 100, EAST, CLOSET, PORTAL, LONG_ONE };
    start();
    testClient_t& client = server->join();
    sharedGameEntity_t* door = &probe().entities[DOOR_ENTITY];
    gameCall(GTRAP_BRUSH_MODEL_SET, {door, "*1"});
    server->place(EAST, IN_EAST_ROOM);
    server->place(CLOSET, IN_CLOSET);
    // This one stands in plain view, yet its number must not appear in a snapshot.
    server->place(ENTITYNUM_NONE, IN_WEST_ROOM);
    EXPECT_THAT(seenBy(client), ElementsAre(DOOR_ENTITY));
    // A clear bit is an area open to view. Behind the closed door that is area 0 alone; opening
    // the door clears bit 1 as well.
    EXPECT_THAT(client.snapshot.areaBits, ElementsAre(0b11111110));

    gameCall(GTRAP_PORTAL_STATE_SET, {door, 1});
    EXPECT_THAT(seenBy(client), ElementsAre(DOOR_ENTITY, EAST));
    EXPECT_THAT(client.snapshot.areaBits, ElementsAre(0b11111100));
    gameCall(GTRAP_PORTAL_STATE_SET, {door, 0});
    // Unlinked so that the door is missing from the lists that follow.
    gameCall(GTRAP_ENTITY_UNLINK, {door});

    netEntityState_t& portal = server->place(PORTAL, IN_WEST_ROOM + vec3f_t{100, 0, 0}, SVF_PORTALVIEW).state;
    // A portal also shows what can be seen from its origin2.
    portal.origin2 = IN_CLOSET;
    EXPECT_THAT(seenBy(client), ElementsAre(CLOSET, PORTAL));
    portal.origin2 = IN_EAST_ROOM;
    // A generic1 other than 0 limits the distance from which the portal works: at 100 the room
    // beyond is still shown, at 99 only the portal itself.
    portal.generic1 = 100;
    EXPECT_THAT(seenBy(client), ElementsAre(EAST, PORTAL));
    EXPECT_THAT(client.snapshot.areaBits, ElementsAre(0b11111100));
    portal.generic1 = 99;
    EXPECT_THAT(seenBy(client), ElementsAre(PORTAL));
    gameCall(GTRAP_ENTITY_UNLINK, {&portal});

    // It begins at the strip's first cluster, and only the first 16 are recorded.
    for (const int last : {STRIP_WINDOW - 1, STRIP_WINDOW, STRIP_CLUSTERS - 1}) {
        sharedGameEntity_t& entity = server->place(LONG_ONE, {-20, 400, 64});
        // The bounds are relative to the origin, whose x is -20, so the entity ends 20 units
        // inside the last cluster. It must be linked again, as its clusters are found at linking.
        entity.link.mins.x = stripCluster(last).mins.x + 40;
        SV_LinkEntityIntoWorld(entity);
        EXPECT_EQ(seenBy(client).size(), last >= STRIP_WINDOW) << last;
    }
}

TEST_F(Snapshots, ArePacedByIntervalAndRate)
{
    start();
    testClient_t& client = server->join();
    EXPECT_EQ(snapshotsInTenSeconds(client), 200);
    // Four snapshots a second make 40 in ten seconds, and these small messages stay within the
    // rate.
    send(client, "userinfo \\rate\\3000\\snaps\\4");
    EXPECT_EQ(snapshotsInTenSeconds(client), 40);
    EXPECT_FALSE(client.snapshot.flags & SNAPSHOT_RATE_LIMITED);

    // About 1020 bytes and 48 of header: 356 ms at this rate and 1068 ms at the lowest, each up to a whole frame.
    server->run("sv_padPackets 1600");
    EXPECT_EQ(snapshotsInTenSeconds(client), 10000 / 400);
    EXPECT_TRUE(client.snapshot.flags & SNAPSHOT_RATE_LIMITED);
    server->run("sv_maxRate 5");
    // The count may be one off, depending on where the ten seconds begin.
    EXPECT_NEAR(snapshotsInTenSeconds(client), 10000 / 1100, 1);
    // The server has raised the value of 5 to its lowest allowed rate.
    EXPECT_EQ(Cvar_IntOf("sv_maxRate"), 1000);

    scriptedNetwork.peersAreLocal = true;
    // For a local peer neither the rate nor the client's own interval applies, so there is one
    // snapshot a frame again.
    EXPECT_EQ(snapshotsInTenSeconds(client), 200);
    scriptedNetwork.peersAreLocal = false;
    server->run("sv_padPackets 0");
    // A client that is still loading gets one snapshot a second.
    EXPECT_EQ(snapshotsInTenSeconds(server->join(LOADING)), 10);
}

TEST_F(Snapshots, AreCodedOnlyAgainstWhatTheClientSurelyHolds)
{
    start("+set sv_maxclients 1");
    testClient_t& client = server->join();
    server->frames(3);
    // The client stops acknowledging, so the server goes on coding against the same old snapshot,
    // one frame further back each time. From 29 on it sends a full one, which shows as a distance
    // of 0.
    client.silent = true;
    client.frame();
    for (int distance = 1; distance <= 30; distance++) {
        server->frames();
        client.receive();
        EXPECT_EQ(client.snapshot.deltaDistance, distance <= 28 ? distance : 0);
    }

    // An acknowledgement of what is yet to be sent.
    const int32_t received = client.lastMessage;
    client.snapshot.message = client.lastMessage = received + 1;
    client.send();
    // Put back, or the real message of that number would not count as new.
    client.lastMessage = received;
    server->frames();
    client.receive();
    EXPECT_EQ(client.snapshot.deltaDistance, 0);

    // An overflowed message goes out empty.
    client.silent = false;
    send(client, "hello");
    EXPECT_THAT(server->run("sv_padPackets 27000"), HasSubstr("WARNING: msg overflowed for player\n"));
    client.receive();
    // The message arrived and was counted, but brought no snapshot.
    EXPECT_EQ(client.lastMessage, client.snapshot.message + 1);
    // Now the client claims to hold a snapshot from the empty message; the server must not code
    // against it.
    client.snapshot.message = client.lastMessage;
    server->run("sv_padPackets 0");
    client.receive();
    EXPECT_EQ(client.snapshot.deltaDistance, 0);

    // A listen server's ring for one client is too small for two such snapshots, but holds one.
    setDedicated("0");
    server->run("map probe");
    // The client is still active in the old world at first, so the second gamestate is awaited
    // too.
    server->framesUntil([&] { return client.gamestateCount == 2 && client.phase == ACTIVE; });
    for (int number = 100; number < 700; number++)
        server->place(number, IN_WEST_ROOM).state.frame = number;
    for (int round = 0; round < 3; round++)
        ASSERT_EQ(seenBy(client).size(), 600u);
    // The entities of the previous snapshot have been overwritten in the ring, so each goes out in
    // full.
    EXPECT_EQ(client.snapshot.deltaDistance, 0);
    EXPECT_EQ(client.snapshot.entities[100].frame, 100);
}

TEST_F(Snapshots, TheLongestMessageThatIsSentCanBeReassembled)
{
    start();
    testClient_t& client = server->join();
    int padding = 26150;
    for (; printed.find("overflowed") == std::string::npos; padding++) {
        // Ends the search with a failure if no message ever overflows.
        ASSERT_LT(padding, 26250);
        Cvar_SetNumber("sv_padPackets", static_cast<float>(padding));
        const int32_t message = client.lastMessage;
        // The number advances only when a whole message has arrived, so each length is proved to
        // be reassembled before the next is tried.
        printed = server->framesUntil([&] { return client.lastMessage > message; });
    }
    // The loop adds one more after the overflow, so at least the ten lengths from 26150 to 26159
    // got through.
    EXPECT_GT(padding, 26160);
}

TEST_F(Snapshots, ASteadyFrameAllocatesNothing)
{
    start("+set probe_filler 50");
    server->join().silent = true;
    server->addBot();
    scriptedNetwork.countOnly = true;
    EXPECT_EQ(allocationsBy([&] { server->frames(10); }), 0);
    // Shows that the frames did send packets, so the zero above is not that of an idle server.
    EXPECT_GT(scriptedNetwork.sentCount, 10);
}
