/*
 * Turns two kinds of map entity, target_location and info_camp, into goals that bots can be sent
 * to. BotCollectInfoSpots walks the map's entities and fills two lists in one shared store, so it
 * has to run before either lookup can find anything; BotDropInfoSpots empties both. The lookups
 * copy a stored place into the caller's goal through aimAt.
 */
#include "botlib/ai/info_spots.h"

#include "botlib/aas/map_entities.h"
#include "botlib/aas/sampling.h"
#include "botlib/memory.h"
#include "botlib/services.h"
#include "core/text.h"

constexpr vec3f_t SPOT_CORNER = {8, 8, 8};

namespace {

struct bot_maplocation_t {
    vec3f_t origin;
    int area;
    fixedText_t<128> name;
};

struct bot_campspot_t {
    bot_maplocation_t place;
    float range, weight, wait, random;
};

struct infoSpots_t {
    botVector_t<bot_maplocation_t> locations;
    botVector_t<bot_campspot_t> camps;
};

} // namespace

static botLasting_t<infoSpots_t> storage;
static constexpr auto& spots = storage.value;

static bot_maplocation_t readPlace(int entity)
{
    // An entity without an origin is put at 0 0 0 rather than skipped.
    bot_maplocation_t place = {AAS_BspEntityVector(entity, "origin").value_or(vec3f_t{})};
    place.area = AAS_PointAreaNum(place.origin);
    AAS_BspEntityValue(entity, "message", place.name.chars);
    return place;
}

static void addCampSpot(int entity)
{
    const auto number = [&](const char* key) { return AAS_BspEntityFloat(entity, key).value_or(0); };
    const bot_maplocation_t place = readPlace(entity);
    const auto [x, y, z] = place.origin;
    // Area 0 marks a place that bots cannot be routed to. Locations are stored without this test,
    // so a goal made from one may have area 0.
    if (place.area)
        spots.camps.push_back({place, number("range"), number("weight"), number("wait"), number("random")});
    else
        BotLibPrint(BOTPRINT_MESSAGE, "camp spot at %1.1f %1.1f %1.1f in solid\n", x, y, z);
}

void BotCollectInfoSpots()
{
    // Without this, a second call would append every spot again.
    BotDropInfoSpots();
    // Entity 0 both starts the walk and ends it.
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity)) {
        const auto classname = AAS_BspEntityText(entity, "classname");
        if (classname == "target_location")
            spots.locations.push_back(readPlace(entity));
        else if (classname == "info_camp")
            addCampSpot(entity);
    }
    // Appending and turning the list round once gives last-to-first order: A, B, C becomes C, B,
    // A. Of two locations with one name, the lookup therefore finds the later in the map.
    std::ranges::reverse(spots.locations);
    std::ranges::reverse(spots.camps);

    if (botlibGlobals.botDeveloper) {
        BotLibPrint(BOTPRINT_MESSAGE, "%d map locations\n", static_cast<int>(spots.locations.size()));
        BotLibPrint(BOTPRINT_MESSAGE, "%d camp spots\n", static_cast<int>(spots.camps.size()));
    }
}

void BotDropInfoSpots()
{
    spots = {};
}

static void aimAt(const bot_maplocation_t& place, bot_goalinfo_t& goal)
{
    goal.origin = place.origin;
    goal.areanum = place.area;
    // A cube of 16 units around the place, from -8 to 8 on each axis.
    goal.mins = -SPOT_CORNER;
    goal.maxs = SPOT_CORNER;
    goal.entitynum = 0;
}

int BotCampSpotGoalByNumber(int number, bot_goalinfo_t& goal)
{
    // With 3 camp spots, -5 gives spot 0 and returns 1, 2 gives the last and returns 3, and 3
    // returns 0 with the goal untouched.
    number = std::max(number, 0);
    if (number >= std::ssize(spots.camps))
        return 0;
    aimAt(spots.camps[static_cast<size_t>(number)].place, goal);
    return number + 1;
}

bool BotMapLocationGoalByName(std::string_view name, bot_goalinfo_t& goal)
{
    for (const bot_maplocation_t& location : spots.locations) {
        if (VK_EqualNoCase(location.name.view(), name)) {
            aimAt(location, goal);
            return true;
        }
    }
    return false;
}
