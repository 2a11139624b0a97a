// The game module's system calls, made by the module itself.
#include "collision/trace_result.h"
#include "core/wall_clock.h"
#include "tests/server/fixture.h"
#include "tools/module/assembler.h"

class GameCalls : public serverTest_t {};

// The parameter serves twice: as the value of vm_game at boot, and as the index of the name
// expected from vminfo. So the modes must be numbered 0, 1 and 2, in the order native,
// interpreted, compiled.
class GameCallsInEachMode : public GameCalls, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { start("+set vm_game " + std::to_string(GetParam())); }
};

INSTANTIATE_TEST_SUITE_P(, GameCallsInEachMode, testing::Values(VM_NATIVE, VM_INTERPRETED, VM_COMPILED));

// The module hands a float back in the bits of its integer result. They are reinterpreted, not
// converted: 0.5f arrives as 0x3F000000, that is 1056964608.
static float floatCall(int number, const std::vector<callWord_t>& arguments)
{
    return std::bit_cast<float>(gameCall(number, arguments));
}

TEST_P(GameCallsInEachMode, ReachTheEnginesServices)
{
    EXPECT_THAT(engine.run("vminfo"), HasSubstr(std::array{"native", "interpreted", "compiled"}[GetParam()]));
    char* text = textBuffer();
    EXPECT_EQ(printedBy([] { gameCall(GTRAP_PRINT_TEXT, {"100%s\n"}); }), "100%s\n");
    EXPECT_EQ(dropText([] { gameCall(GTRAP_FATAL_ERROR, {"gave up %i"}); }), "gave up %i");
    EXPECT_EQ(gameCall(GTRAP_GET_MSEC), scripted.now);
    wallClock_t* clock = inProbe<wallClock_t>();
    EXPECT_NEAR(gameCall(GTRAP_LOCAL_TIME, {clock}), Com_WallClock(nullptr), 60);
    EXPECT_GT(clock->year, 100);

    // The module holds its own copy of the cvar. Creation fills it in, and a refresh brings it up
    // to date after an assignment. The module may assign a value in spite of CVF_READONLY.
    moduleCvar_t* cvar = inProbe<moduleCvar_t>();
    gameCall(GTRAP_CVAR_CREATE, {cvar, "g_speed", "320", CVF_READONLY});
    EXPECT_EQ(cvar->integer, 320);
    gameCall(GTRAP_CVAR_ASSIGN, {"g_speed", "12.5"});
    gameCall(GTRAP_CVAR_REFRESH, {cvar});
    EXPECT_EQ(cvar->value, 12.5f);
    gameCall(GTRAP_CVAR_GET_STRING, {"g_speed", text, 4});
    EXPECT_STREQ(text, "12.");
    gameCall(GTRAP_EXEC_COMMAND_TEXT, {EXEC_NOW, "set g_other 7"});
    EXPECT_EQ(gameCall(GTRAP_CVAR_GET_INT, {"g_other"}), 7);
    gameCall(GTRAP_SERVERINFO_GET, {text, MAX_STRING_CHARS});
    EXPECT_THAT(text, HasSubstr("\\mapname\\probe"));
    gameCall(GTRAP_CONFIGSTRING_GET, {1, text, MAX_STRING_CHARS});
    EXPECT_THAT(text, HasSubstr("\\sv_serverid\\1050"));

    int32_t* handle = inProbe<int32_t>();
    gameCall(GTRAP_FILE_OPEN, {"notes/a.txt", handle, FS_WRITE});
    // Five of the six characters are written, so opening the file for reading reports a length of
    // 5. Two characters from offset 2 are then "cd", and the zeros of the fresh buffer end the
    // string.
    gameCall(GTRAP_FILE_WRITE, {"abcdef", 5, *handle});
    gameCall(GTRAP_FILE_CLOSE, {*handle});
    EXPECT_EQ(gameCall(GTRAP_FILE_OPEN, {"notes/a.txt", handle, FS_READ}), 5);
    gameCall(GTRAP_FILE_SEEK, {*handle, 2, FS_SEEK_START});
    gameCall(GTRAP_FILE_READ, {text = textBuffer(), 2, *handle});
    gameCall(GTRAP_FILE_CLOSE, {*handle});
    EXPECT_STREQ(text, "cd");
    EXPECT_EQ(gameCall(GTRAP_FILE_LIST, {"notes", ".txt", text, 100}), 1);
    EXPECT_STREQ(text, "a.txt");

    // A native module's refusal is a whole pointer.
    testClient_t& refused = server->addClient();
    refused.userinfo = "\\name\\refuse";
    server->frames(3);
    EXPECT_EQ(refused.lastReply, "print\nnot wanted\n");
    EXPECT_THAT(entryCalls(server->run("map_restart 0")), Contains("Shutdown 1"));
    EXPECT_EQ(gameCall(GTRAP_CVAR_GET_INT, {"g_other"}), 7);
}

