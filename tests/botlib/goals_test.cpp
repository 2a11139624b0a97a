// Level items, and the goals that a bot makes of them.
#include "botlib/aas/routes.h"
#include "botlib/aas/sampling.h"
#include "botlib/ai/level_items.h"
#include "tests/botlib/mind_fixture.h"

constexpr int HEALTH = 1, ARMOR = 2; // their goal numbers, and their models
constexpr int32_t HURT = 20, FIT = 100;

// One bot stands at origin in a map with items, and lying is what the game reports in each frame.
// Tests change these two, let time pass and ask for goals. The last goal read stays in the member
// goal, so its other fields can be checked afterwards.
class Goals : public mindFixture_t {
protected:
    // The steps depend on each other: the world must be ready before entities are settled into it,
    // and the goal state must exist before weights are loaded into it.
    void load(const mapDescription_t& map = itemBay(), const navigationOptions_t& options = ITEM_BAY_AREAS)
    {
        startLibrary();
        ASSERT_EQ(loadBareMap("bay", map, options), BOTERR_NONE);
        runUntilReady();
        state = ai.BotNewGoalState(0);
        ASSERT_EQ(ai.BotGoalWeightsLoad(state, "item_weights.c"), BOTERR_NONE);
        settle();
    }

    // The game's frame: what lies about is reported.
    void frame(float seconds)
    {
        // Time moves first, so that the updates belong to the new frame, and the items are matched
        // last, against entities already up to date. An entity erased from lying is simply not
        // reported any more.
        runFrame(seconds);
        for (const auto& [number, item] : lying) {
            const bot_entityupdate_t update = {.type = 2, .origin = item.origin, .modelindex = item.model};
            bots.BotUpdateEntity(number, &update);
        }
        ai.BotRefreshEntityItems();
    }

    // An entity counts once it has been seen twice in one place.
    void settle()
    {
        // Frames of zero seconds let entities settle without using up avoid times or the life of
        // dropped items.
        frame(0);
        frame(0);
    }

    // The number of the goal, or 0. It is taken off the stack again.
    int popIf(bool picked)
    {
        // Clearing the goal first makes the number 0 when the stack is empty, instead of that of
        // an earlier goal.
        goal = {};
        EXPECT_EQ(ai.BotGoalStackTop(state, goal), picked);
        ai.BotGoalStackPop(state);
        return goal.number;
    }

    // The inventory is a single value, the health. A successful pick also puts the item on the
    // avoid list, so repeated calls give different items.
    int pick(int32_t health)
    {
        return popIf(ai.BotPickLongTermItemGoal(state, origin, {std::span(&health, 1)}, TRAVFL_DEFAULT));
    }

    // Emptying the avoid list first makes the answer independent of earlier picks.
    int pickAfresh(int32_t health)
    {
        ai.BotClearAvoidGoals(state);
        return pick(health);
    }

    std::vector<int> numbersNamed(const char* name)
    {
        // The search starts at -1 and goes on from the last number found, which lists the items
        // from the newest to the oldest. It ends at 0 or a negative result, and goal keeps the
        // last match.
        std::vector<int> numbers;
        for (int number = -1; (number = ai.BotLevelItemGoalByName(number, name, goal)) > 0;)
            numbers.push_back(number);
        return numbers;
    }

