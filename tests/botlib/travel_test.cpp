// What a bot presses in one frame: the travel handlers, the move along a direction, and standing on entities.
#include "botlib/aas/entities.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/ground_area.h"
#include "botlib/ai/move/movers.h"
#include "botlib/ai/move/travel.h"
#include "botlib/services.h"
#include "tests/botlib/bay_fixture.h"
#include "tests/botlib/move_fixture.h"

using testing::HasSubstr;

namespace {
// Each bay is a separate stretch of the one map, and bayPoint() turns a position within a bay into
// one on the map.
enum { CLIFF, LOW_WALL, HIGH_WALL, POND, LAVA_LAKE, SHAFT };
// Model numbers, which follow the order of the entityOf() calls in SetUp(). Inserting a brush
// entity there shifts them.
enum { LIFT = 1, DOOR, STRAY_LIFT, CRATE };
} // namespace

// The height of an origin above the floor: 24 down to the feet and a quarter of a unit of
// clearance.
constexpr float ON_FLOOR = 24.25f;
constexpr vec3f_t EAST = {1, 0, 0}, NORTH = {0, 1, 0};

class Travel : public bayFixture_t {
protected:
    void SetUp() override
    {
        mapDescription_t map;
        bayBuilder_t(map, CLIFF).block({0, 256, 0, 128});
        // At 20 this is just more than a step of 18, so it takes a jump; the next wall, at 40, is
        // too high until sv_maxbarrier is raised.
        bayBuilder_t(map, LOW_WALL).block({256, 512, 0, 20});
        bayBuilder_t(map, HIGH_WALL).block({256, 512, 0, 40});
        bayBuilder_t(map, POND).block({0, 256, 0, 128}).block({271, 512, 0, 120}, BAY_WATER);
        bayBuilder_t(map, LAVA_LAKE).block({0, 128, 0, 128}).block({0, 512, 0, 64}, BAY_LAVA);
        // The lift's top at 192 is flush with the ledge beside it. The other three brushes share
        // one corner, and the tests put them there one at a time. Two class names have odd
        // capitals, and FUNC_PLAT must still count as a lift.
        bayBuilder_t(map, SHAFT)
            .block({320, 512, 0, 192})
            .entityOf({224, 320, 176, 192}, {{"classname", "func_plat"}, {"height", "184"}})
            .entityOf({0, 64, 0, 64}, {{"classname", "FUNC_Door"}})
            .entityOf({0, 64, 0, 64}, {{"classname", "FUNC_PLAT"}})
            .entityOf({0, 64, 0, 64}, {{"classname", "func_button"}});
        bots.BotLibSetVariable("bot_developer", "1");
        startLibrary();
        compute(map);
        // Drops what loading and computing printed, so that a test finds only its own messages.
        botHost.takePrints();
    }

    // As the entity with the number of its model, plus 100.
    void placeModel(int model, float height = 0)
    {
        // A brush model's origin is its shift from where the map put it, so height 0 is its
        // original place.
        const bot_entityupdate_t update = {
            .type = AAS_ENTITY_MOVER, .origin = {0, 0, height}, .solid = AAS_SOLID_BRUSH, .modelindex = model};
        // The host and the library must hear of the same position: traces run against the host's
        // solids, while the library keeps its own record of entities. Assigning the whole map
        // removes the model placed before from the host.
        botHost.solids = {{100 + model, {.origin = update.origin, .model = model}}};
        bots.BotUpdateEntity(100 + model, &update);
    }

    static bot_goalinfo_t goalAt(const vec3f_t& origin) { return {origin, AAS_PointAreaNum(origin)}; }

    movingBot_t bot;
};

