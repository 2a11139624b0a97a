// The finders at their limits, and on maps whose entities are broken.
#include "botlib/aas/area_properties.h"
#include "botlib/aas/best_area.h"
#include "botlib/aas/jump_pads.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/pending_links.h"
#include "botlib/variables.h"
#include "tests/botlib/bay_fixture.h"

using LinkFinders = bayFixture_t;
using testing::HasSubstr;

static mapDescription_t bayWith(const std::function<void(bayBuilder_t&)>& furnish)
{
    mapDescription_t map;
    bayBuilder_t bay(map);
    furnish(bay);
    return map;
}

// Area a is the floor and area b the top of the shelf.
static mapDescription_t shelf(float height)
{
    // A block is given by its x range and then its z range, so this one fills the bay from x = 256
    // to its end.
    return bayWith([=](bayBuilder_t& bay) { bay.block({256, 512, 0, height}); });
}

// Areas a and c are the two tops, and b is the bottom between them.
static mapDescription_t trench(float width, float depth)
{
    return bayWith([=](bayBuilder_t& bay) { bay.block({0, 128, 0, depth}).block({128 + width, 512, 0, depth}); });
}

// The whole set of links is compared, so a link too many fails as well as a missing one. A rise of
// 18 is still a step, 19 needs a barrier jump and 33 is too much. The number in a link is its
// cost. Drops fit 70 plus a sixteenth of the height, rounded down: 128 gives 78 and 300 gives 88.
// A fall that hurts adds 300, hence 388, and 500 more with phys_falldelta10 at 45.
TEST_F(LinkFinders, TellTheKindsOfCrossingApart)
{
    // The options hold extra cuts along x, y and z. Areas keep 15 off a wall but reach 15 past a
    // ledge, so the shelf's area starts at 256 - 15 = 241. The cut at x = 237 leaves a strip of 4
    // before it, area b, and the drop from c to a leads past that strip.
    const struct {
        const char* name;
        mapDescription_t map;
        links_t links;
        navigationOptions_t options;
        const char *variable, *value;
    } cases[] = {
        {"highest step", shelf(18), {"a>b walk 0", "b>a walk 1"}},
        {"lowest barrier", shelf(19), {"a>b barrier 100", "b>a drop 71"}},
        {"too high", shelf(33), {"b>a drop 72"}},
        {"a fall that hurts", shelf(300), {"b>a drop 388"}},
        {"both costs of a fall", shelf(300), {"b>a drop 888"}, {}, "phys_falldelta10", "45"},
        {"a fall that is too deep", shelf(200), {}, {}, "rs_maxfallheight", "199"},
        {"a cost that a link cannot hold",
         shelf(32),
         {"a>b barrier 65535", "b>a drop 72"},
         {},
         "rs_barrierjump",
         "65540"},
        {"a drop past the neighbour",
         shelf(300),
         {"a>b walk 1", "b>a walk 1", "c>b drop 388", "c>a drop 388"},
         {{{{237}}}}},
        {"no drop through a portal",
         bayWith([](auto& bay) {
             // The portal ends at 241, the edge of the shelf's area, and spans heights 60 to 100,
             // so a fall from 128 to the floor has to cross it.
             bay.block({256, 512, 0, 128}).block({0, 241, 60, 100}, BAY_PORTAL);
         }),
         {}},
        {"a gap of one stride", trench(70, 128), {"a>c drop 330", "c>a drop 330", "a>b drop 78", "c>b drop 78"}},
        {"a gap too wide", trench(250, 128), {"a>b drop 78", "c>b drop 78"}},
        {"a trench is no gap", trench(128, 32), {"a>b drop 72", "c>b drop 72", "b>a barrier 100", "b>c barrier 100"}},
        {"cramped water",
         bayWith([](auto& bay) {
             // With the cut at x = 16, area a is a strip 1 wide, as areas start 15 off the wall;
             // swimming into it costs 200 more than swimming out.
             bay.block({0, 512, 0, 32}, BAY_WATER);
         }),
         {"a>c swim 1", "c>a swim 201"},
         {{{{16}}}}},
        {"no barrier jump out of deep water",
         bayWith([](auto& bay) {
             bay.block({256, 512, 0, 32}).block({0, 241, 0, 56}, BAY_WATER);
         }),
         {"c>a drop 72"},
         {},
         "phys_maxwaterjump",
         "40"},
        {"a ladder in two stretches",
         bayWith([](auto& bay) {
             // The cut at z = 120 parts the climb into a below and b above, so the way up takes
             // two links, a to b and b to the top, c.
             bay.block({256, 512, 0, 192}, BAY_LADDER);
         }),
         {"a>b ladder 10", "b>a ladder 10", "b>c ladder 10", "c>b drop 10", "c>a drop 82"},
         {{{{}, {}, {120}}}}},
        {"a pad that throws straight up",
         bayWith([](bayBuilder_t& bay) {
             // The target at x = 224 is above the middle of the pad, (192 + 256) / 2, so the throw
             // has no sideways part, yet the link ends on top of the block.
             bay.block({320, 512, 0, 192})
                 .entityOf({192, 256, 0, 8}, {{"classname", "trigger_push"}, {"target", "apex"}})
                 .entityAt(224, 329, {{"targetname", "apex"}});
         }),
         {"a>b walk 1", "d>b walk 1", "b>e pad 300", "e>d drop 82"}},
        {"a bobber is ridden only upward",
         bayWith([](bayBuilder_t& bay) {
             // The bobber swings 92 either way: its top, at 100, goes down to 8 above the floor
             // and up to 192, level with the block.
             bay.block({320, 512, 0, 192})
                 .entityOf({224, 288, 84, 100}, {{"classname", "func_bobbing"}, {"height", "92"}});
         }),
         {"a>b bobber 300", "b>a drop 82"}},
        {"no rocket jump for a trifle",
         bayWith([](bayBuilder_t& bay) {
             bay.block({320, 512, 0, 160}).entityAt(416, 200, {{"classname", "item_health"}});
         }),
         {"b>a drop 80"}},
    };
    for (const auto& [name, map, links, options, variable, value] : cases) {
        // Variables outlive a case, so the old text is kept and put back; otherwise the next case
        // would be computed with this one's value.
        const std::string before = variable ? BotVar_Text(variable) : "";
        if (variable)
            BotVar_Set(variable, value);
        compute(map, options);
        EXPECT_EQ(linksOf(), links) << name;
        if (variable)
            BotVar_Set(variable, before);
    }
}

