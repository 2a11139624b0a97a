// Linking, and the queries that take in the map and the entities.
#include "server/world.h"
#include "tests/server/fixture.h"

#include <random>

class World : public serverTest_t {
protected:
    void SetUp() override { start(); }

    // The generator keeps its default seed, so each run draws the same numbers. The result is one
    // of 4096 even steps from low and stays below high.
    float between(float low, float high) { return low + (high - low) * static_cast<float>(random() % 4096) / 4096; }
    vec3f_t anywhere() { return {between(-990, 990), between(-500, 500), between(10, 240)}; }
    bounds_t anyBox(float size)
    {
        return {{-between(0, size), -between(0, size), -between(0, size)},
                {between(1, size), between(1, size), between(1, size)}};
    }

    // The remainders of the number mix the traits, so that they also occur together. Number 105 is
    // odd and divisible by 3, 5 and 7: it is a turned capsule of water with an owner. Multiples of
    // 50 are large, multiples of 41 are brush models, and about one call in ten ends unlinked.
    void scatter(int number)
    {
        entityLink_t& link = probe().entities[number].link;
        const bounds_t box = anyBox(number % 50 ? 12 : 150);
        link.mins = box.mins;
        link.maxs = box.maxs;
        link.isBrushModel = false;
        link.currentOrigin = probe().entities[number].state.origin = anywhere();
        link.currentAngles = probe().entities[number].state.angles = {0, number % 2 ? between(0, 360) : 0, 0};
        link.contents = number % 5 ? CONTENTS_BODY : CONTENTS_WATER;
        link.serverFlags = number % 7 ? 0 : SVF_USECAPSULE;
        link.ownerNum = number % 3 ? ENTITYNUM_NONE : static_cast<int>(random() % 4);
        if (number % 41 == 0)
            SV_SetBrushModel(probe().entities[number], "*1");
        else
            SV_LinkEntityIntoWorld(probe().entities[number]);
        if (random() % 10 == 0)
            SV_UnlinkEntity(probe().entities[number]);
    }

    std::mt19937 random;
};

// Rebuilds the shape of an entity for the brute force side. Inline model 1 is enough for brush
// models, because scatter() sets no other than "*1".
static cmHandle_t modelOf(const entityLink_t& link)
{
    return link.isBrushModel ? CM_InlineModel(1)
                             : CM_BoundsToTempModel({link.mins, link.maxs}, link.serverFlags & SVF_USECAPSULE);
}