TEST_F(Travel, EachHandlerSetsItsPace)
{
    // The link is given from the bot, which is 60 units from the edge of the cliff.
    const struct {
        // Many speeds shrink with the distance left. A barrier 30 units off gives 180 and a rocket
        // jump at the same distance 150, or 10 at 2 units. Walking halves the pace, from 400 to
        // 200 on open floor and from 168 to 84 before a gap.
        const char* name;
        travelHandler_t* handler;
        // Several pairs sit on either side of a limit. A start 10 units off is still approached,
        // while at 9 the bot heads for the end. The run-up presses nothing at 32, a delayed jump
        // at 31 and the jump itself by 23. At a rim, 40 gives forward alone and 39 adds up.
        vec3f_t start, end;
        vec3f_t direction;
        float speed;
        // The bits are what the handler must press; the flags are put into the state before it
        // runs.
        int bits = 0, moveFlags = 0;
    } cases[] = {
        {"run", BotGoWalk, {-10, 0, 9}, {0, 5, 0}, -EAST, 400},
        {"run on to the end", BotGoWalk, {-9, 0, 0}, {0, 5, 0}, NORTH, 400},
        {"walk", BotGoWalk, {-50, 0, 0}, {}, -EAST, 200, ACTBIT_WALK, MOVEFL_WALK},
        {"run at a gap", BotGoWalk, {50, 0, 0}, {}, EAST, 168},
        {"walk at a gap", BotGoWalk, {50, 0, 0}, {}, EAST, 84, ACTBIT_WALK, MOVEFL_WALK},
        {"near a barrier", BotGoBarrierJump, {30, 0, 0}, {}, EAST, 180},
        {"at a barrier", BotGoBarrierJump, {8, 0, 0}, {}, {}, 0, ACTBIT_JUMP},
        {"near a teleporter", BotGoTeleport, {29, 0, 40}, {}, EAST, 200},
        {"dive to a teleporter", BotGoTeleport, {30, 0, -40}, {}, {0.6f, 0, -0.8f}, 400, 0, MOVEFL_SWIMMING},
        {"teleported", BotGoTeleport, {29, 0, 0}, {}, {}, 0, 0, MOVEFL_TELEPORTED},
        {"toward a sheer drop", BotGoLedge, {50, 0, 0}, {52, 0, -128}, EAST, 344},
        {"over a sheer drop", BotGoLedge, {47, 0, 0}, {49, 0, -128}, EAST, 100},
        {"over a wide drop", BotGoLedge, {40, 0, 0}, {140, 0, -100}, EAST, 200},
        {"falling straight", BotAfterLedge, {}, {10, 0, -128}, EAST, 130},
        {"falling beyond the end", BotAfterLedge, {}, {17, 0, -128}, EAST, 400},
        {"falling for long", BotAfterJumpPad, {}, {1, 0, -20000}, EAST, 400},
        {"back for a run-up", BotGoJump, {-10, 0, 0}, {150, 0, 0}, -EAST, 400},
        {"back to a short run-up", BotGoJump, {0, 5, 0}, {0, -150, 0}, NORTH, 225},
        {"running up", BotGoJump, {32, 0, 0}, {150, 0, 0}, EAST, 400},
        {"about to jump", BotGoJump, {31, 0, 0}, {150, 0, 0}, EAST, 400, ACTBIT_DELAYEDJUMP},
        {"jumping", BotGoJump, {23, 0, 0}, {150, 0, 0}, EAST, 400, ACTBIT_JUMP},
        {"falling without a jump", BotAfterJump, {}, {150, 0, 0}, {}, 0},
        {"falling without a blast", BotAfterWeaponJump, {}, {150, 0, 0}, {}, 0},
        {"toward a blast", BotGoRocketJump, {30, 0, 0}, {}, EAST, 150},
        {"not looking down yet", BotGoRocketJump, {2, 0, 0}, {}, EAST, 10},
        {"toward a grapple", BotGoGrapple, {60, 0, 0}, {}, EAST, 240},
        {"far from a rim", BotGoWaterJump, {}, {40, 0, 0}, {}, 0, ACTBIT_MOVEFORWARD},
        {"at a rim", BotGoWaterJump, {}, {39, 0, 0}, {}, 0, ACTBIT_MOVEFORWARD | ACTBIT_MOVEUP},
    };
    // The edge of the block is at 256, but a box that reaches 15 to each side still rests on it
    // until 271, which is 60 from here.
    const vec3f_t origin = bayPoint(CLIFF, 211, 128 + ON_FLOOR);
    for (const auto& [name, handler, start, end, direction, speed, bits, moveFlags] : cases) {
        bot.standAt(origin);
        // Set after standAt(), which takes flags of its own and would otherwise decide them.
        bot.state.moveFlags = moveFlags;
        bot.state.area = bot.state.reachArea = AAS_PointAreaNum(origin);
        // The handler is called directly, without a route, so the link needs only the members that
        // it reads.
        handler(bot.state, {.areaNum = bot.state.area, .start = origin + start, .end = origin + end});
        const bot_controls_t controls = bot.takeControls();
        EXPECT_LT(Vec3_Distance(controls.moveDir, direction), 0.001f) << name;
        EXPECT_NEAR(controls.moveSpeed, speed, 0.01f) << name;
        EXPECT_EQ(controls.actionBits, bits) << name;
    }
}

