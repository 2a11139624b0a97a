// Every call to the bot library's navigation, characters, chat, goals and weapons, made by the module itself.
#include "botlib/aas/entities.h"
#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/weapon_info.h"
#include "tests/server/bot_call_fixture.h"

// Each test makes one family of calls through the module and checks both the answer and the memory
// behind the pointers it passed. Results land in guarded buffers sized for the expected write, so
// long text comes back cut and untouched fields keep a known pattern. Records are compared as
// bytes, which also covers the fields a test does not name. The steps of a test share library
// state and reuse buffers, so their order matters. The last test passes unusable buffers and
// expects an error that names the module.
class BotCalls : public botCallTest_t {};

INSTANTIATE_TEST_SUITE_P(, BotCalls, EACH_MODULE_KIND);

// The areas lie in a row along x, with WEST_END in area 1 and EAST_END in area 4. The standing box
// reaches 24 below its origin, so a height of 25 is one unit above standing on a floor at 0.
constexpr vec3f_t WEST_END = {64, 0, 25}, EAST_END = {448, 0, 25};

TEST_P(BotCalls, Navigation)
{
    // This time comes back as the stamptime of entity 9, and also as its updatedelta, because the
    // entity has had no earlier update: 2.5 - 0 = 2.5.
    call(GTRAP_BOTLIB_FRAME, {2.5f});
    EXPECT_EQ(floatCall(GTRAP_AAS_FRAME_TIME), 2.5f);
    EXPECT_EQ(call(GTRAP_AAS_POINT_AREA_NUM, {EAST_END}), 4);
    // A set drops duplicates, so a size of 3 proves that the two points and the null pointer give
    // different ordinals.
    std::set<int> ordinals;
    for (const callWord_t& point : std::vector<callWord_t>{WEST_END, EAST_END, nullptr})
        ordinals.insert(call(GTRAP_AAS_REACH_AREA_ORDINAL_OF_POINT, {point}));
    EXPECT_EQ(ordinals.size(), 3u); // the last is their count
    EXPECT_EQ(call(GTRAP_AAS_AREA_REACHABILITY, {2}), 2);
    EXPECT_EQ(call(GTRAP_AAS_CONTENTS_AT_POINT, {vec3f_t{64, 0, -4}}), CONTENTS_SOLID);
    EXPECT_FALSE(call(GTRAP_AAS_ORIGIN_IN_LIQUID, {WEST_END}));

    auto* corners = guarded<vec3f_t>(2);
    call(GTRAP_AAS_PRESENCE_TYPE_BOUNDING_BOX, {PRES_NORMAL, corners, corners + 1});
    EXPECT_THAT(std::span(corners, 2), ElementsAre(vec3f_t{-15, -15, -24}, vec3f_t{15, 15, 32}));
    auto* summary = guarded<aas_areasummary_t>();
    EXPECT_EQ(call(GTRAP_AAS_AREA_INFO, {2, summary}), 52);
    EXPECT_EQ(std::tuple(summary->areaFlags, summary->mins), std::tuple(AFL_GROUNDED, vec3f_t{128, -49, 24}));

    auto* areas = guarded<int32_t>(2);
    // The path runs on to area 4, but the limit of 2 ends the list after areas 1 and 2. corners[1]
    // is the point of entry into area 2, at x 128, which agrees with the mins of that area.
    EXPECT_EQ(call(GTRAP_AAS_TRACE_AREAS, {WEST_END, EAST_END, areas, corners, 2}), 2);
    EXPECT_THAT(std::span(areas, 2), ElementsAre(1, 2));
    EXPECT_EQ(corners[1], (vec3f_t{128, 0, 25}));
    // With a limit of 1 only areas[0] is written, with 4. The null pointer says that no crossing
    // points are wanted.
    EXPECT_EQ(call(GTRAP_AAS_TRACE_AREAS, {EAST_END, WEST_END, areas, nullptr, 1}), 1);
    // A negative limit gives 0 and writes nothing, so areas still holds the 4 of the reverse trace
    // and the 2 of the first one.
    EXPECT_EQ(call(GTRAP_AAS_AREAS_IN_BOX, {WEST_END, EAST_END, areas, -1}), 0);
    EXPECT_THAT(std::span(areas, 2), ElementsAre(4, 2));
    EXPECT_EQ(call(GTRAP_AAS_AREAS_IN_BOX, {WEST_END, EAST_END, areas, 2}), 2);

    call(GTRAP_BOTLIB_ENTITY, {9, inProbe(bot_entityupdate_t{.type = 2, .origin = WEST_END, .torsoAnim = 6})});
    auto* entity = guarded<aas_entitydata_t>();
    call(GTRAP_AAS_ENTITY_INFO, {9, entity});
    EXPECT_EQ(bytesOf(*entity), bytesOf(aas_entitydata_t{.valid = 1,
                                                         .type = 2,
                                                         .stamptime = 2.5f,
                                                         .updatedelta = 2.5f,
                                                         .number = 9,
                                                         .origin = WEST_END,
                                                         .torsoAnim = 6}));

    // The first camp spot comes after the world and the two items.
    const int camp = call(GTRAP_AAS_BSP_ENTITY_AFTER, {3});
    // Five bytes hold four characters and the terminator, which is all of the classname that may
    // come back.
    char* text = guarded<char>(5);
    EXPECT_TRUE(call(GTRAP_AAS_BSP_ENTITY_VALUE, {camp, "classname", text, 5}));
    EXPECT_STREQ(text, "info");
    auto* range = guarded<float>();
    EXPECT_TRUE(call(GTRAP_AAS_BSP_ENTITY_VECTOR, {camp, "origin", corners + 1}));
    EXPECT_TRUE(call(GTRAP_AAS_BSP_ENTITY_FLOAT, {camp, "range", range}));
    EXPECT_TRUE(call(GTRAP_AAS_BSP_ENTITY_INT, {camp, "wait", areas + 1}));
    EXPECT_EQ(std::tuple(corners[1], *range, areas[1]), std::tuple(vec3f_t{64, 0, 32}, 12.5f, 3));

    // A third of a hundredth for each of the 320 units to the last area.
    EXPECT_NEAR(call(GTRAP_AAS_GOAL_AREA_TRAVEL_TIME, {1, WEST_END, 4, TRAVFL_DEFAULT}), 106, 6);
    auto* route = guarded<aas_routeforecast_t>();
    // The route is headed for area 4 but is told to stop at area 3, so it ends there with
    // RSTOP_AREA as the reason.
    EXPECT_TRUE(call(GTRAP_AAS_ROUTE_FORECAST, {route, 1, WEST_END, 4, TRAVFL_DEFAULT, 0, 0, RSTOP_AREA, 0, 0, 3}));
    EXPECT_EQ(std::tuple(route->endArea, route->stopEvent), std::tuple(3, RSTOP_AREA));
    auto* halfway = guarded<aas_midrangegoal_t>();
    EXPECT_EQ(call(GTRAP_AAS_MIDRANGE_GOAL_AREAS, {WEST_END, 1, EAST_END, 4, TRAVFL_DEFAULT, halfway, 1, MIDGOAL_ALL}),
              1);
    // Areas 2 and 3 both lie between the ends. There is room for one goal, and either area is a
    // right answer.
    EXPECT_THAT(halfway->areaNum, testing::AnyOf(2, 3));
    // The 0 closes area 3. The areas form a row, so no other way leads to area 4 and the travel
    // time becomes 0, which means no route. This has to come after the routing checks.
    EXPECT_TRUE(call(GTRAP_AAS_ENABLE_ROUTING_AREA, {3, 0}));
    EXPECT_EQ(call(GTRAP_AAS_GOAL_AREA_TRAVEL_TIME, {1, WEST_END, 4, TRAVFL_DEFAULT}), 0);

    auto* move = guarded<aas_moveforecast_t>();
    // The forecast simulates the move instead of asking for a route, so the closed area 3 can
    // still be entered. It may run for 30 steps of 0.1 seconds, or 3 seconds, but ends on entering
    // that area.
    EXPECT_TRUE(call(GTRAP_AAS_CLIENT_MOVEMENT_FORECAST, {move, -1, WEST_END, PRES_NORMAL, 1, vec3f_t{},
                                                          vec3f_t{400, 0, 0}, 30, 30, 0.1f, MSTOP_ENTERAREA, 3, 0}));
    EXPECT_EQ(std::tuple(move->endArea, move->stopEvent), std::tuple(3, MSTOP_ENTERAREA));
    // Each pair is a range of call numbers that includes both ends; a pair such as {571, 571}
    // stands for one call.
    expectCalled({{300, 318}, {575, 577}});
}