TEST_P(GameCallsInEachMode, ReachTheWorld)
{
    char* token = textBuffer();
    std::string firsts;
    // Each result is appended as a character, and a result of 0 is raised to '0' so that it stays
    // visible. Ten calls cover two groups in braces; the eleventh finds no further token.
    for (int count = 0; count < 11; count++)
        firsts += static_cast<char>(std::max<int>(gameCall(GTRAP_ENTITY_TOKEN_NEXT, {token, 64}), '0'));
    EXPECT_EQ(firsts, "{cw}{cdt0}0");

    sharedGameEntity_t* crate = &server->place(70, {-300, 0, 32});
    // The contents are set after linking and need no second link, as the queries below take them
    // from the entity. Only the packed solid in its state would need one.
    crate->link.contents = CONTENTS_BODY;
    const vec3f_t mins = {-4, -4, -4}, maxs = {4, 4, 4}, beyond = {-100, 0, 32};
    traceResult_t* trace = inProbe<traceResult_t>();
    // The crate's near face is at x -308. The moving box reaches 4 units ahead of its origin and
    // stops 0.125 short of the face: -308 - 4 - 0.125 = -312.125. No entity has the number 5000,
    // so none is skipped.
    gameCall(GTRAP_BOX_TRACE, {trace, IN_WEST_ROOM, mins, maxs, beyond, 5000, CONTENTS_BODY});
    EXPECT_EQ(trace->entityNum, 70);
    EXPECT_EQ(trace->endPos.x, -312.125f);
    gameCall(GTRAP_BOX_TRACE, {trace, IN_WEST_ROOM, nullptr, nullptr, beyond, 70, CONTENTS_BODY});
    EXPECT_EQ(trace->entityNum, ENTITYNUM_NONE);
    gameCall(GTRAP_CAPSULE_TRACE, {trace, IN_WEST_ROOM, mins, maxs, vec3f_t{-500, 0, -99}, -1, CONTENTS_SOLID});
    EXPECT_EQ(trace->entityNum, ENTITYNUM_WORLD);
    EXPECT_EQ(gameCall(GTRAP_POINT_CONTENTS, {vec3f_t{-300, 0, 32}, -1}), CONTENTS_BODY);

    // The box overlaps the corner of the entity's box, but the two capsules inside them are apart.
    const vec3f_t low = {-293, 7, 20}, high = {-277, 23, 44};
    EXPECT_TRUE(gameCall(GTRAP_ENTITY_CONTACT_BOX, {low, high, crate}));
    // The capsules' axes are 15 units apart in x and in y, about 21.2 in all, while their radii of
    // 8 add up to 16. The boxes share one unit in each of these directions.
    crate->link.serverFlags = SVF_USECAPSULE;
    EXPECT_FALSE(gameCall(GTRAP_ENTITY_CONTACT_CAPSULE, {low, high, crate}));

    int32_t* list = inProbe<int32_t>();
    EXPECT_EQ(gameCall(GTRAP_ENTITIES_IN_BOX, {low, high, list, -1}), 0);
    EXPECT_EQ(gameCall(GTRAP_ENTITIES_IN_BOX, {low, high, list, 1}), 1);
    EXPECT_EQ(*list, 70);
}