TEST_F(Travel, SlowsDownAtTheGoal)
{
    // At 30 units the speed is 4 * 30 = 120, and at 2 the bot stands still.
    for (const auto& [distance, speed] : {std::pair{150.0f, 400}, {30, 120}, {2, 0}}) {
        bot.standAt(bayPoint(CLIFF, 300, ON_FLOOR));
        EXPECT_EQ(bot.stepToward(goalAt(bayPoint(CLIFF, 300 + distance, 60))).traveltype, TT_WALK);
        EXPECT_EQ(bot.takeControls().moveSpeed, speed);
    }
    bot.standAt(bayPoint(POND, 300, 40), 0);
    const bot_moveoutcome_t swim = bot.stepToward(goalAt(bayPoint(POND, 330, 70)));
    EXPECT_TRUE(swim.traveltype == TT_SWIM && swim.flags == MOVERES_SWIMVIEW);
    // The goal is 30 along and 30 up, hence 45 degrees; a negative pitch looks up.
    EXPECT_THAT(swim.ideal_viewangles, IsAbout(vec3f_t{-45, 0, 0}));
}

TEST_F(Travel, MovesAlongADirectionUnlessItIsUnwise)
{
    const struct {
        const char* name;
        vec3f_t origin;
        int kind;
        // An empty value differs from 0: with 0 the move is accepted and needs no button.
        std::optional<int> bits; // none when it refuses
    } cases[] = {
        {"open floor", bayPoint(LOW_WALL, 100, ON_FLOOR), 0, 0},
        {"crouched", bayPoint(LOW_WALL, 100, ON_FLOOR), MOVEKIND_CROUCH, ACTBIT_CROUCH},
        {"low wall", bayPoint(LOW_WALL, 238, ON_FLOOR), 0, ACTBIT_JUMP},
        {"high wall", bayPoint(HIGH_WALL, 238, ON_FLOOR), 0, {}},
        {"cliff", bayPoint(CLIFF, 260, 128 + ON_FLOOR), 0, ACTBIT_JUMP},
        {"a jump well before the cliff", bayPoint(CLIFF, 100, 128 + ON_FLOOR), MOVEKIND_JUMP, ACTBIT_JUMP},
        {"a jump that lands near the cliff", bayPoint(CLIFF, 200, 128 + ON_FLOOR), MOVEKIND_JUMP, {}},
        {"pond", bayPoint(POND, 260, 128 + ON_FLOOR), 0, 0},
        {"in the pond", bayPoint(POND, 490, 60), MOVEKIND_JUMP, 0},
        {"lava", bayPoint(LAVA_LAKE, 130, 128 + ON_FLOOR), 0, {}},
    };
    for (const auto& [name, origin, kind, bits] : cases) {
        bot.standAt(origin, 0);
        // The direction is three units long on purpose: the controls must still come out as EAST
        // at 200.
        EXPECT_EQ(BotMoveAlongDirection(bot.handle, EAST * 3, 200, kind), bits.has_value()) << name;
        const bot_controls_t controls = bot.takeControls();
        EXPECT_EQ(controls.actionBits, bits.value_or(0)) << name;
        // After a refusal nothing may be left in the controls, neither a direction nor a speed.
        EXPECT_EQ(controls.moveDir * controls.moveSpeed, EAST * (bits ? 200.0f : 0.0f)) << name;
    }

    // The wall of 40 that was refused above is now within the limit of 48.
    bots.BotLibSetVariable("sv_maxbarrier", "48");
    bot.standAt(bayPoint(HIGH_WALL, 238, ON_FLOOR));
    EXPECT_TRUE(BotMoveAlongDirection(bot.handle, EAST, 200, 0));
    // In mid-air, 100 above the low floor, the gap begins at the first unit.
    EXPECT_EQ(BotGapAhead(bayPoint(CLIFF, 400, 100), EAST, 0), 1);
}