TEST_P(BotCalls, CharactersAndWeapons)
{
    // Without this variable the library keeps a released character for later use, and the last
    // check of characteristic 2 would still read 40 instead of 0.
    call(GTRAP_BOTLIB_VAR_SET, {"bot_reloadcharacters", "1"});
    const int ada = call(GTRAP_BOT_CHARACTER_FROM_FILE, {"ada.c", 4.5f});
    EXPECT_EQ(floatCall(GTRAP_BOT_CHARACTERISTIC_AS_FLOAT, {ada, 1}), 0.875f);
    // The two bounded reads cover both ends: 0.875 is above its upper bound and becomes 0.5, while
    // 40 is below its lower bound and becomes 50.
    EXPECT_EQ(floatCall(GTRAP_BOT_CHARACTERISTIC_BOUNDED_FLOAT, {ada, 1, 0.25f, 0.5f}), 0.5f);
    EXPECT_EQ(call(GTRAP_BOT_CHARACTERISTIC_AS_INT, {ada, 2}), 40);
    EXPECT_EQ(call(GTRAP_BOT_CHARACTERISTIC_BOUNDED_INT, {ada, 2, 50, 60}), 50);
    char* name = guarded<char>(6);
    call(GTRAP_BOT_CHARACTERISTIC_TEXT, {ada, 0, name, 6});
    EXPECT_STREQ(name, "Ada t");
    call(GTRAP_BOT_RELEASE_CHARACTER, {ada});
    EXPECT_EQ(call(GTRAP_BOT_CHARACTERISTIC_AS_INT, {ada, 2}), 0);

    const int state = call(GTRAP_BOT_NEW_WEAPON_STATE);
    int32_t* inventory = inProbe(std::array{100, 9})->data();
    EXPECT_EQ(call(GTRAP_BOT_WEAPON_WEIGHTS_LOAD, {state, "weapon_weights.c"}), BOTERR_NONE);
    call(GTRAP_BOT_WEAPON_STATE_RESET, {state});
    EXPECT_EQ(call(GTRAP_BOT_PICK_FIGHT_WEAPON, {state, inventory}), 5);
    auto* info = guarded<weaponinfo_t>();
    call(GTRAP_BOT_WEAPON_INFO_OF, {state, 5, info});
    // All bytes of the record are compared, so the rest of each name buffer and the fields not set
    // here must be zero.
    weaponinfo_t launcher = {.valid = 1, .number = 5, .speed = 900, .offset = {1, -2, 3}, .spindown = 4};
    launcher.proj = {"rocket", "r.md3", 3, 0.5f, 100};
    launcher.proj.bouncestop = 2;
    VK_strncpyz(launcher.name, "Launcher");
    VK_strncpyz(launcher.projectile, "rocket");
    EXPECT_EQ(bytesOf(*info), bytesOf(launcher));

    // The switch reads an inventory place far beyond the two numbers supplied. Weapon 2 can win
    // only through case 1, which covers values below 1, so the place must count as 0; the default
    // would give no weight and no weapon.
    engine.putFile("botfiles/far.c", "weight \"Gun\" switch (2000000000) { case 1: return 1; default: return 0; }");
    call(GTRAP_BOT_WEAPON_WEIGHTS_LOAD, {state, "far.c"});
    EXPECT_EQ(call(GTRAP_BOT_PICK_FIGHT_WEAPON, {state, inventory}), 2);
    call(GTRAP_BOT_DELETE_WEAPON_STATE, {state});
    // A deleted state answers 0, the number for no weapon.
    EXPECT_EQ(call(GTRAP_BOT_PICK_FIGHT_WEAPON, {state, inventory}), 0);

    auto* picked = guarded<int32_t>(3);
    // The negative rank keeps candidate 0 out. The first parent is drawn by rank, and 1e20 dwarfs
    // the other ranks, so it is 3. Of the rest, rank 1 beats rank 0 and gives 2, which leaves 1
    // for the child.
    EXPECT_TRUE(call(GTRAP_GENETIC_PARENTS_AND_CHILD_SELECTION,
                     {4, inProbe(std::array{-1.0f, 0.0f, 1.0f, 1e20f}), picked, picked + 1, picked + 2}));
    EXPECT_THAT(std::span(picked, 3), ElementsAre(3, 2, 1));
    expectCalled({{500, 506}, {558, 564}});
}