TEST_P(GameCallsInEachMode, DoArithmetic)
{
    EXPECT_FLOAT_EQ(floatCall(GTRAP_SINE, {MATH_PI / 6}), 0.5f);
    EXPECT_FLOAT_EQ(floatCall(GTRAP_COSINE, {MATH_PI}), -1);
    EXPECT_FLOAT_EQ(floatCall(GTRAP_ARC_TANGENT2, {1.0f, -1.0f}), MATH_PI * 0.75f);
    EXPECT_EQ(floatCall(GTRAP_SQUARE_ROOT, {6.25f}), 2.5f);
    EXPECT_EQ(floatCall(GTRAP_ROUND_DOWN, {-1.5f}), -2);
    EXPECT_EQ(floatCall(GTRAP_ROUND_UP, {-1.5f}), -1);

    // Halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2.
    vec3f_t* vector = inProbe(vec3f_t{0.5f, 1.5f, -2.6f});
    gameCall(GTRAP_VECTOR_ROUND, {vector});
    EXPECT_EQ(*vector, (vec3f_t{0, 2, -3}));
    gameCall(GTRAP_ANGLES_TO_AXES, {vec3f_t{}, nullptr, vector, nullptr});
    EXPECT_EQ(*vector, (vec3f_t{0, -1, 0}));
    gameCall(GTRAP_PERPENDICULAR, {vector, vec3f_t{0, 0, 1}});
    EXPECT_EQ(*vector, (vec3f_t{1, 0, 0}));
    axis3_t *swap = inProbe(axis3_t{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}),
            *matrix = inProbe(axis3_t{{{1, 2, 3}, {4, 5, 6}}});
    // The result overwrites the second factor, so it must be complete before it is stored. Stored
    // row by row, 4 5 6 would replace the first row, and the second row would then read it instead
    // of 1 2 3.
    gameCall(GTRAP_MATRIX_PRODUCT, {swap, matrix, matrix});
    EXPECT_EQ(*matrix, (axis3_t{{{4, 5, 6}, {1, 2, 3}}}));

    char* text = textBuffer();
    gameCall(GTRAP_MEM_FILL, {text, 'x', 6});
    // Three characters leave no room for a terminator, so the x's after them stay. The next copy
    // overlaps its source: "abcxxx" must become "aabcxx", where a forward copy byte by byte would
    // give "aaaaxx".
    gameCall(GTRAP_STRING_COPY, {text, "abc", 3});
    gameCall(GTRAP_MEM_COPY, {text + 1, text, 3});
    EXPECT_STREQ(text, "aabcxx");
}

