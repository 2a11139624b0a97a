// The bridge to the bot library, from both sides.
#include "collision/collision.h"
#include "collision/host.h"
#include "server/bot_services.h"
#include "tests/server/fixture.h"

// The tests work on the bridge from two directions: gameCall makes the calls of the game module,
// and services is the table of functions through which the library reaches the server. They follow
// a bot through its life on the server, the library through a change of map, and traces, bounds,
// prints and debug polygons through their conversion. Most checks look at server or probe state
// after a call, so the calls before them set the scene.
class BotBridge : public serverTest_t {
protected:
    const botImportTable& services = SV_BotServices();
};

TEST_F(BotBridge, ABotSeesHearsMovesAndSpeaksWithoutPackets)
{
    // The timeout is 1 second and the loop below runs 40 frames of 50 milliseconds, or 2 seconds.
    // A bot sends no packets in that time and must not be dropped for it.
    start("+set sv_timeout 1 +set sv_zombietime 0");
    // This text is queued for slot 0 before the bot exists. The loop below shows that the bot does
    // not inherit it.
    gameCall(GTRAP_CLIENT_COMMAND_TEXT, {0, "left over"});
    ASSERT_EQ(server->addBot(), 0);
    // Entity 200 is placed before 100, but the snapshot lists them by number. 150 is in the
    // closet, out of sight, so index 2 is already past the end and gives -1.
    server->place(200, IN_WEST_ROOM);
    server->place(100, IN_WEST_ROOM);
    server->place(150, IN_CLOSET);

    char* text = textBuffer();
    for (int frame = 0; frame < 40; frame++) {
        EXPECT_FALSE(gameCall(GTRAP_BOT_SERVER_COMMAND, {0, text, 100}));
        server->frames();
    }
    EXPECT_EQ(scriptedNetwork.sentCount, 0);
    for (const auto& [index, number] : {std::pair{-1, -1}, {0, 100}, {1, 200}, {2, -1}})
        EXPECT_EQ(gameCall(GTRAP_BOT_SNAPSHOT_ENTITY, {0, index}), number);

    // The command runs at once, without waiting for a server frame.
    gameCall(GTRAP_BOT_USERCMD, {0, inProbe(inputCmd_t{.cmdTime = 77})});
    EXPECT_EQ(probe().clients[0].player.commandTime, 77);

    // The bot is already in the game, so this leaves its state active. The command from free slot
    // 1 is ignored, and only the last line is passed on as chat.
    services.clientCommand(0, "donedl");
    services.clientCommand(1, "say from a free slot");
    services.clientCommand(0, "say hello");
    EXPECT_TRUE(gameCall(GTRAP_BOT_SERVER_COMMAND, {0, text, 11}));
    // Eleven bytes hold "chat 0 hel" and the terminator. The rest of the line is lost, not kept
    // for the next read.
    EXPECT_STREQ(text, "chat 0 hel");
    EXPECT_FALSE(gameCall(GTRAP_BOT_SERVER_COMMAND, {0, text, 100}));
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);
    EXPECT_THAT(dropText([&] { services.clientCommand(8, "say"); }), HasSubstr("bad clientNum: 8"));

    gameCall(GTRAP_BOT_CLIENT_FREE, {0});
    EXPECT_EQ(probe().entities[0].link.serverFlags, 0);
    // The freed slot can be taken by a player straight away.
    EXPECT_EQ(server->join().slot, 0);
}

TEST_F(BotBridge, TheLibraryIsReachedAndNeverOutlivesItsMap)
{
    for (const char* name : {"botfiles/items.c", "botfiles/weapons.c"})
        engine.putFile(name, "// none");
    engine.putFile("size.c", "\nWIDTH");
    start("+set probe_bots 1");
    char* text = textBuffer();
    gameCall(GTRAP_BOTLIB_VAR_SET, {"colour", "red"});
    gameCall(GTRAP_BOTLIB_VAR_GET, {"colour", text, 100});
    EXPECT_STREQ(text, "red");

    // The definition has to exist before the source is opened, because a source takes on the
    // global definitions when it is loaded.
    EXPECT_TRUE(gameCall(GTRAP_BOTLIB_DEFINE, {"WIDTH 12"}));
    const int32_t source = gameCall(GTRAP_PRECOMP_OPEN_SOURCE_HANDLE, {"size.c"});
    module_token_t* token = inProbe<module_token_t>();
    int32_t* line = inProbe<int32_t>();
    EXPECT_TRUE(gameCall(GTRAP_PRECOMP_HANDLE_TOKEN, {source, token}));
    EXPECT_EQ(token->intvalue, 12);
    EXPECT_TRUE(gameCall(GTRAP_PRECOMP_HANDLE_FILE_LINE, {source, text, line}));
    EXPECT_EQ(text + std::to_string(*line), "size.c2");
    EXPECT_TRUE(gameCall(GTRAP_PRECOMP_CLOSE_SOURCE_HANDLE, {source}));

    EXPECT_EQ(gameCall(GTRAP_BOTLIB_FRAME, {1.5f}), BOTERR_NONE);
    EXPECT_EQ(gameCall(GTRAP_BOTLIB_ENTITY, {5000, nullptr}), BOTERR_BAD_ENTITY);
    EXPECT_EQ(gameCall(GTRAP_BOTLIB_MAP, {nullptr}), BOTERR_NONE);
    // Loading a map makes the library allocate from the hunk, which is not allowed once the level
    // has set its marks.
    EXPECT_EQ(dropText([] { gameCall(GTRAP_BOTLIB_MAP, {"probe"}); }),
              "SV_Bot_HunkAlloc: Alloc with marks already set\n");

    server->run("bot_enable 0; map probe");
    // The library was shut down with the old map, and with bot_enable at 0 the new one did not set
    // it up again. For the same reason the module's bot frame is not entered below.
    EXPECT_EQ(gameCall(GTRAP_BOTLIB_SHUTDOWN), BOTERR_NOT_SETUP);
    probe().tracedEntries = 1 << GAMEENTRY_BotFrame;
    EXPECT_THAT(entryCalls(server->frames()), IsEmpty());
}