TEST_P(BotCalls, Chat)
{
    const int slot = server->addBot();
    const int ada = call(GTRAP_BOT_NEW_CHAT_STATE);
    call(GTRAP_BOT_CHAT_SET_NAME, {ada, "Ada", slot});
    call(GTRAP_BOT_CHAT_SET_GENDER, {ada, CHAT_GENDER_FEMALE});
    EXPECT_EQ(call(GTRAP_BOT_CHAT_LOAD_FILE, {ada, "ada_chat.c", "ada"}), BOTERR_NONE);

    auto* heard = guarded<bot_heardmessage_t>();
    call(GTRAP_BOT_CHAT_QUEUE_MESSAGE, {ada, 6, "Bob was shot by Eve"});
    EXPECT_EQ(call(GTRAP_BOT_CHAT_MESSAGE_COUNT, {ada}), 1);
    EXPECT_EQ(call(GTRAP_BOT_CHAT_OLDEST_MESSAGE, {ada, heard}), 1);
    EXPECT_EQ(bytesOf(*heard), bytesOf(bot_heardmessage_t{1, 1.0f, 6, "Bob was shot by Eve"}));
    // The 1 is the handle that the previous call returned, not a count. Reading the oldest message
    // leaves it in the queue until it is dropped by handle.
    call(GTRAP_BOT_CHAT_DROP_MESSAGE, {ada, 1});
    EXPECT_EQ(call(GTRAP_BOT_CHAT_MESSAGE_COUNT, {ada}), 0);

    // The record is cleared before the call because the comparison below covers all of it,
    // including bytes that a match leaves alone.
    auto* match = guarded<bot_matchresult_t>();
    *match = {};
    EXPECT_TRUE(call(GTRAP_BOT_MATCH_TEMPLATES, {heard->message, match, 2}));
    // Variable 0 is "Bob", 3 characters at offset 0, and variable 1 is "Eve", 3 characters at
    // offset 16. An offset of -1 marks a variable that the template did not fill.
    EXPECT_EQ(bytesOf(*match),
              bytesOf(bot_matchresult_t{
                  "Bob was shot by Eve", 2, 7, {{0, {}, 3}, {16, {}, 3}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}}}));
    char* word = guarded<char>(3);
    call(GTRAP_BOT_MATCH_VARIABLE, {match, 1, word, 3});
    EXPECT_STREQ(word, "Ev");
    // The last argument asks for exact case. Without it "B" matches the "b" at 2, and with it the
    // search goes on to 4. Null text gives -1, the same as no match.
    EXPECT_EQ(call(GTRAP_BOT_STRING_FIND, {"a b B", "B", 0}), 2);
    EXPECT_EQ(call(GTRAP_BOT_STRING_FIND, {"a b B", "B", 1}), 4);
    EXPECT_EQ(call(GTRAP_BOT_STRING_FIND, {nullptr, "B", 0}), -1);

    char* line = guarded<char>(MAX_CHAT_CHARS);
    std::string wordy = "rl";
    // The text grows by 5 from 2 to 202 characters, which makes 41 words. Collapsed to single
    // spaces it has 41 * 2 + 40 = 122.
    while (wordy.size() < 200)
        wordy += "   rl";
    std::strcpy(line, wordy.c_str());
    call(GTRAP_BOT_COLLAPSE_WHITE_SPACE, {line});
    call(GTRAP_BOT_APPLY_SYNONYMS, {line, 1});
    // Ten replacements give 122 + 130 = 252 characters. An eleventh would need 265, which does not
    // fit in the line, so the remaining words stay as they are.
    EXPECT_EQ(countOf(line, "rocket launcher"), 10u); // 122 characters, and 13 more for each

    EXPECT_EQ(call(GTRAP_BOT_INITIAL_CHAT_COUNT, {ada, "taunt"}), 3);
    // Eight variables follow the context. The null one adds nothing, so the pending text is
    // "abdefgh", 7 characters long. The 7 bytes below leave no room for the "h" beside the
    // terminator.
    call(GTRAP_BOT_PICK_INITIAL_CHAT, {ada, "all", 0, "a", "b", nullptr, "d", "e", "f", "g", "h"});
    EXPECT_EQ(call(GTRAP_BOT_PENDING_CHAT_LENGTH, {ada}), 7);
    char* taken = guarded<char>(7);
    call(GTRAP_BOT_TAKE_PENDING_CHAT, {ada, taken, 7});
    EXPECT_STREQ(taken, "abdefg");

    // Sending enters the module again, which passes the line on to all.
    EXPECT_TRUE(call(GTRAP_BOT_PICK_REPLY_CHAT, {ada, "hi ada", 2, 1, nullptr, "", "", "", "", "", "", "u"}));
    call(GTRAP_BOT_SEND_PENDING_CHAT, {ada, 0, CHAT_TO_ALL});
    EXPECT_TRUE(call(GTRAP_BOT_SERVER_COMMAND, {slot, line, MAX_CHAT_CHARS}));
    EXPECT_STREQ(line, "chat 0 howdy pal you");
    call(GTRAP_BOT_DELETE_CHAT_STATE, {ada});
    // Getting the same handle again shows that the deleted state really gave up its place.
    EXPECT_EQ(call(GTRAP_BOT_NEW_CHAT_STATE), ada);
    expectCalled({{507, 524}, {569, 570}});
}