TEST_F(Travel, ABodyInTheWayUsesUpTheLinksTime)
{
    const vec3f_t origin = bayPoint(LOW_WALL, 100, ON_FLOOR);
    for (const float height : {16.0f, 24.0f}) {
        // The body starts 17 east of the origin, 2 beyond the bot's own box, and stands at the
        // level of its feet. Its height is tried on both sides of a step of 18: the bot can step
        // over 16 but not over 24.
        botHost.solids = {{40, {origin + vec3f_t{17, 0, -24}, {{0, -64, 0}, {32, 64, height}}}}};
        // Without the reset the second round would go on with the link and deadline of the first.
        BotMoveStateReset(bot.handle);
        bot.standAt(origin);
        const bot_moveoutcome_t outcome = bot.stepToward(goalAt(bayPoint(LOW_WALL, 400, 60)));
        const bool isTall = height > 18;
        EXPECT_EQ(outcome.blockentity, isTall ? 40 : 0);
        // The link gets 5 seconds, and one frame against the body takes a whole second off.
        EXPECT_FLOAT_EQ(bot.state.reachDeadline, time + (isTall ? 4 : 5));
    }
}

TEST_F(Travel, KnowsWhatItStandsOn)
{
    const vec3f_t onBox = bayPoint(SHAFT, 32, 64 + ON_FLOOR);
    const bot_goalinfo_t top = goalAt(bayPoint(SHAFT, 400, 220));
    // Gives the number of the entity that the bot reports as an obstacle underfoot, or 0 for none.
    const auto obstacle = [&] {
        bot.standAt(onBox);
        const bot_moveoutcome_t outcome = bot.stepToward(top);
        return outcome.flags & MOVERES_ONOBSTACLE ? outcome.blockentity : 0;
    };
    // A door underfoot is no obstacle, but a lift that no link uses is one, and so is the button
    // that serves as a crate. Entity numbers are 100 plus the model, so model 3 is 103.
    for (const auto& [model, entity] : {std::pair{DOOR, 0}, {STRAY_LIFT, 103}, {CRATE, 104}}) {
        placeModel(model);
        EXPECT_EQ(obstacle(), entity);
        EXPECT_EQ(BotGroundAreaOfPoint(onBox, 0), firstAreaOf(SHAFT));
    }
    EXPECT_THAT(botHost.prints, HasSubstr("client 5: on func_plat without reachability\n"));
    for (const auto& [modelindex, entity] : {std::pair{INT32_MIN, 104}, {256, 0}}) {
        // The host keeps the crate as solid 104, so the bot still stands on it. Only the model
        // number known to the library changes.
        const bot_entityupdate_t update = {.modelindex = modelindex};
        bots.BotUpdateEntity(104, &update);
        EXPECT_EQ(obstacle(), entity);
    }

    // On the lift it keeps to the middle until the top is within a barrier's height, whatever its goal.
    for (const auto& [height, speed] : {std::pair{-40.0f, 88}, {-20, 400}}) {
        placeModel(LIFT, height);
        BotMoveStateReset(bot.handle);
        bot.standAt(bayPoint(SHAFT, 250, 192 + ON_FLOOR + height));
        EXPECT_EQ(bot.stepToward({}).traveltype, TT_ELEVATOR);
        EXPECT_EQ(bot.takeControls().moveSpeed, speed);
        // While it rides, its area is the one at the top of the lift, not the one under the shaft.
        EXPECT_EQ(BotGroundAreaOfPoint(bot.state.origin, 0), top.areanum);
    }

    // Just inside a wall, and deep inside.
    EXPECT_EQ(BotGroundAreaOfPoint(bayPoint(SHAFT, 9, 100), 0), firstAreaOf(SHAFT));
    EXPECT_EQ(BotGroundAreaOfPoint(bayPoint(SHAFT, 0, 100), 0), 0);
}

TEST_F(Travel, ReadsTheKindsOfMoversFromTheMap)
{
    // 255 is the highest model number that is kept, and 256 is reported and skipped. The light
    // comes last with the same model as the bobbing mover and must not change its kind. An empty
    // model string counts as number 0.
    botHost.entityText = R"({"classname" "func_plat" "model" "*256"} {"classname" "func_bobbing" "model" "*255"}
                            {"classname" "func_static" "model" ""} {"classname" "func_door"}
                            {"classname" "light" "model" "*255"})";
    // The entity text has to be in place before the load, which reads the movers from it.
    ASSERT_EQ(bots.BotLoadMap("bays"), BOTERR_NONE);
    EXPECT_THAT(botHost.prints, HasSubstr("entity func_plat model number out of range\n"));
    EXPECT_EQ(BotMoverType(255), MOVERTYPE_BOBBING);
    EXPECT_EQ(BotMoverType(0), MOVERTYPE_STATIC);
    // The first map had a lift under this number. The load starts the table afresh, so nothing of
    // it remains.
    EXPECT_EQ(BotMoverType(LIFT), MOVERTYPE_NONE);
}