    struct lyingItem_t {
        int model;
        vec3f_t origin;
    };
    // Keyed by entity number. Along x, 64, 192, 320 and 448 lie in areas 1 to 4.
    std::map<int, lyingItem_t> lying = {{70, {HEALTH, {192, 0, 15}}}, {71, {ARMOR, {448, 0, 15}}}};
    vec3f_t origin = {64, 0, 25};
    int state = 0;
    bot_goalinfo_t goal = {};
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Goals, TheMostWeightForItsTimeWinsIsAvoidedAndReturns)
{
    // The armor is about five times as far as the health, and weighs twice or twenty times as much.
    load();
    EXPECT_EQ(pickAfresh(FIT), ARMOR);
    EXPECT_EQ(pickAfresh(HURT), HEALTH);
    EXPECT_EQ(std::tuple(goal.areanum, goal.entitynum, goal.flags, goal.iteminfo), std::tuple(2, 70, GOALFL_ITEM, 0));
    EXPECT_LT(Vec3_Distance(goal.origin, {192, 0, 24}), 1);
    // The health was put on the avoid list by the pick before, so the armor is next, and then
    // nothing is left.
    EXPECT_EQ(pick(HURT), ARMOR);
    EXPECT_EQ(goal.iteminfo, 1);
    EXPECT_EQ(pick(HURT), 0);
    EXPECT_NEAR(ai.BotAvoidGoalRemaining(state, HEALTH), 10, 0.001);
    EXPECT_NEAR(ai.BotAvoidGoalRemaining(state, ARMOR), 25, 0.001);

    // Ten seconds use up the health's avoid time and leave the armor 15 of its 25.
    frame(10);
    EXPECT_EQ(pick(HURT), HEALTH);
    // The health is kept away for the rest of the test, so that a pick can give just the armor or
    // nothing.
    ai.BotAvoidGoalFor(state, HEALTH, 1000);

    // It is worth setting out when nine tenths of the way will see the armor back.
    const float way = 0.01f * static_cast<float>(AAS_GoalAreaTravelTime(1, &origin, 4, TRAVFL_DEFAULT));
    // The armor's remaining avoid time is now 0.95 of the way, more than nine tenths, so the bot
    // stays. A further tenth of the way brings it to 0.85, and the armor is picked. Travel times
    // are in hundredths of a second, hence the factor 0.01 above.
    frame(15 - 0.95f * way);
    EXPECT_EQ(pick(FIT), 0);
    frame(0.1f * way);
    EXPECT_EQ(allocationsBy([&] { EXPECT_EQ(pick(FIT), ARMOR); }), 0);

    // From outside the world, the bot goes by where it was last.
    origin.z = -500;
    EXPECT_NE(pickAfresh(FIT), 0);
}

TEST_F(Goals, ADroppedItemAppearsOnceItRestsAndExpiresAfterThirtySeconds)
{
    // A dropped item is numbered by its entity, after the map's two items: 2 + 90 = 92.
    constexpr int DROPPED = 2 + 90;
    load();
    lying[90] = {HEALTH, {320, 0, 15}};
    // The first sighting yields no item yet, the second in the same place does.
    frame(1);
    EXPECT_THAT(numbersNamed("health"), ElementsAre(HEALTH));
    frame(1);
    EXPECT_THAT(numbersNamed("health"), ElementsAre(DROPPED, HEALTH));
    EXPECT_EQ(pick(FIT), DROPPED);
    EXPECT_EQ(std::tuple(goal.areanum, goal.entitynum, goal.flags), std::tuple(3, 90, GOALFL_ITEM | GOALFL_DROPPED));
    // The bonus for dropped items is what let health beat armor for a fit bot. Without it the
    // armor wins again.
    bots.BotLibSetVariable("droppedweight", "0");
    EXPECT_EQ(pickAfresh(FIT), ARMOR);

    lying.erase(90);
    // Counted from the frame in which the item appeared, 29.9 seconds are within the limit and
    // 30.1 are past it.
    frame(29.9f);
    EXPECT_THAT(numbersNamed("health"), ElementsAre(DROPPED, HEALTH));
    frame(0.2f);
    EXPECT_THAT(numbersNamed("health"), ElementsAre(HEALTH));
}

TEST_F(Goals, ItemsFollowTheirEntities)
{
    lying.erase(71);
    load();
    EXPECT_EQ(pickAfresh(FIT), HEALTH); // the armor has not spawned

    // The item keeps its goal number while its entity moves, and the goal's area follows, from 2
    // to 3.
    lying[70].origin.x = 300;
    settle();
    EXPECT_EQ(pickAfresh(FIT), HEALTH);
    EXPECT_EQ(goal.areanum, 3);

    // The entity is reused, for the armor.
    lying[70] = {ARMOR, {430, 0, 15}};
    // With its entity turned into something else the health is gone, and the armor, until now
    // without an entity, takes over number 70.
    settle();
    EXPECT_THAT(numbersNamed("Health"), IsEmpty());
    EXPECT_EQ(pickAfresh(FIT), ARMOR);
    EXPECT_EQ(goal.entitynum, 70);

    // An entity reported in this very frame is not hidden. After 0.6 seconds without a report it
    // is, provided that its place can be seen: from x = -100 the answer is no again.
    EXPECT_FALSE(ai.BotGoalSeenButHidden(0, origin, nullptr, goal));
    lying.clear();
    frame(0.6f);
    EXPECT_TRUE(ai.BotGoalSeenButHidden(0, origin, nullptr, goal));
    EXPECT_FALSE(ai.BotGoalSeenButHidden(0, {-100, 0, 25}, nullptr, goal));
}