// Cut lengthwise, since the foot is looked for between ladder areas that lie side by side: b is above a, and e above d.
TEST_F(LinkFinders, AHangingLadderIsJumpedToWhenItIsLowEnough)
{
    const links_t foot = {"a>b jump 10", "b>a ladder 10", "d>e jump 10", "e>d ladder 10"};
    for (const float lowestOrigin : {65.0f, 66.0f}) {
        const auto hang = [&](bayBuilder_t& bay) {
            // The ladder's lower end is 32 above the lowest origin, as far as a standing player's
            // box reaches up: an end at 97 can still be jumped to, one at 98 cannot.
            bay.block({256, 512, 0, 192}).block({256, 264, lowestOrigin + 32, 192}, BAY_LADDER);
        };
        compute(bayWith(hang), {{{{}, {0}, {lowestOrigin, lowestOrigin + 24}}}});
        for (const std::string& link : foot)
            EXPECT_EQ(linksOf().count(link), lowestOrigin == 65 ? 1u : 0u) << link << " at " << lowestOrigin;
    }
}

TEST_F(LinkFinders, ARelayedTeleporterThrowsItsTravellerAndBarsATeam)
{
    compute(bayWith([](bayBuilder_t& bay) {
        bay.entityOf({0, 32, 0, 128}, {{"classname", "trigger_multiple"}, {"target", "relay"}, {"bot_notteam", "2"}})
            .entityAt(0, 0, {{"classname", "target_teleporter"}, {"targetname", "relay"}, {"target", "arrival"}})
            .entityAt(400, 72, {{"targetname", "arrival"}, {"angle", "180"}});
    }));
    // Three frames of 40 units, falling 8, 16 and 24.
    const aas_reachlink_t link = linkFrom(0, 'a', TT_TELEPORT);
    EXPECT_EQ(link.travelType, TT_TELEPORT | TT_NOTTEAM2);
    // Angle 180 points back along x: 400 - 3 * 40 = 280. The falls add up to 48, from 72 to 24, so
    // the floor stops the traveller at its standing height of 24.25.
    EXPECT_THAT(link.end, IsAbout(bayPoint(0, 280, 24.25f)));
}

