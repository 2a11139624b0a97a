/*
 * Reports entities to the bot library and checks in which areas they end up linked, then feeds
 * entity text to the map's parser and reads it back by key. The first group runs in the corridor,
 * where place and runFrame drive the library and areasOf reads the links from both ends. The
 * second group needs no navigation, since loadEntities puts its text into botHost and calls the
 * loader directly. Messages gather in botHost.prints, so a test compares them exactly and empties
 * them in the same step.
 */
#include "botlib/aas/entities.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/model_names.h"
#include "botlib/aas/sampling.h"
#include "tests/botlib/corridor_fixture.h"
#include "tools/map/map_writer.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class NavigationEntities : public corridorFixture_t {
protected:
    // With a standing player's box around it, it reaches 21 units to each side.
    void place(int entity, float x)
    {
        // The box gives 6 of the 21 units, the player's half width the other 15.
        const bot_entityupdate_t update = {
            .origin = {x, 50, 50}, .mins = {-6, -6, -6}, .maxs = {6, 6, 6}, .solid = AAS_SOLID_BOX};
        ASSERT_EQ(bots.BotUpdateEntity(entity, &update), BOTERR_NONE);
    }

    // As the areas' own chains have it, which must agree with the entity's.
    static std::vector<int> areasOf(int entity)
    {
        std::vector<int> areas, chained;
        // Walking the corridor's areas 1 to 3 in order makes the result ascending, which the
        // ElementsAre checks of the tests rely on.
        for (int area = 1; area <= 3; area++) {
            for (const aas_arealink_t* link = AAS_AreaEntities(area); link; link = link->nextEnt) {
                if (link->entNum == entity)
                    areas.push_back(area);
            }
        }
        // One link record sits in two chains: nextEnt runs through the entities of an area,
        // nextArea through the areas of an entity. The order in the second chain is left open,
        // hence the unordered comparison.
        for (const aas_arealink_t* link = AAS_EntityAreas(entity); link; link = link->nextArea)
            chained.push_back(link->areaNum);
        EXPECT_THAT(chained, testing::UnorderedElementsAreArray(areas));
        return areas;
    }
};

} // namespace

TEST_F(NavigationEntities, FollowTheirUpdates)
{
    // Three entities share area 1, so moving 2 and dropping 3 must take links out of a shared
    // chain and leave 1 in it. The world gets the same update and stays unlinked.
    for (const int entity : {1, 2, 3, ENTITYNUM_WORLD})
        place(entity, 50);
    EXPECT_THAT(areasOf(2), ElementsAre(1));
    EXPECT_THAT(areasOf(ENTITYNUM_WORLD), IsEmpty());

    runFrame(0.5f);
    // The box at 120 reaches from 99 to 141, which touches the three areas. Relinking during play
    // must not allocate.
    EXPECT_EQ(allocationsBy([&] { place(2, 120); }), 0);
    EXPECT_THAT(areasOf(2), ElementsAre(1, 2, 3));
    const aas_entitydata_t data = AAS_EntityInfo(2);
    EXPECT_EQ(std::tuple(data.valid, data.number, data.origin.x, data.prevorigin.x), std::tuple(1, 2, 120.0f, 50.0f));
    EXPECT_FLOAT_EQ(data.updatedelta, 0.5f);

    // A null update takes the entity out of its areas at once, without waiting for it to go stale.
    bots.BotUpdateEntity(3, nullptr);
    EXPECT_THAT(areasOf(3), IsEmpty());
    EXPECT_THAT(areasOf(1), ElementsAre(1));

    // A number out of range yields zeroed data along with the message.
    EXPECT_EQ(AAS_EntityInfo(1024).number, 0);
    EXPECT_EQ(botHost.takePrints(), "Fatal: AAS_EntityInfo: entnum 1024 out of range\n");
}