TEST_F(World, QueriesAmongAThousandEntitiesEqualBruteForce)
{
    constexpr int COUNT = 1000;
    // The first thousand steps place each entity once. The other two thousand move random ones,
    // which tests linking again from wherever they were, linked or not.
    for (int step = 0; step < 3 * COUNT; step++)
        scatter(step < COUNT ? step : static_cast<int>(random() % COUNT));

    int entityHits = 0, solidStarts = 0;
    for (int query = 0; query < 300; query++) {
        const vec3f_t start = anywhere(), end = query % 2 ? anywhere() : start + anyBox(60).mins;
        // Every third query sweeps a point. A capsule needs a remainder of 1 by 6, which is never
        // a multiple of 3, so it always has a real size.
        const sweep_t sweep = {start, end, query % 3 ? anyBox(16) : bounds_t{}, CONTENTS_SOLID | CONTENTS_BODY,
                               query % 6 == 1};
        // Skipped numbers stay below 8 because owners are drawn from 0 to 3: this way skipping
        // often meets an owner or one of its entities.
        const int skip = query % 4 ? static_cast<int>(random() % 8) : ENTITYNUM_NONE;
        const int skipOwner = probe().entities[skip].link.ownerNum;
        const bounds_t area = {start + anyBox(300).mins, start + anyBox(300).maxs};

        std::vector<int32_t> inArea;
        int32_t contents = CM_ContentsAtPoint(start, WORLD_HANDLE);
        const float worldFraction =
            CM_TraceBox(start, end, sweep.box, WORLD_HANDLE, sweep.contentMask, sweep.capsule).fraction;
        // The world's result goes in first, so the map is never empty: a sweep that hits nothing
        // is expected to give ENTITYNUM_NONE with a fraction of 1.
        std::map<int, float> hits = {{worldFraction < 1 ? ENTITYNUM_WORLD : ENTITYNUM_NONE, worldFraction}};
        bool startSolid = false;
        for (int number = 0; number < COUNT; number++) {
            const entityLink_t& link = probe().entities[number].link;
            if (!link.linked)
                continue;
            if (Bounds_Overlap({link.absMin, link.absMax}, area))
                inArea.push_back(number);
            // Point contents leave out only the skipped entity itself. Ownership counts for traces
            // alone, and water counts here.
            if (number != skip && Bounds_Overlap({link.absMin, link.absMax}, {start, start}))
                contents |= CM_ContentsAtPointMoved(start, modelOf(link), link.currentOrigin, link.currentAngles);

            // A trace passes through the skipped entity, those it owns, and those with the same
            // owner. The owner of the skipped entity is not left out for being that. Without the
            // last test, two entities that both have no owner would count as related.
            const bool related =
                number == skip || link.ownerNum == skip || (link.ownerNum == skipOwner && skipOwner != ENTITYNUM_NONE);
            if ((skip != ENTITYNUM_NONE && related) || link.contents == CONTENTS_WATER)
                continue;
            // Only brush models turn with their angles. Boxes and capsules are traced upright,
            // although every odd entity has been given a yaw.
            const traceResult_t trace =
                CM_TraceBoxMoved(start, end, sweep.box, modelOf(link), sweep.contentMask, link.currentOrigin,
                                 link.isBrushModel ? link.currentAngles : vec3f_t{}, sweep.capsule);
            startSolid |= trace.startSolid;
            if (trace.fraction < 1)
                hits[number] = trace.fraction;
        }

        SCOPED_TRACE(query);
        std::vector<int32_t> listed(MAX_ENTITIES);
        listed.resize(static_cast<size_t>(SV_AreaEntities(area, listed)));
        std::ranges::sort(listed);
        EXPECT_EQ(listed, inArea);
        EXPECT_EQ(SV_ContentsAtPoint(start, skip), contents);

        // Entities that are hit equally soon may stand for each other.
        const traceResult_t trace = SV_TraceWorld(sweep, skip);
        EXPECT_EQ(trace.fraction,
                  std::ranges::min_element(hits, {}, [](const auto& hit) { return hit.second; })->second);
        EXPECT_THAT(hits, Contains(testing::Pair(trace.entityNum, trace.fraction)));
        if (trace.fraction > 0 && startSolid) {
            EXPECT_TRUE(trace.startSolid);
            solidStarts++;
        }
        entityHits += trace.entityNum < COUNT && trace.fraction > 0;
    }
    // If the random scenes hardly ever hit anything, the comparisons above would pass and prove
    // little. These counts guard against that.
    EXPECT_GT(entityHits, 80);
    EXPECT_GT(solidStarts, 10);
}

TEST_F(World, LinkingPacksTheSolidAndWidensTheBounds)
{
    sharedGameEntity_t& entity = server->place(70, {100, 100, 100});
    EXPECT_EQ(entity.state.solid, 0);
    entity.link.contents = CONTENTS_BODY;
    // The three bytes hold the width, the depth below the origin and the height above it plus 32,
    // each kept within 1 to 255. The first box is raised to 1 in width and depth and cut to 255 in
    // height. The second gives 15 + (24 << 8) + (64 << 16) = 4200463.
    const std::pair<bounds_t, int32_t> cases[] = {
        {{{-1, -1, 3}, {0.5f, 1, 1e30f}}, 1 | 1 << 8 | 255 << 16},
        {{{-15, -15, -24}, {15, 15, 32}}, 4200463},
    };
    for (const auto& [box, solid] : cases) {
        entity.link.mins = box.mins;
        entity.link.maxs = box.maxs;
        entity.state.entityNumber = 9;
        SV_LinkEntityIntoWorld(entity);
        EXPECT_EQ(entity.state.solid, solid);
        EXPECT_EQ(entity.state.entityNumber, 70);
    }
    // Linking adds a margin of 1 on each side: 100 - 15 - 1 = 84 and 100 - 24 - 1 = 75.
    EXPECT_EQ(entity.link.absMin, (vec3f_t{84, 84, 75}));
    EXPECT_EQ(entity.link.linkCount, 3);

    // For a turned brush model the bounds reach as far as its farthest corner in every direction,
    // however small the angle. The corner is about 144.7 away, and the margin of 1 makes the 101.
    entity.link.currentAngles = {0, 0, 1};
    SV_SetBrushModel(entity, "*1");
    EXPECT_EQ(entity.state.solid, 0xFFFFFF);
    EXPECT_NEAR(entity.link.absMax.x, 101 + std::hypot(9.0f, 65.0f, 129.0f), 0.001); // the loader widens models by 1

    // It now crosses the root's split at x 0, and the newest comes first.
    server->place(71, {0, 100, 100});
    server->place(72, {900, 400, 100});
    EXPECT_THAT(engine.run("sectorlist"), StartsWith("sector 0: 2 entities\nsector 1: 0 entities\n"));
    int32_t list[2];
    EXPECT_EQ(printedBy([&] {
                  SV_AreaEntities({{-999, -999, 0}, {999, 999, 999}}, list);
              }),
              "SV_AreaEntities: MAXCOUNT\n");
    EXPECT_THAT(list, ElementsAre(71, 70));
}