TEST_P(BotCalls, Goals)
{
    // These numbers serve both as model indexes and as level item numbers. The entities are 70
    // plus the model, so the armor is entity 72.
    constexpr int HEALTH = 1, ARMOR = 2;
    call(GTRAP_BOT_SETUP_LEVEL_ITEMS);
    // An entity is taken for an item only when it is at rest, that is, when two updates in a row
    // give the same origin. After a single round the refresh below would link neither item.
    for (int twice = 0; twice < 2; twice++) {
        for (const auto& [model, x] : {std::pair{HEALTH, 192.0f}, {ARMOR, 448.0f}})
            call(GTRAP_BOTLIB_ENTITY,
                 {70 + model, inProbe(bot_entityupdate_t{.type = 2, .origin = {x, 0, 15}, .modelindex = model})});
    }
    call(GTRAP_BOT_REFRESH_ENTITY_ITEMS);

    auto* goal = guarded<bot_goalinfo_t>();
    // A camp spot has no item number, flags or item info. The call leaves those three words alone,
    // so they keep the buffer's pattern.
    bot_goalinfo_t expected = {{320, 0, 32},  3, {-8, -8, -8}, {8, 8, 8}, 0, UNWRITTEN_WORD, UNWRITTEN_WORD,
                               UNWRITTEN_WORD};
    // A negative number starts at the first spot, and the answer is the number to ask for next. A
    // 0 ends the walk and leaves goal as the last successful call filled it.
    EXPECT_EQ(call(GTRAP_BOT_CAMP_SPOT_GOAL_BY_NUMBER, {-5, goal}), 1);
    EXPECT_EQ(call(GTRAP_BOT_CAMP_SPOT_GOAL_BY_NUMBER, {2, goal}), 0);
    EXPECT_EQ(bytesOf(*goal), bytesOf(expected));
    // The goal's box is widened by the standing box. The limits are 320 + 8 + 15 = 343 in x, 0 - 8
    // - 15 = -23 in y and 32 + 8 + 24 = 64 in z. The point lies exactly on them and counts; half a
    // unit higher does not.
    EXPECT_TRUE(call(GTRAP_BOT_GOAL_TOUCHED, {vec3f_t{343, -23, 64}, goal}));
    EXPECT_FALSE(call(GTRAP_BOT_GOAL_TOUCHED, {vec3f_t{343, -23, 64.5f}, goal}));
    EXPECT_TRUE(call(GTRAP_BOT_MAP_LOCATION_GOAL_BY_NAME, {"far end", goal}));
    EXPECT_EQ(goal->areanum, 4);
    EXPECT_EQ(call(GTRAP_BOT_LEVEL_ITEM_GOAL_BY_NAME, {-1, "armor", goal}), ARMOR);
    // The height is copied from the answer and so is not checked. A lookup by name leaves the item
    // info unwritten.
    expected = {{448, 0, goal->origin.z}, 4, {-15, -15, -15}, {15, 15, 15}, 72, ARMOR, GOALFL_ITEM, UNWRITTEN_WORD};
    EXPECT_EQ(bytesOf(*goal), bytesOf(expected));
    char* name = guarded<char>(4);
    call(GTRAP_BOT_GOAL_NAME_OF, {HEALTH, name, 4});
    EXPECT_STREQ(name, "Hea");
    // Time moves on without a new update for the armor's entity. The spot can be seen but the
    // entity is out of date, which is what the next call reports.
    call(GTRAP_BOTLIB_FRAME, {2.0f});
    EXPECT_TRUE(call(GTRAP_BOT_GOAL_SEEN_BUT_HIDDEN, {0, WEST_END, vec3f_t{}, goal}));

    const int state = call(GTRAP_BOT_NEW_GOAL_STATE, {0});
    // A successful call also fills goal, and later steps rely on that. A failed one gives 0 and
    // leaves goal alone.
    const auto numberAt = [&](int place) { return call(place, {state, goal}) ? goal->number : 0; };
    const auto avoidedFor = [&](int number) { return floatCall(GTRAP_BOT_AVOID_GOAL_REMAINING, {state, number}); };
    int32_t* fit = inProbe<int32_t>(100);
    EXPECT_EQ(call(GTRAP_BOT_GOAL_WEIGHTS_LOAD, {state, "item_weights.c"}), BOTERR_NONE);
    // The health's area begins 64 units away, about 21 hundredths of a second at the rate of the
    // travel time test. A limit of 5 therefore finds nothing, while 50 is enough.
    EXPECT_FALSE(call(GTRAP_BOT_PICK_NEARBY_ITEM_GOAL, {state, WEST_END, fit, TRAVFL_DEFAULT, nullptr, 5.0f}));
    EXPECT_TRUE(call(GTRAP_BOT_PICK_LONG_TERM_ITEM_GOAL, {state, WEST_END, fit, TRAVFL_DEFAULT}));
    // goal still holds the armor and is passed as the long-term goal. Picking pushes, so the
    // health ends up on top of the armor.
    EXPECT_TRUE(call(GTRAP_BOT_PICK_NEARBY_ITEM_GOAL, {state, WEST_END, fit, TRAVFL_DEFAULT, goal, 50.0f}));
    EXPECT_EQ(numberAt(GTRAP_BOT_GOAL_STACK_TOP), HEALTH);
    EXPECT_EQ(numberAt(GTRAP_BOT_GOAL_STACK_SECOND), ARMOR);
    // Picking an item fills in the item info, which the lookup by name left unwritten.
    expected.iteminfo = 1;
    EXPECT_EQ(bytesOf(*goal), bytesOf(expected));
    call(GTRAP_BOT_GOAL_STACK_POP, {state});
    EXPECT_EQ(numberAt(GTRAP_BOT_GOAL_STACK_TOP), ARMOR);
    call(GTRAP_BOT_GOAL_STACK_CLEAR, {state});
    EXPECT_EQ(numberAt(GTRAP_BOT_GOAL_STACK_TOP), 0);
    // The failed read just before left goal alone, so this pushes the armor again.
    call(GTRAP_BOT_GOAL_STACK_PUSH, {state, goal});

    call(GTRAP_BOT_UNAVOID_GOAL, {state, HEALTH});
    // Picking a goal also makes the bot avoid it for a while. Lifting that for the health leaves
    // the armor's 25 seconds in place.
    EXPECT_EQ(std::tuple(avoidedFor(HEALTH), avoidedFor(ARMOR)), std::tuple(0, 25));
    call(GTRAP_BOT_CLEAR_AVOID_GOALS, {state});
    call(GTRAP_BOT_AVOID_GOAL_FOR, {state, HEALTH, 1.5f});
    EXPECT_EQ(std::tuple(avoidedFor(HEALTH), avoidedFor(ARMOR)), std::tuple(1.5f, 0));
    // Clearing the avoided goals does not touch the stack; the reset that follows empties both.
    EXPECT_EQ(numberAt(GTRAP_BOT_GOAL_STACK_TOP), ARMOR);
    call(GTRAP_BOT_GOAL_STATE_RESET, {state});
    EXPECT_EQ(std::tuple(avoidedFor(HEALTH), numberAt(GTRAP_BOT_GOAL_STACK_TOP)), std::tuple(0, 0));

    call(GTRAP_BOT_GOAL_WEIGHTS_FREE, {state});
    EXPECT_FALSE(call(GTRAP_BOT_PICK_LONG_TERM_ITEM_GOAL, {state, WEST_END, fit, TRAVFL_DEFAULT}));
    // The second state is made while the first still exists, so that it cannot receive the number
    // being freed.
    const int other = call(GTRAP_BOT_NEW_GOAL_STATE, {1});
    call(GTRAP_BOT_DELETE_GOAL_STATE, {state});
    // These calls are made on the deleted state and must print this one message and no more. The
    // other arguments name a state that is still valid, so only the first can be to blame.
    for (const int number : {GTRAP_BOT_LOG_AVOID_GOALS, GTRAP_BOT_LOG_GOAL_STACK, GTRAP_BOT_GOAL_LOGIC_SAVE,
                             GTRAP_BOT_GOAL_LOGIC_MUTATE, GTRAP_BOT_GOAL_LOGIC_INTERBREED})
        EXPECT_EQ(printedBy([&] { call(number, {state, other, other}); }), "^1Fatal: invalid goal state 1\n") << number;
    expectCalled({{525, 547}, {565, 568}, {571, 571}, {573, 573}});
}