TEST_F(LinkFinders, BrokenEntitiesAreReportedAndMakeNoLinks)
{
    // Model 1 marks a teleporter, model 2 a pad in a crawlway; model 3 lies outside the map.
    const mapDescription_t map = bayWith([](bayBuilder_t& bay) {
        // This block hangs 48 above the floor, too low to stand under; the destination at x = 400
        // and the pad of model 2 both lie beneath it.
        bay.block({384, 512, 48, BAY_HEIGHT})
            .block({200, 260, 0, 64}, BAY_LAVA)
            .entityOf({0, 32, 0, 128}, {{"classname", "trigger_teleport"}})
            .entityOf({448, 512, 0, 8}, {{"classname", "trigger_push"}})
            .entityOf({0, 32, -400, -300}, {});
    });
    const std::string teleporter = R"({"classname" "trigger_teleport" "model" "*1" "target" "t"})";
    const std::string relayed = R"({"classname" "trigger_multiple" "model" "*1" "target" "t"})";
    const std::string pad = R"({"classname" "trigger_push" "model" "*2" "target" "t"})";
    const auto target = [](const char* origin) {
        return R"({"targetname" "t" "origin" ")" + std::string(origin) + "\"}";
    };
    // Some messages run on into the next line of print, which shows that nothing was reported in
    // between. Landing in lava is only warned about, and is the one case here that makes a link.
    const struct {
        std::string entities;
        const char* message;
        bool makesLink;
    } cases[] = {
        {R"({"classname" "trigger_teleport" "model" ""})",
         "model = \"\"\nError: trigger_teleport at 0 0 0 without target\n"},
        {relayed + target("100 0 30"), "trigger_multiple model = \"*1\"\ncalculating clusters"},
        {relayed + R"({"classname" "target_teleporter" "targetname" "t"})",
         "Error: target_teleporter without target\n"},
        {teleporter, "Error: teleporter without misc_teleporter_dest (t)\n"},
        {teleporter + R"({"targetname" "t"})", "Error: teleporter destination (t) without origin\n"},
        {teleporter + target("100 0 0"), "Error: teleporter destination (t) in solid\n"},
        {teleporter + target("400 0 30"), "\"*1\"\ncalculating clusters"}, // no room to stand, so no forecast
        {teleporter + target("230 0 100"), "Warning: teleported into slime or lava at dest t\n", true},
        {R"({"classname" "trigger_teleport" "model" "*3" "target" "t"})" + target("100 0 30"),
         "trigger_multiple not in any area\n"},
        {pad, "trigger_push start solid\ntrigger_push without target entity t\n"},
        {pad + target("100 0 4"), "trigger_push without time\n"},
        {pad + target("100 0 -50"), "trigger_push without time\n"},
        {pad + target("100 0 104"), "found a trigger_push with velocity"},
        {R"({"classname" "trigger_push" "model" "*1" "target" "t"})" + target("100 0 300"),
         "trigger_push not in any jump pad area\n"},
        {R"({"classname" "func_plat"})", "Error: func_plat without model\n"},
        {R"({"classname" "func_bobbing" "model" "*"})", "Error: func_bobbing with invalid model number\n"},
        {R"({"classname" "item_quad" "origin" "100 0 -8"})",
         "item_quad in solid at (100.0 0.0 -8.0)\n2 weapon jump areas\n"},
    };
    for (const auto& [entities, message, makesLink] : cases) {
        SCOPED_TRACE(entities);
        // Has to be set before compute, since the links are worked out from this text, while the
        // brush models come from the map.
        botHost.entityText = entities;
        compute(map);
        EXPECT_THAT(botHost.prints, HasSubstr(message));
        const auto isOfEntity = [](const aas_reachlink_t& link) {
            return link.type() == TT_TELEPORT || !link.namesGeometry();
        };
        EXPECT_EQ(std::ranges::any_of(aasworld.reach, isOfEntity), makesLink);
        EXPECT_EQ(AAS_JumpPadAreaHittingBox({}, {}), 0);
    }
}

TEST_F(LinkFinders, ProgressIsShownAreaByAreaAndLinksAreStoredNewestFirst)
{
    ASSERT_EQ(loadBareMap("bays", trench(128, 8)), BOTERR_NONE);
    EXPECT_THAT(botHost.takePrints(), HasSubstr("0 weapon jump areas\n"));
    // Each frame finishes one area, and area 0 counts as done: with three real ones, the first
    // frame shows 2 of 4, or 50 percent.
    for (const char* text : {"calculating reachability...\n\r  50.0%", "\r  75.0%",
                             "\r 100.0%\nplease wait while storing reachability...\n", "calculating clusters...\n"}) {
        runFrame();
        EXPECT_EQ(botHost.takePrints(), text);
    }
    EXPECT_EQ(runUntilReady(), 1);

    std::vector<int> destinations;
    for (const aas_reachlink_t& link : aasworld.reach)
        destinations.push_back(link.areaNum);
    // Link 0 is a placeholder. Area 1 then leads to 2, area 2 to 3 and 1, and area 3 to 2; for
    // area 2 the later find, 3, comes first.
    EXPECT_EQ(destinations, (std::vector{0, 2, 3, 1, 2}));

    botHost.takePrints();
    EXPECT_EQ((std::vector{AAS_AreaReachability(0), AAS_AreaReachability(2), AAS_AreaReachability(4)}),
              (std::vector{0, 2, 0}));
    EXPECT_EQ(botHost.prints, "Fatal: AAS_AreaReachability: areanum 4 out of range");
}