TEST_F(World, AreaListsWalkTheTreeInOrderAndStartEmptyOnEachMap)
{
    const auto listIn = [](const bounds_t& box) {
        std::vector<int32_t> list(MAX_ENTITIES);
        list.resize(static_cast<size_t>(SV_AreaEntities(box, list)));
        return list;
    };
    const bounds_t wholeMap = {{-999, -999, 0}, {999, 999, 999}};

    // A node's own list comes before its children, the side above the split before the side below.
    server->place(71, {0, 100, 100});
    server->place(72, {900, 400, 100});
    server->place(73, {-900, -400, 100});
    server->place(74, {0, -100, 100});
    // 74 and 71 straddle x 0 and stay in the root's list, the later one first. 72 and 73 lie
    // wholly on one side and come from the children.
    EXPECT_THAT(listIn(wholeMap), ElementsAre(74, 71, 72, 73));

    // 72 reaches to x 909: a box that only touches it finds it.
    const std::pair<float, std::vector<int32_t>> edges[] = {{909, {72}}, {909.0625f, {}}};
    for (const auto& [low, listed] : edges)
        EXPECT_EQ(listIn({{low, 300, 0}, {950, 500, 200}}), listed) << low;

    server->run("map probe");
    const std::string counts = engine.run("sectorlist");
    // The space before the 0 keeps counts such as 10 from matching.
    EXPECT_EQ(countOf(counts, " 0 entities\n"), 64u) << counts;
    EXPECT_EQ(printedBy([&] { server->place(72, {900, 400, 100}); }), "");
    EXPECT_THAT(listIn(wholeMap), ElementsAre(72));

    // Emptied under a linked entity, the lists take it back once.
    SV_ResetWorldSectors();
    // The entity still says that it is linked, so linking first tries to take it out of a list
    // that no longer holds it.
    EXPECT_EQ(printedBy([&] {
                  server->place(72, {900, 400, 100});
              }),
              "WARNING: SV_UnlinkEntity: not found in worldSector\n");
    EXPECT_THAT(listIn(wholeMap), ElementsAre(72));
}

TEST_F(World, PointsSeeEachOtherThroughClustersAndOpenPortals)
{
    const vec3f_t inWall = {-400, -400, 32};
    // Without an open portal the two rooms are separate areas, which blocks the first call. The
    // second looks at clusters only. The closet is out of sight even then, and a point inside a
    // wall sees nothing.
    EXPECT_FALSE(gameCall(GTRAP_IN_PVS, {IN_WEST_ROOM, IN_EAST_ROOM}));
    EXPECT_TRUE(gameCall(GTRAP_IN_PVS_ANY_AREA, {IN_WEST_ROOM, IN_EAST_ROOM}));
    EXPECT_FALSE(gameCall(GTRAP_IN_PVS_ANY_AREA, {IN_WEST_ROOM, IN_CLOSET}));
    EXPECT_FALSE(gameCall(GTRAP_IN_PVS_ANY_AREA, {IN_WEST_ROOM, inWall}));

    // A portal is opened by an entity that touches both areas. In the west room it touches one and
    // changes nothing; at x 0 it reaches into both.
    gameCall(GTRAP_PORTAL_STATE_SET, {&server->place(70, IN_WEST_ROOM), 1});
    EXPECT_FALSE(gameCall(GTRAP_AREAS_LINKED, {0, 1}));
    gameCall(GTRAP_PORTAL_STATE_SET, {&server->place(70, {0, 0, 32}), 1});
    EXPECT_TRUE(gameCall(GTRAP_AREAS_LINKED, {0, 1}));
    EXPECT_TRUE(gameCall(GTRAP_IN_PVS, {IN_WEST_ROOM, IN_EAST_ROOM}));
}