TEST_F(NavigationEntities, AreUnlinkedWhenStaleAndComeBackUnmoved)
{
    place(5, 200);
    // Any number below the first entity starts the search, and 0 means that none follows.
    EXPECT_EQ(AAS_NextEntity(INT32_MIN), 5);
    EXPECT_EQ(AAS_NextEntity(5) + AAS_NextEntity(INT32_MAX), 0);
    // After one frame without an update the entity is no longer listed but keeps its links; the
    // second such frame removes them.
    runFrame();
    EXPECT_EQ(AAS_NextEntity(0), 0);
    EXPECT_THAT(areasOf(5), ElementsAre(3));
    runFrame();
    EXPECT_THAT(areasOf(5), IsEmpty());
    // The origin is the one from before, so linking again must not depend on the entity having
    // moved.
    place(5, 200);
    EXPECT_THAT(areasOf(5), ElementsAre(3));

    ASSERT_EQ(bots.BotLoadMap("corridor"), BOTERR_NONE);
    EXPECT_THAT(areasOf(5), IsEmpty());
    // Linking works as soon as the map is loaded, while entity data stays zeroed until the world
    // is ready.
    place(5, 200);
    EXPECT_THAT(areasOf(5), ElementsAre(3));
    EXPECT_EQ(AAS_EntityInfo(5).number, 0); // not ready yet
}

TEST_F(NavigationEntities, ShareALimitedHeapOfLinks)
{
    // Four places for three areas: the last keeps its 0. With no places at all, the count below is
    // 0 too.
    std::vector<int32_t> areas(4);
    EXPECT_EQ(AAS_AreasInBox({10, 10, 10}, {150, 20, 20}, areas), 3);
    EXPECT_THAT(areas, ElementsAre(3, 2, 1, 0));
    EXPECT_EQ(AAS_AreasInBox({10, 10, 10}, {150, 20, 20}, {}), 0);

    bots.BotLibSetVariable("max_aaslinks", "0"); // counts as 2
    bots.BotLibSetVariable("bot_developer", "1");
    loadCorridor(corridorWorld());
    // The box touches three areas but the heap has two links, so the third area is left out and
    // reported.
    place(1, 120);
    EXPECT_THAT(areasOf(1), ElementsAre(1, 2));
    EXPECT_EQ(botHost.takePrints(), "Fatal: empty aas link heap\n");
    // Moving gives both links back before new ones are taken. Entity 1 then needs one, for area 3,
    // which leaves one for entity 2.
    place(1, 200);
    place(2, 50);
    EXPECT_THAT(areasOf(1), ElementsAre(3));
    EXPECT_THAT(areasOf(2), ElementsAre(1));
}

TEST_F(NavigationEntities, StopBoxTracesWhenTheyAreBrushes)
{
    // The door is 10 units thick around its own origin and becomes inline model 1.
    const bounds_t door = {{-5, -50, -50}, {5, 50, 50}};
    const mapDescription_t map = {.world = {roomBrushes({{-15, -15, -24}, {255, 115, 132}})}, .models = {{{{door}}}}};
    loadCorridor(corridorWorld(), loadCollisionMap("corridor", writeMap(map)));

    const bot_entityupdate_t update = {
        .type = AAS_ENTITY_MOVER, .origin = {130, 50, 50}, .solid = AAS_SOLID_BRUSH, .modelindex = 1};
    bots.BotUpdateEntity(7, &update);
    // The library links the entity from its update, but its traces go through the host, which
    // looks in solids. Both must therefore hold the same origin and model.
    botHost.solids[7] = {.origin = update.origin, .model = 1};
    // The door at 130 spans 125 to 135, and with a player's 15 units to each side 110 to 150,
    // which is clear of area 1.
    EXPECT_THAT(areasOf(7), ElementsAre(2, 3));
    EXPECT_EQ(AAS_MoverOriginOfModel(1), update.origin);
    EXPECT_EQ(AAS_NearestEntityOfModel({100, 50, 0}, 1), 7);

    // The last argument is the entity to pass through, so 0 still hits the door, 7 does not, and
    // AAS_NO_ENTITIES ignores entities altogether.
    const auto traceAs = [](int entity) {
        return AAS_TraceBoundingBox({10, 50, 50}, {210, 50, 50}, PRES_CROUCH, entity);
    };
    EXPECT_EQ(traceAs(0).ent, 7);
    // The box stops 15 units before the door's face at 125, thus at 110, which is 100 of the 200
    // units from 10 to 210.
    EXPECT_NEAR(traceAs(0).endPos.x, 110, 0.2);
    EXPECT_NEAR(traceAs(0).fraction, 0.5, 0.001);
    EXPECT_EQ(traceAs(7).fraction, 1);
    EXPECT_EQ(traceAs(AAS_NO_ENTITIES).fraction, 1);
}