TEST_P(BotCalls, NothingIsWrittenOutsideABufferOrTheImage)
{
    const int character = call(GTRAP_BOT_CHARACTER_FROM_FILE, {"ada.c", 1.0f});
    const int chat = call(GTRAP_BOT_NEW_CHAT_STATE), weapons = call(GTRAP_BOT_NEW_WEAPON_STATE);
    // A buffer of no bytes: not even a terminator may be written to it.
    char* none = guarded<char>(0);
    using calls_t = std::vector<std::pair<int, std::vector<callWord_t>>>;
    calls_t refused = {
        {GTRAP_BOT_CHARACTERISTIC_TEXT, {character, 0, none, 0}},
        {GTRAP_BOT_TAKE_PENDING_CHAT, {chat, none, -1}},
        {GTRAP_BOT_MATCH_VARIABLE, {inProbe<bot_matchresult_t>(), 0, none, 0}},
        {GTRAP_BOT_GOAL_NAME_OF, {1, none, 0}},
        {GTRAP_BOT_CAMP_SPOT_GOAL_BY_NUMBER, {0, nullptr}},
        {GTRAP_BOT_PICK_FIGHT_WEAPON, {weapons, nullptr}},
        {GTRAP_BOT_APPLY_SYNONYMS, {nullptr, 1}},
    };
    constexpr int LAST_WORD = -4; // of a bytecode image, into which addresses wrap
    if (GetParam() != VM_NATIVE) {
        // Each address is itself inside the image, but the record or array needs more than the 4
        // bytes left there. Two area numbers, for example, take 8. Native modules have no such
        // image, so the cases are added for bytecode only.
        const calls_t overhanging = {
            {GTRAP_BOT_WEAPON_INFO_OF, {weapons, 2, LAST_WORD}},
            {GTRAP_BOT_CHAT_OLDEST_MESSAGE, {chat, LAST_WORD}},
            {GTRAP_BOT_MATCH_TEMPLATES, {"go", LAST_WORD, 2}},
            {GTRAP_AAS_TRACE_AREAS, {WEST_END, EAST_END, guarded<int32_t>(), LAST_WORD, 1}},
            {GTRAP_AAS_AREAS_IN_BOX, {WEST_END, EAST_END, LAST_WORD, 2}},
            {GTRAP_GENETIC_PARENTS_AND_CHILD_SELECTION, {3, LAST_WORD, none, none, none}},
        };
        refused.insert(refused.end(), overhanging.begin(), overhanging.end());
    }
    for (const auto& bad : refused)
        EXPECT_THAT(dropText([&] { call(bad.first, bad.second); }), StartsWith("Module vlgame passed")) << bad.first;
    // Unlike the null goal and inventory above, a null weapon record is accepted without an error.
    call(GTRAP_BOT_WEAPON_INFO_OF, {weapons, 2, nullptr});
}