TEST_F(BotBridge, TheLibraryGetsTracesBoundsAndPrints)
{
    start();
    server->place(70, {-450, -400, 32}).link.contents = CONTENTS_BODY;
    const vec3f_t from = {-600, -400, 32}, to = {-200, -400, 32};
    bsp_traceresult_t trace;
    // The fill makes a field that the bridge forgets to write show up as something other than 0.
    std::memset(&trace, 0x55, sizeof trace);
    services.trace(trace, from, {}, {}, to, 70, CONTENTS_ANY);
    // A trace stops an eighth of a unit in front of the surface it hits.
    EXPECT_EQ(trace.endPoint.x, PILLAR.mins.x - 0.125f);
    EXPECT_EQ(trace.plane.normal.x, -1);
    EXPECT_EQ(trace.entity, ENTITYNUM_WORLD);
    EXPECT_EQ(trace.surface.value, SURFACE_METAL_STEPS);
    EXPECT_EQ(trace.contents | trace.surface.flags | trace.surface.name[0] | trace.sideIndex, 0);

    services.entityTrace(trace, to, {}, {}, from, 70, CONTENTS_ANY);
    // The body's box reaches 8 units from its origin, so coming from the east the trace stops at
    // -450 + 8 + 0.125 = -441.875.
    EXPECT_EQ(trace.endPoint.x, -441.875f);
    // An entity number out of range counts as nothing hit, which gives a fraction of 1.
    services.entityTrace(trace, to, {}, {}, from, 5000, CONTENTS_ANY);
    EXPECT_EQ(trace.fraction, 1);

    vec3f_t mins, origin = {1, 1, 1};
    // Model bounds are one unit wider on each side than the brush, hence the 1 taken off. The
    // origin starts at 1 so that its clearing shows, and the unwanted maxs may be null.
    services.modelBounds(1, {}, &mins, nullptr, &origin);
    EXPECT_EQ(mins + origin, DOOR.mins - (vec3f_t{1, 1, 1}));
    services.modelBounds(1, {0, 90, 0}, &mins, nullptr, nullptr);
    // For a turned model the bounds become a cube around the farthest corner, here at (9, 65, 129)
    // from the origin, so mins is about -144.73 on each axis.
    EXPECT_FLOAT_EQ(mins.z, -std::hypot(9.0f, 65.0f, 129.0f));

    EXPECT_EQ(printedBy([&] {
                  for (int level = 0; level <= BOTPRINT_FATAL; level++)
                      services.print(level, "%i ", level);
              }),
              "unknown print type\n1 ^3Warning: 2 ^1Error: 3 ^1Fatal: 4 ");
    // This level does not just print: it raises a drop error with the text.
    EXPECT_EQ(dropText([&] { services.print(BOTPRINT_EXIT, "now"); }), "^1Exit: now");
}

static std::map<int, std::vector<vec3f_t>> drawnPolygons()
{
    // The map is static so that the drawing function can reach it without a capture. Handing it
    // over empties it for the next call.
    static std::map<int, std::vector<vec3f_t>> byColor;
    SV_DrawBotDebugPolys(
        [](int color, std::span<const vec3f_t> points) {
            byColor[color] = {points.begin(), points.end()};
        },
        2);
    return std::exchange(byColor, {});
}

TEST_F(BotBridge, KeepsDebugPolygons)
{
    start("+set bot_maxdebugpolys 3");
    vec3f_t* points = inProbe(axis3_t{{{1, 2, 3}, {4, 5, 6}}})->data();
    // 129 points are more than a polygon may have, and 0 is the answer for failure. With 3 places
    // and number 0 never given out, only 1 and 2 remain, so the second line finds no room.
    EXPECT_EQ(gameCall(GTRAP_DEBUG_POLY_CREATE, {4, 129, points}), 0);
    EXPECT_EQ(gameCall(GTRAP_DEBUG_POLY_CREATE, {4, 2, points}), 1);
    EXPECT_EQ(services.debugLineCreate(), 2);
    EXPECT_EQ(services.debugLineCreate(), 0);
    for (const int outside : {-1, 0, 3}) {
        services.debugLineShow(outside, {}, {}, 1);
        gameCall(GTRAP_DEBUG_POLY_DELETE, {outside});
    }

    using polygons_t = decltype(drawnPolygons());
    // A line is drawn as a strip 4 units wide, 2 to each side. A level line is widened sideways
    // and an upright one, as used below, along x.
    services.debugLineShow(2, {0, 0, 0}, {10, 0, 0}, 7);
    EXPECT_EQ(drawnPolygons(),
              (polygons_t{{4, {points[0], points[1]}}, {7, {{0, -2, 0}, {0, 2, 0}, {10, 2, 0}, {10, -2, 0}}}}));

    // The probe needs a player, and there is not even a server.
    gameCall(GTRAP_DEBUG_POLY_DELETE, {1});
    services.debugLineShow(2, {0, 0, 0}, {0, 0, 9}, 7);
    server->run("killserver");
    Cvar_SetForced("bot_debug", "1");
    EXPECT_EQ(drawnPolygons(), (polygons_t{{7, {{2, 0, 0}, {-2, 0, 0}, {-2, 0, 9}, {2, 0, 9}}}}));
}