TEST_F(Goals, ANearbyItemMustBeSoonReachedAndOnTheWay)
{
    load();
    // From here the health lies behind, in area 2, and the armor ahead, in area 4.
    origin.x = 300;
    const auto pickOnTheWay = [&](int area, float maxTime) {
        // Area 0 stands for a bot without a long-term goal, which is passed as null.
        const bot_goalinfo_t onward = {.areanum = area};
        ai.BotClearAvoidGoals(state);
        return popIf(ai.BotPickNearbyItemGoal(state, origin, {std::span(&FIT, 1)}, TRAVFL_DEFAULT,
                                              area ? &onward : nullptr, maxTime));
    };
    const auto toArmor = static_cast<float>(AAS_GoalAreaTravelTime(3, &origin, 4, TRAVFL_DEFAULT));
    // The limit is exclusive: a travel time equal to it rules the armor out, and one hundredth of
    // a second more lets it in.
    EXPECT_EQ(pickOnTheWay(0, toArmor + 1), ARMOR);
    EXPECT_EQ(pickOnTheWay(0, toArmor), HEALTH);
    // On the way to area 1 the armor would lead away from the goal, however much time is allowed,
    // while the health lies in between.
    EXPECT_EQ(pickOnTheWay(1, 1000), HEALTH);
    // Dropped armor is taken even though it lies away from area 1 as well.
    lying[90] = {ARMOR, {400, 0, 15}};
    settle();
    EXPECT_EQ(pickOnTheWay(1, 1000), 92);
}

TEST_F(Goals, TheMapSaysWhichItemsAreForBotsInThisGame)
{
    mapDescription_t map;
    bayBuilder_t bay(map);
    for (const char* key : {"notfree", "notsingle", "notteam", "notbot"})
        bay.entityAt(192, 40, {{"classname", "item_armor"}, {key, "1"}});
    bay.entityAt(192, 300, {{"classname", "item_armor"}, {"spawnflags", "1"}}) // out of anyone's reach
        .entityAt(320, 40, {{"classname", "item_botroam"}, {"weight", "0.25"}})
        .entityAt(320, 40, {{"classname", "item_botroam"}, {"weight", "0.5"}})
        .entityAt(320, 40, {{"classname", "item_botroam"}, {"weight", "0.5"}})
        .entityAt(64, -500, {{"classname", "info_camp"}});
    map.entities.push_back({{"classname", "item_junk"}});
    lying.clear();

    // The first three armors are 1, 2 and 3 in map order. Game type 0 leaves out 1, type 2 leaves
    // out 2 and type 3 leaves out 3, without renumbering the others. The one marked notbot is in
    // none of the lists.
    const std::pair<const char*, std::vector<int>> games[] = {{"0", {3, 2}}, {"2", {3, 1}}, {"3", {2, 1}}};
    for (const auto& [gameType, numbers] : games) {
        bots.BotLibSetVariable("g_gametype", gameType);
        load(map);
        EXPECT_EQ(numbersNamed("ARMOR"), numbers) << gameType;
    }
    EXPECT_THAT(botHost.prints, HasSubstr("camp spot at 64.0 0.0 -500.0 in solid\n"
                                          "Error: item item_junk without origin\nfound 7 level items\n"));
    // Going on from a number that no item has gives -1, not the 0 of a finished search.
    EXPECT_EQ(ai.BotLevelItemGoalByName(99, "Armor", goal), -1);

    // Spots to roam to need no entity. Of equals the later in the map wins.
    for (const int number : {7, 6, 5})
        EXPECT_EQ(pick(FIT), number);
    EXPECT_EQ(goal.flags, GOALFL_ITEM | GOALFL_ROAM);
    EXPECT_NEAR(ai.BotAvoidGoalRemaining(state, 5), 30, 0.001);

    for (const int limit : {0, 2}) {
        bots.BotLibSetVariable("max_levelitems", std::to_string(limit).c_str());
        ai.BotSetupLevelItems();
        EXPECT_THAT(botHost.takePrints(), testing::EndsWith("Fatal: out of level items\n"));
        // A dropped item needs a place in the same limited heap, so with the map's items filling
        // it the count stays at the limit.
        lying[90] = {HEALTH, {320, 0, 15}};
        settle();
        EXPECT_EQ(std::ssize(BotLevelItems()), limit);
    }
}