TEST_F(GameCalls, BadArgumentsEndTheMapWithAReason)
{
    start();
    char* text = textBuffer();
    void *entities = probe().entities, *clients = probe().clients;
    // The arguments become offsets into the module's memory while the table is built, and strings
    // are copied there at the same time, so the module must stay loaded throughout the loop. Many
    // numbers sit on an edge: slot 8 is the first beyond eight clients, and strides of 512 and 464
    // are one word short of 516 and 468.
    const struct {
        int number;
        std::vector<callWord_t> arguments;
        const char* error;
    } cases[] = {
        {46, {}, "Bad game system trap: 46"},
        {2000, {}, "Bad game system trap: 2000"},
        {GTRAP_CONFIGSTRING_SET, {1024, ""}, "SV_SetConfigstring: bad index 1024\n"},
        {GTRAP_CONFIGSTRING_SET, {9, std::string(8192, 'x')}, "too long"},
        {GTRAP_CONFIGSTRING_GET, {-1, text, 1}, "SV_GetConfigstring: bad index -1\n"},
        {GTRAP_CONFIGSTRING_GET, {0, text, 0}, "SV_GetConfigstring: bufferSize == 0"},
        {GTRAP_CONFIGSTRING_GET, {0, text, 1 << 30}, "Module vlgame passed"},
        {GTRAP_USERINFO_GET, {8, text, 9}, "SV_GetUserinfo: bad index 8\n"},
        {GTRAP_USERINFO_SET, {-1, ""}, "SV_SetUserinfo: bad index -1\n"},
        {GTRAP_SERVERINFO_GET, {text, -4}, "SV_GetServerinfo: bufferSize == -4"},
        {GTRAP_USERCMD_GET, {8, text}, "SV_GetUsercmd: bad clientNum:8"},
        {GTRAP_BRUSH_MODEL_SET, {entities, nullptr}, "SV_SetBrushModel: NULL"},
        {GTRAP_BRUSH_MODEL_SET, {entities, "box"}, "SV_SetBrushModel: box isn't a brush model"},
        {GTRAP_ENTITY_LINK, {inProbe(sharedGameEntity_t{{MAX_ENTITIES}})}, "SV_SvEntityForGentity: bad gEnt"},
        {GTRAP_ENTITY_UNLINK, {nullptr}, "Module vlgame passed"},
        {GTRAP_SET_ENTITY_ARRAYS, {entities, 1025, 516, clients, 468}, "bad entity count"},
        {GTRAP_SET_ENTITY_ARRAYS, {entities, 10, 512, clients, 468}, "Module vlgame passed"},
        {GTRAP_SET_ENTITY_ARRAYS, {entities, 10, 516, clients, 464}, "Module vlgame passed"},
        {GTRAP_SET_ENTITY_ARRAYS, {entities, 0, 1 << 20, clients, 468}, "Module vlgame passed"},
        {GTRAP_SET_ENTITY_ARRAYS, {entities, 10, 516, clients, 1 << 20}, "Module vlgame passed"},
        {GTRAP_BOT_CLIENT_FREE, {8}, "SV_BotFreeClient: bad clientNum: 8"},
        {GTRAP_BOT_SNAPSHOT_ENTITY, {8, 0}, "bad clientNum: 8"},
        {GTRAP_BOT_SERVER_COMMAND, {-1, text, 9}, "bad clientNum: -1"},
        {GTRAP_BOT_USERCMD, {64, text}, "bad clientNum: 64"},
    };

    // The slots that exist count, not the cvar.
    gameCall(GTRAP_CVAR_ASSIGN, {"sv_maxclients", "1000"});
    for (const auto& [number, arguments, error] : cases)
        EXPECT_THAT(dropText([&, call = number, words = arguments] { gameCall(call, words); }), HasSubstr(error));

    // Slot 0 is in range but empty, since nobody has joined yet; the other two are out of range.
    // None of them may raise an error.
    for (const int slot : {-2, 0, 8}) {
        EXPECT_EQ(printedBy([&] { gameCall(GTRAP_KICK_CLIENT, {slot, "why"}); }), "");
        gameCall(GTRAP_CLIENT_COMMAND_TEXT, {slot, "hello"});
    }
    server->join();

    // A module cannot go on after it has had itself unloaded.
    EXPECT_NE(dropText([] { gameCall(GTRAP_EXEC_COMMAND_TEXT, {EXEC_NOW, "killserver"}); }), "");
    // The scripted clients knew the server that was just killed. Left in the list, they would
    // still take their turns in the next map's frames.
    server->clients.clear();
    server->run("sv_maxclients 8; map probe");
    server->join();
}

TEST_F(GameCalls, EntitiesBeyondTheDeclaredArrayAreNeverRead)
{
    start();
    testClient_t& client = server->join();
    server->place(100, IN_WEST_ROOM).link.contents = CONTENTS_BODY;
    // A count of 100 covers the entities 0 to 99, so entity 100 is the first one outside, although
    // it is linked and its box holds the point.
    gameCall(GTRAP_SET_ENTITY_ARRAYS, {probe().entities, 100, 516, probe().clients, int{sizeof(probeClient_t)}});
    EXPECT_EQ(gameCall(GTRAP_POINT_CONTENTS, {IN_WEST_ROOM, 0}), 0);
    server->frames(2);
    EXPECT_THAT(client.snapshot.entityNumbers(), IsEmpty());
}

TEST_F(GameCalls, AModuleThatDeclaresNoArraysStillServesClients)
{
    start("", "");
    // The file must be in place before the map loads the module. This one answers an entry call
    // with 0 and makes no system calls, so probe() and gameCall() cannot be used with it.
    engine.putFile("vm/vlgame.vkm", writeModule(assemble("frame:8 push:0 return:8")));
    server->run("map probe");
    server->join();
    testPeer_t stranger("10.0.2.1:6000");
    EXPECT_THAT(ask(stranger, "getstatus"), HasSubstr("0 999 \"player\""));
    EXPECT_THAT(server->run("map_restart 0; status; kick all"), Not(HasSubstr("ERROR")));
}