TEST_F(Travel, FindsWhereARideIsEvenWithoutItsEntity)
{
    // The lift's middle; its swing runs from 100 down to -30.
    const vec3f_t middle = bayPoint(SHAFT, 272, 184);
    const auto swingOf = [](int model, int axisFlags) {
        // The link packs two numbers into each member. The model is in the low 16 bits of faceNum
        // with the axis flags above it; edgeNum has the start in its high half and the end in its
        // low half, where 0xFFE2 read as a signed 16-bit number is -30.
        return BotFuncBobStartEnd({.faceNum = model | axisFlags << 16, .edgeNum = 100 << 16 | 0xFFE2});
    };

    // Nothing carries the model yet: the ride is all zeros, and a lift is waited for where the map put it.
    const bobbingRide_t lost = swingOf(LIFT, 0);
    EXPECT_TRUE(lost.start == vec3f_t{} && lost.end == vec3f_t{} && lost.center == vec3f_t{});
    EXPECT_EQ(botHost.takePrints(), "BotFuncBobStartEnd: no entity with model 1\n");
    // The middle comes from the model in the map, and the height from the link's start.
    EXPECT_EQ(BotMoverFloorCenter({.faceNum = LIFT, .start = {0, 0, 50}}), (vec3f_t{middle.x, 0, 50}));
    EXPECT_EQ(botHost.takePrints(), "no entity with model 1\n");
    bot.standAt(bayPoint(SHAFT, 100, ON_FLOOR));
    const aas_reachlink_t lift = {.faceNum = LIFT, .start = bayPoint(SHAFT, 250, 0), .end = bayPoint(SHAFT, 400, 200)};
    const bot_moveoutcome_t wait = BotGoElevator(bot.state, lift);
    EXPECT_TRUE(wait.type == MRTYPE_LIFTWAIT && (wait.flags & MOVERES_WAITING));
    // One wait looks the model up twice, hence two messages.
    EXPECT_EQ(botHost.takePrints(), "no entity with model 1\nno entity with model 1\n");

    // Raised by 10, on each axis that the flags can name.
    placeModel(LIFT, 10);
    // Flag 1 means x and wins over 2, which means y. With neither of them, the swing is vertical.
    for (const auto& [axisFlags, axis] : {std::pair{1, 0}, {3, 0}, {2, 1}, {0, 2}, {4, 2}}) {
        vec3f_t start = middle, end = middle, center = middle;
        start[axis] = 100;
        end[axis] = -30;
        // The swing's ends are absolute on its axis and ignore where the mover is now. The center
        // follows the mover along that axis, so the rise of 10 shows only when the axis is z.
        center[axis] += axis == 2 ? 10 : 0;
        const bobbingRide_t swing = swingOf(LIFT, axisFlags);
        EXPECT_EQ(swing.start, start) << axisFlags;
        EXPECT_EQ(swing.end, end) << axisFlags;
        EXPECT_EQ(swing.center, center) << axisFlags;
    }
}

TEST_F(Travel, WaitsForAnUpLiftEvenWhileSwimmingAndLeavesItsEndToTheNextChoice)
{
    // The lift is up, and the bot stands 150 short of the link's start.
    placeModel(LIFT);
    const vec3f_t origin = bayPoint(SHAFT, 100, ON_FLOOR);
    const aas_reachlink_t lift = {
        .faceNum = LIFT, .start = bayPoint(SHAFT, 250, ON_FLOOR), .end = bayPoint(SHAFT, 400, 220)};
    for (const bool swims : {false, true}) {
        bot.standAt(origin);
        bot.state.moveFlags |= swims ? MOVEFL_SWIMMING : 0;
        const bot_moveoutcome_t wait = BotGoElevator(bot.state, lift);
        EXPECT_EQ(wait.type, MRTYPE_LIFTWAIT);
        EXPECT_EQ(wait.flags, MOVERES_WAITING | (swims ? MOVERES_SWIMVIEW : 0));
        // On foot it closes in on the link's start while it waits. A swimmer stays put but still
        // gets the view for swimming.
        EXPECT_EQ(bot.takeControls().moveSpeed, swims ? 0 : 360);
    }

    // Within 64 of the end it heads there, and the deadline is gone.
    bot.standAt(origin);
    // A deadline well ahead, so that the 0 below can only come from the handler.
    bot.state.reachDeadline = time + 10;
    const bot_moveoutcome_t leave = BotGoElevator(bot.state, {.faceNum = LIFT, .end = origin + EAST * 40});
    // The direction keeps its length of 40, and the speed is 6 * 40 = 240.
    EXPECT_EQ(leave.movedir, EAST * 40);
    EXPECT_EQ(bot.takeControls().moveSpeed, 240);
    EXPECT_EQ(bot.state.reachDeadline, 0);
}