TEST_F(Goals, AnItemInMidAirIsReachedFromAJumpPadOnWhichNothingIsDropped)
{
    mapDescription_t map;
    bayBuilder_t(map)
        .block({320, 512, 0, 192})
        .entityOf({128, 192, 0, 8}, {{"classname", "trigger_push"}, {"target", "apex"}})
        .entityAt(320, 293, {{"classname", "target_position"}, {"targetname", "apex"}})
        .entityAt(320, 280, {{"classname", "item_armor"}, {"spawnflags", "1"}});
    // The health rests at x = 160, on the pad that spans 128 to 192, and so makes no item.
    lying = {{90, {HEALTH, {160, 0, 15}}}};
    load(map, {});
    EXPECT_THAT(numbersNamed("Health"), IsEmpty());
    EXPECT_THAT(numbersNamed("Armor"), ElementsAre(1));
    // The goal's area is that of the pad, where the bot has to go, while its origin stays at the
    // armor in the air.
    EXPECT_EQ(goal.areanum, AAS_PointAreaNum({160, 0, 25}));
    EXPECT_EQ(goal.origin, (vec3f_t{320, 0, 280}));
}

TEST_F(Goals, TheStackAndTheAvoidListHaveTheirLimits)
{
    load();
    for (int number = 1; number <= 7; number++) {
        // This is asked before the push, with number - 1 goals on the stack, so a second one
        // exists from number 3 on.
        EXPECT_EQ(ai.BotGoalStackSecond(state, goal), number > 2);
        ai.BotGoalStackPush(state, {.number = number});
    }
    botHost.takePrints();
    // Seven goals fill the stack. A pick that cannot be pushed fails as a whole: the item is not
    // avoided and goal 7 stays on top.
    EXPECT_FALSE(ai.BotPickLongTermItemGoal(state, origin, {}, TRAVFL_DEFAULT));
    EXPECT_EQ(botHost.takePrints(), "Error: goal heap overflow\n");
    EXPECT_EQ(ai.BotAvoidGoalRemaining(state, HEALTH), 0);
    EXPECT_EQ(popIf(true), 7);

    // A negative time stands for the item's own avoid time, so without an item there is nothing to
    // enter and no place is used.
    ai.BotAvoidGoalFor(state, 99, -1); // no such item
    // These are 257 numbers for 256 places: 355 gets the last one and 356 is dropped.
    for (int number = 100; number <= 356; number++)
        ai.BotAvoidGoalFor(state, number, 5);
    EXPECT_GT(ai.BotAvoidGoalRemaining(state, 355), 0);
    EXPECT_EQ(ai.BotAvoidGoalRemaining(state, 356), 0);
    // Giving up one place is enough for the armor to be entered, with its own 25 seconds.
    ai.BotUnavoidGoal(state, 200);
    ai.BotAvoidGoalFor(state, ARMOR, -1);
    EXPECT_NEAR(ai.BotAvoidGoalRemaining(state, ARMOR), 25, 0.001);
}

TEST_F(Goals, WeightsAreFreedOnceAndBreedingNeedsThem)
{
    setReloading(true);
    load();
    // Measured before the second state exists. Loading twice, freeing and then deleting must
    // return to this very number, which a lost or doubly freed set of weights would upset.
    const int zoneBytes = Z_Usage().mainBytes;
    const int other = ai.BotNewGoalState(1);
    ai.BotGoalWeightsLoad(other, "item_weights.c");
    ai.BotGoalWeightsLoad(other, "item_weights.c");
    ai.BotGoalWeightsFree(other);
    botHost.takePrints();
    // The second state has no weights at this point. Breeding, mutating and picking must put up
    // with that, and print nothing.
    ai.BotGoalLogicInterbreed(state, other, state);
    ai.BotGoalLogicMutate(other);
    EXPECT_FALSE(ai.BotPickLongTermItemGoal(other, origin, {}, TRAVFL_DEFAULT));
    ai.BotDeleteGoalState(other);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);

    // Handle 2 is deleted by now and 0 was never one; the two are told apart in the messages.
    ai.BotDeleteGoalState(other);
    ai.BotGoalLogicSave(other);
    ai.BotGoalLogicInterbreed(state, state, 0);
    EXPECT_EQ(ai.BotGoalWeightsLoad(state, "none.c"), BOTERR_GOAL_WEIGHTS);
    EXPECT_EQ(botHost.prints, "Fatal: invalid goal state handle 2\nFatal: invalid goal state 2\n"
                              "Fatal: goal state handle 0 out of range\n"
                              "Error: counldn't load none.c\nFatal: couldn't load weights\n");
}