using MapEntities = botFixture_t;

static int loadEntities(const std::string& text)
{
    botHost.entityText = text;
    AAS_LoadBspData();
    int count = 0;
    // Entity numbers start at 1; 0 both begins the walk and ends it.
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity))
        count++;
    return count;
}

TEST_F(MapEntities, AreLookedUpByKey)
{
    ASSERT_EQ(loadEntities(R"({ "a" "first" "path" "c:\n" "a" "second" } {}
                              { "full" " -1.5 +2e1 .5 9" "two" "10 20" "cut" "1 x 3" "n" "-12.75y" })"),
              3);
    // Of two equal keys the later wins, and a backslash in a value is an ordinary character.
    EXPECT_EQ(AAS_BspEntityText(1, "a"), "second");
    EXPECT_EQ(AAS_BspEntityText(1, "path"), "c:\\n");
    // Signs, exponents and leading blanks are accepted and a fourth number is ignored. Numbers
    // that are missing, or that follow something unreadable, stay 0.
    EXPECT_EQ(AAS_BspEntityVector(3, "full"), (vec3f_t{-1.5f, 20, 0.5f}));
    EXPECT_EQ(AAS_BspEntityVector(3, "two"), (vec3f_t{10, 20, 0}));
    EXPECT_EQ(AAS_BspEntityVector(3, "cut"), (vec3f_t{1, 0, 0}));
    EXPECT_EQ(AAS_BspEntityFloat(3, "n"), -12.75f);
    // Reading stops at the y, and the fraction is cut off toward zero.
    EXPECT_EQ(AAS_BspEntityInt(3, "n"), -12);
    // Keys are case-sensitive, entity 2 has no keys, and entity 3 has no "a".
    EXPECT_FALSE(AAS_BspEntityText(1, "A") || AAS_BspEntityInt(2, "a") || AAS_BspEntityVector(3, "a"));

    char buffer[4];
    // Four bytes hold three characters and the terminator, so "second" is cut to "sec". A failed
    // lookup empties the buffer instead of leaving the old text.
    EXPECT_TRUE(AAS_BspEntityValue(1, "a", buffer));
    EXPECT_STREQ(buffer, "sec");
    EXPECT_FALSE(AAS_BspEntityValue(4, "a", buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(botHost.takePrints(), "bsp entity out of range\n");
}

TEST_F(MapEntities, AreAllDroppedByAFault)
{
    const std::pair<std::string, std::string> cases[] = {{"x", "invalid x\n"},
                                                         {"{ x", "invalid x\n"},
                                                         {"{ \"k\" }", "expected a string, found }"},
                                                         {"{ \"k\" \"v\"", "missing }\n"}};
    for (const auto& [text, message] : cases) {
        // The good entity comes first in each text, so a count of 0 shows that a later fault
        // discards it as well.
        EXPECT_EQ(loadEntities("{ \"good\" \"one\" } " + text), 0) << text;
        EXPECT_EQ(botHost.takePrints(), "Error: file entdata, line 1: " + message + "\n");
    }

    std::string many;
    for (int entity = 0; entity < 2100; entity++)
        many += "{}";
    // Too many entities are no such fault: the first 2047 are kept and the rest are dropped.
    EXPECT_EQ(loadEntities(many), 2047);
    EXPECT_EQ(botHost.takePrints(), "too many entities in BSP file\n");
}

TEST_F(MapEntities, HaveModelNamesOnceTheConfigStringsAreCopied)
{
    EXPECT_STREQ(ModelFromIndex(1), "");
    std::vector<const char*> strings(100);
    // Slot 97 is model 1, so model n is found at slot 96 + n. The other slots are null and have to
    // be tolerated.
    strings[97] = "models/Box";
    AAS_CopyConfigStrings(strings);
    EXPECT_STREQ(ModelFromIndex(1), "models/Box");
    EXPECT_EQ(IndexFromModel("MODELS/box"), 1);
    EXPECT_STREQ(ModelFromIndex(256), "");
    EXPECT_EQ(botHost.takePrints(),
              "Error: ModelFromIndex: index 1 not setup\nError: ModelFromIndex: index 256 out of range\n");
}