TEST_F(LinkFinders, AFullHeapKeepsWhatWasFound)
{
    ASSERT_EQ(loadBareMap("bays", trench(128, 8)), BOTERR_NONE);
    // Leaves room for two links, while this map gives four, so the two between b and c find no
    // space. The two that fit fill the heap, and link 0 makes the final count one more than its
    // size.
    for (int i = 0; i < AAS_MAX_REACHABILITYSIZE - 2; i++)
        ASSERT_TRUE(AAS_AddPendingLink(0, {.travelType = TT_INVALID}));
    runUntilReady();
    EXPECT_EQ(linksOf(), (links_t{"a>b walk 1", "b>a walk 0"}));
    EXPECT_EQ(aasworld.numReach(), AAS_MAX_REACHABILITYSIZE + 1);
    const char* const report = "Fatal: AAS_MAX_REACHABILITYSIZE";
    ASSERT_THAT(botHost.prints, HasSubstr(report));
    EXPECT_EQ(botHost.prints.find(report), botHost.prints.rfind(report));
}

TEST(EdgeGap, IsTheMiddleOfWhatFacesOrElseTheNearestCorners)
{
    const aas_plane_t floor = {{0, 0, 1}, 0};
    // The first edge runs from x = 0 to 100. An edge from 60 to 200 faces it between 60 and 100,
    // whose middle is 80. One that starts at 130 faces none of it, so the corners at 100 and 130
    // are paired, 30 along and 40 across, a distance of 50. The last edge points at it from x =
    // 50.
    const struct {
        vec3f_t first, second, start, end;
    } cases[] = {
        {{60, 30, 0}, {200, 30, 0}, {80, 0, 0}, {80, 30, 0}},
        {{130, 40, 0}, {200, 40, 0}, {100, 0, 0}, {130, 40, 0}},
        {{50, 20, 0}, {50, 90, 0}, {50, 0, 0}, {50, 20, 0}},
    };
    for (const auto& [first, second, start, end] : cases) {
        aas_edgegap_t gap;
        AAS_EdgeGapPoints({{0, 0, 0}, {100, 0, 0}, floor}, {first, second, floor}, gap);
        EXPECT_EQ(gap.start(), start);
        EXPECT_EQ(gap.end(), end);
        EXPECT_EQ(gap.distance, Vec3_Distance(start, end));
    }
}

TEST_F(LinkFinders, TheBestAreaOfAThingIsUnderItBesideItOrAroundIt)
{
    constexpr bounds_t BOX = {{-15, -15, -15}, {15, 15, 15}};
    vec3f_t goal = {1, 2, 3};
    // Asked before compute has loaded a map: the answer is 0 and the goal keeps its value.
    EXPECT_EQ(AAS_BestReachableArea({}, BOX, goal), 0);
    EXPECT_EQ(goal, (vec3f_t{1, 2, 3}));
    EXPECT_EQ(botHost.prints, "Error: AAS_BestReachableArea: aas not loaded\n");

    // Area 1 is on the floor, 2 is the air above it, 3 is on the shelf.
    compute(shelf(128), {{{{}, {}, {60}}}});
    // A thing is dropped by at most 50: from 200 it ends at 150 in the air, while from 70 it
    // reaches the floor at 24.25. The one at 143 rests on the shelf and is lifted to 128 + 24.25.
    // In the last three cases the origin is inside the shelf and stays as it is, and the very last
    // finds no area.
    const struct {
        vec3f_t origin;
        int area;
        vec3f_t goal;
    } cases[] = {
        {{100, 0, 70}, 1, {100, 0, 24.25f}},   // dropped
        {{100, 0, 200}, 2, {100, 0, 150}},     // but not far
        {{243, 0, 30}, 1, {239, -4, 24.25f}},  // moved out of the wall
        {{400, 0, 143}, 3, {400, 0, 152.25f}}, // lifted
        {{265, 0, 60}, 1, {265, 0, 60}},       // too deep for that: of the areas that it touches, the one with a floor
        {{265, 0, 100}, 2, {265, 0, 100}},     {{400, 0, 60}, 0, {400, 0, 60}},
    };
    for (const auto& [origin, area, point] : cases) {
        EXPECT_EQ(AAS_BestReachableArea(origin, BOX, goal), area) << pointText(origin);
        EXPECT_THAT(goal, IsAbout(point));
    }
}