TEST_F(Travel, HoldsTheGrappleWhileItGetsSomewhere)
{
    // A frame lasts 0.15 s. The hook sits in the east wall, and the bot is this far from it.
    const struct {
        const char* name;
        int moveFlags;
        bool hookFlies;
        std::vector<float> distances;
        // Counts the frames after the first shot in which attack stays pressed. Without progress
        // the hook is dropped 0.45 s after the last gain: with no hook that is the third frame,
        // and after the gain to 150 it is the fifth, since one unit a frame does not count. A hook
        // in flight is waited for. At 38.5 the bot has arrived, and it lets go before that time is
        // up.
        size_t framesHeld;
    } cases[] = {
        {"no hook", 0, false, {200, 200, 200, 200}, 2},
        {"a long flight", 0, true, {200, 200, 200, 200}, 4},
        {"stuck on the way", MOVEFL_GRAPPLEPULL, false, {200, 150, 149, 148, 147}, 4},
        {"arrived", MOVEFL_GRAPPLEPULL, false, {100, 40, 39, 38.5f}, 3},
    };
    const aas_reachlink_t link = {.start = bayPoint(CLIFF, 312, 100), .end = bayPoint(CLIFF, 512, 100)};
    for (const auto& [name, moveFlags, hookFlies, distances, framesHeld] : cases) {
        const auto attacksFrom = [&, flags = moveFlags](float distance) {
            bot.standAt(link.end - EAST * distance, flags);
            // These are whole turns away from 1 and 1 degrees, so the aim must be compared around
            // the circle for the attack to be pressed.
            bot.state.viewangles = {-359, 721, 0};
            EXPECT_EQ(BotGoGrapple(bot.state, link).failure, false);
            return bot.takeControls().actionBits == ACTBIT_ATTACK;
        };
        // Forgets the distance and time that the case before left in the move state.
        BotMoveStateReset(bot.handle);
        ASSERT_TRUE(attacksFrom(200)) << name;
        for (size_t frame = 0; frame < distances.size(); frame++) {
            runFrame(0.15f);
            // Only a missile of weapon 10 is taken for the hook in flight; one of weapon 5 must
            // not prolong the hold.
            const bot_entityupdate_t missile = {.type = 3, .weapon = hookFlies ? 10 : 5};
            bots.BotUpdateEntity(50, &missile);
            EXPECT_EQ(attacksFrom(distances[frame]), frame < framesHeld) << name << ", frame " << frame;
        }
    }

    BotMoveStateReset(bot.handle);
    bot.standAt(link.start);
    // The link now ends 17 units beyond the wall that the shot would hit, too far off for the hook
    // to serve it.
    EXPECT_TRUE(BotGoGrapple(bot.state, {.start = link.start, .end = link.end + EAST * 17}).failure);
}

TEST_F(Travel, SurvivesAGrappleCommandThatEndsTheLibrary)
{
    // The callback is a plain function pointer, so its lambda cannot capture; a static pointer
    // lets it reach the library.
    static const botExportTable* library;
    library = &bots;
    botImport.clientCommand = [](int client, const char* command) {
        // The shutdown comes before the command is copied, so the text must outlive the library's
        // own variables.
        library->BotLibShutdown();
        botHost.commands.emplace_back(client, command);
    };
    bots.BotLibSetVariable("offhandgrapple", "1");
    // With 26 characters the command is too long for the small buffer inside common string
    // classes, so its text lies on the heap, where a use after release can show.
    bots.BotLibSetVariable("cmd_grappleoff", "let go of the hook, please");
    bot.standAt(bayPoint(LOW_WALL, 100, ON_FLOOR));
    // A grapple marked active on a link that is no grapple makes the library send the command that
    // lets go.
    bot.state.moveFlags |= MOVEFL_GRAPPLEACTIVE;
    // The move must still run to its end and return its result, although the library was shut down
    // in the middle of it.
    EXPECT_EQ(bot.stepToward(goalAt(bayPoint(LOW_WALL, 400, 60))).traveltype, TT_BARRIERJUMP);
    EXPECT_THAT(botHost.commands, testing::ElementsAre(testing::Pair(MOVING_CLIENT, "let go of the hook, please")));
}
