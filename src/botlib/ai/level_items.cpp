/*
 * Keeps the list of items that bots may go for, built from the map's entities and then kept in
 * step with the game's. The configuration has to be loaded first, because each item refers to its
 * entry there by index; BotSetupLevelItems then fills the list, and BotRefreshEntityItems ties
 * items to entities, moves them, and adds or expires dropped ones. All of it shares one store, and
 * the lookups return pointers straight into its list, so these go stale when the list changes.
 */
#include "botlib/ai/level_items.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/best_area.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/jump_pads.h"
#include "botlib/aas/map.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/physics.h"
#include "botlib/ai/info_spots.h"
#include "botlib/log.h"
#include "botlib/variables.h"
#include "core/text.h"

constexpr int GAME_TYPE_SINGLE = 2; // below it everyone is alone, above it they are in teams
constexpr int ENTITY_TYPE_ITEM = 2;
constexpr int SPAWNFLAG_FLOATING = 1;
constexpr float FLOATING_HEIGHT = 32;
constexpr float ENTITY_MATCH_DISTANCE = 30;
constexpr float DROPPED_ITEM_SECONDS = 30;

// The variable that limits the list may be of any size, so room is only made in advance up to this.
constexpr size_t MAX_RESERVED_ITEMS = 4096;

namespace {

struct levelItems_t {
    std::optional<bot_itemconfig_t> config;
    // One LIFL_ bit. An item that carries it is neither offered to bots nor matched with an entity
    // during a refresh.
    int excludingFlag; // in this type of game

    botVector_t<bot_levelitem_t> list;
    // Counts dropped items as well as the map's own.
    size_t limit;
    int numlevelitems; // of the map's own
};

} // namespace

static botLasting_t<levelItems_t> storage;
static constexpr auto& items = storage.value;

bool BotLoadItemConfig()
{
    const int gameType = BotVar_DeclaredCount("g_gametype", "0");
    // Types 0 and 1 select LIFL_NOTFREE, 2 selects LIFL_NOTSINGLE, and 3 or more selects
    // LIFL_NOTTEAM.
    items.excludingFlag = gameType == GAME_TYPE_SINGLE  ? LIFL_NOTSINGLE
                          : gameType < GAME_TYPE_SINGLE ? LIFL_NOTFREE
                                                        : LIFL_NOTTEAM;
    items.config = BotReadItemFile(BotVar_DeclaredText("itemconfig", "items.c"));
    return items.config.has_value();
}

void BotFreeLevelItems()
{
    items = {};
    BotDropInfoSpots();
}

const bot_itemconfig_t* BotItemConfig()
{
    return items.config ? &*items.config : nullptr;
}

std::span<const bot_levelitem_t> BotLevelItems()
{
    return items.list;
}

const bot_levelitem_t* BotLevelItemOfNumber(int number)
{
    const auto found = std::ranges::find(items.list, number, &bot_levelitem_t::number);
    return found == items.list.end() ? nullptr : &*found;
}

const iteminfo_t& BotItemInfoOf(const bot_levelitem_t& item)
{
    // Relies on a loaded configuration. Items are only added while there is one, and
    // BotFreeLevelItems drops both together.
    return (*items.config)[item.itemInfo];
}

bool BotItemIsOffered(const bot_levelitem_t& item)
{
    return !(item.flags & (items.excludingFlag | LIFL_NOTBOT));
}

void BotAimAtItem(const bot_levelitem_t& item, bot_goalinfo_t& goal)
{
    goal.origin = item.goalOrigin;
    goal.areanum = item.goalArea;
    goal.mins = BotItemInfoOf(item).mins;
    goal.maxs = BotItemInfoOf(item).maxs;
    goal.entitynum = item.entity;
    goal.number = item.number;
    goal.flags = GOALFL_ITEM | (item.isDropped() ? GOALFL_DROPPED : 0);
}

int BotLevelItemGoalByName(int afterNumber, std::string_view name, bot_goalinfo_t& goal)
{
    // A number that is not in the list never lets the search begin, so the result is then -1 and
    // the goal stays as it was.
    bool hasBegun = afterNumber < 0;
    for (const bot_levelitem_t& item : items.list) {
        if (hasBegun && BotItemIsOffered(item) && VK_EqualNoCase(BotItemInfoOf(item).name, name)) {
            BotAimAtItem(item, goal);
            return item.number;
        }
        // Set after the test above, so that the item with the given number is not returned again.
        // If items 5, 3 and 1 share a name, -1 yields 5, 5 yields 3, and 1 yields -1.
        hasBegun |= item.number == afterNumber;
    }
    return -1;
}

void BotGoalNameOf(int number, std::span<char> buffer)
{
    const bot_levelitem_t* item = BotLevelItemOfNumber(number);
    if (items.config)
        BotLibCopyText(buffer, item ? BotItemInfoOf(*item).name : "");
}

static void BotMakeLevelItemPool()
{
    items.limit = static_cast<size_t>(BotVar_DeclaredCount("max_levelitems", "256"));
    items.list.clear();
    items.list.reserve(std::min(items.limit, MAX_RESERVED_ITEMS));
    items.numlevelitems = 0;
}

static bool hasRoom()
{
    return items.list.size() < items.limit;
}

static void BotLinkLevelItem(const bot_levelitem_t& item)
{
    // Inserting at the front keeps the newest first, but it shifts every other item, so pointers
    // and references into the list no longer hold.
    items.list.insert(items.list.begin(), item);
}

static void placeItem(bot_levelitem_t& item, const vec3f_t& origin)
{
    // The item's itemInfo must be set before this, since its box is looked up through it.
    item.origin = origin;
    item.goalArea = AAS_BestReachableArea(origin, BotItemInfoOf(item).box(), item.goalOrigin);
}

template <typename Test>
static const iteminfo_t* findItemInfo(Test fits)
{
    // The first entry that fits wins, which matters when several share a model.
    const iteminfo_t* found = std::ranges::find_if(*items.config, fits);
    return found == items.config->end() ? nullptr : found;
}

static int flagsOf(int entity)
{
    constexpr std::pair<const char*, int> KEYS[] = {
        {"notfree", LIFL_NOTFREE}, {"notteam", LIFL_NOTTEAM}, {"notsingle", LIFL_NOTSINGLE}, {"notbot", LIFL_NOTBOT}};
    int flags = AAS_BspEntityText(entity, "classname") == "item_botroam" ? LIFL_ROAM : 0;
    for (const auto& [key, flag] : KEYS) {
        if (AAS_BspEntityInt(entity, key).value_or(0))
            flags |= flag;
    }
    return flags;
}

static bool hangsInMidAir(const vec3f_t& origin, const bounds_t& box)
{
    const vec3f_t below = origin - vec3f_t{0, 0, FLOATING_HEIGHT};
    // A fraction of 1 means that the box fell the full 32 units without touching anything. An item
    // in water does not count as hanging, since a bot can swim to it.
    return !(AAS_ContentsAtPoint(origin) & CONTENTS_WATER) &&
           AAS_BspTrace(origin, box, below, -1, AAS_MASK_PLAYER_SOLID).fraction >= 1;
}

// False when there is no room for it.
static bool addMapItem(int entity, const iteminfo_t& info, vec3f_t origin)
{
    const bool floats = AAS_BspEntityInt(entity, "spawnflags").value_or(0) & SPAWNFLAG_FLOATING;
    int padArea = 0;
    // An item in mid-air is kept only if a jump pad throws bots through it. A floating item in
    // water or near a floor goes on with padArea 0 and is placed like the others.
    if (floats && hangsInMidAir(origin, info.box())) {
        padArea = AAS_JumpPadAreaHittingBox(origin, info.box());
        BotLog_Print("item %s reachable from jumppad area %d\r\n", info.classname, padArea);
        // True although nothing was added: false would end the whole setup, and this item is
        // merely passed over.
        if (!padArea)
            return true;
    }
    if (!hasRoom())
        return false;

    // An item that cannot be settled is reported but still added.
    if (!floats && !AAS_SettleToFloor(origin, info.box()))
        BotLibPrint(BOTPRINT_MESSAGE, "%s in solid at (%1.1f %1.1f %1.1f)\n", info.classname, origin.x, origin.y,
                    origin.z);
    // The count goes up only once room is certain, so the map's items are numbered from 1 without
    // holes.
    bot_levelitem_t item = {.number = ++items.numlevelitems,
                            .itemInfo = info.number,
                            .flags = flagsOf(entity),
                            .roamWeight = AAS_BspEntityFloat(entity, "weight").value_or(0),
                            .origin = origin,
                            .goalArea = padArea,
                            .goalOrigin = origin};
    // An item over a jump pad keeps the pad's area as its goal area, with its own origin as the
    // goal's. The ordinary search would replace both.
    if (!padArea)
        placeItem(item, origin);
    // The item is linked even so, with goal area 0; a refresh searches again if its entity turns
    // up at another origin.
    if (!item.goalArea)
        BotLibPrint(BOTPRINT_MESSAGE, "%s not reachable for bots at (%1.1f %1.1f %1.1f)\n", info.classname, origin.x,
                    origin.y, origin.z);
    BotLinkLevelItem(item);
    return true;
}

// False when it is an item and there is no room for it.
static bool considerMapEntity(int entity)
{
    const auto classname = AAS_BspEntityText(entity, "classname");
    if (!classname)
        return true;
    const iteminfo_t* info = findItemInfo([&](const iteminfo_t& other) { return other.classname == *classname; });
    // Any entity that is not an item, such as a light, ends here as well, so this goes to the log
    // and the scan goes on.
    if (!info)
        BotLog_Print("entity %s unknown item\r\n", classname->data());
    else if (const auto origin = AAS_BspEntityVector(entity, "origin"))
        return addMapItem(entity, *info, *origin);
    else
        BotLibPrint(BOTPRINT_ERROR, "item %s without origin\n", info->classname);
    return true;
}

void BotSetupLevelItems()
{
    // Comes before the early return, so that locations and camp spots are there even without an
    // item configuration.
    BotCollectInfoSpots();
    BotMakeLevelItemPool();
    if (!items.config || !AAS_WorldLoaded())
        return;

    for (const iteminfo_t& info : *items.config) {
        if (info.modelindex == 0)
            BotLog_Print("item %s has modelindex 0", info.classname);
    }
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity)) {
        // Items added up to this point stay in the list.
        if (!considerMapEntity(entity)) {
            BotLibPrint(BOTPRINT_FATAL, "out of level items\n");
            return;
        }
    }
    BotLibPrint(BOTPRINT_MESSAGE, "found %d level items\n", items.numlevelitems);
}

static bool isAtRest(const aas_entitydata_t& entity)
{
    // Model 0 means that there is nothing to see, and an origin that differs from the previous one
    // means that it is still moving. Items in flight are left until they land.
    return entity.modelindex != 0 && entity.origin == entity.prevorigin;
}

static bool couldStandFor(const aas_entitydata_t& entity, const bot_levelitem_t& item)
{
    return BotItemInfoOf(item).modelindex == entity.modelindex &&
           Vec3_Distance(item.origin, entity.origin) < ENTITY_MATCH_DISTANCE;
}

void BotLinkItemEntity(bot_levelitem_t& item)
{
    // The loop does not stop at a match, so the last one wins. Without a match the item keeps the
    // entity it had.
    for (int number = AAS_NextEntity(0); number; number = AAS_NextEntity(number)) {
        if (const aas_entitydata_t entity = AAS_EntityInfo(number); isAtRest(entity) && couldStandFor(entity, item))
            item.entity = number;
    }
}

// The item that has the entity, or else one that is waiting for such an entity. An item is forgotten when its entity
// has become something else.
static bot_levelitem_t* itemFor(int number, const aas_entitydata_t& entity)
{
    // The caller's numbers are never 0, so items without an entity cannot be found here by
    // mistake.
    if (const auto own = std::ranges::find(items.list, number, &bot_levelitem_t::entity); own != items.list.end()) {
        if (BotItemInfoOf(*own).modelindex == entity.modelindex)
            return &*own;
        // The game has reused the entity number. The old item goes, even one of the map's own, and
        // the search below then treats the entity as a new arrival.
        items.list.erase(own);
    }
    for (bot_levelitem_t& item : items.list) {
        // Items with LIFL_NOTBOT are matched on purpose. If they were skipped, their entity would
        // be added as a dropped item, which has no flags and would be offered to bots.
        if (!item.entity && !(item.flags & items.excludingFlag) && couldStandFor(entity, item))
            return &item;
    }
    return nullptr;
}

static void addDroppedItem(int number, const aas_entitydata_t& entity)
{
    const iteminfo_t* info =
        findItemInfo([&](const iteminfo_t& other) { return other.modelindex == entity.modelindex; });
    if (!info || !hasRoom())
        return;
    // With 40 map items, entity 75 becomes item 115, so dropped items cannot clash with the map's
    // numbers. The expiry time also serves as the mark of a dropped item.
    bot_levelitem_t item = {.number = items.numlevelitems + number,
                            .itemInfo = info->number,
                            .entity = number,
                            .expireTime = AAS_FrameTime() + DROPPED_ITEM_SECONDS};
    placeItem(item, entity.origin);
    // A dropped item in a jump pad's area is left out, and is considered anew at each refresh
    // while it lies there. One that bots cannot reach is still linked.
    if (!AAS_IsArea(item.goalArea) || !AAS_AreaHasJumpPad(item.goalArea))
        BotLinkLevelItem(item);
}

void BotRefreshEntityItems()
{
    // Expiry comes before the scan, so an item that still lies there can be added again in the
    // same call, under the same number and with 30 fresh seconds.
    std::erase_if(items.list,
                  [](const bot_levelitem_t& item) { return item.isDropped() && AAS_FrameTime() > item.expireTime; });
    if (!items.config)
        return;

    for (int number = AAS_NextEntity(0); number; number = AAS_NextEntity(number)) {
        if (AAS_EntityType(number) != ENTITY_TYPE_ITEM)
            continue;
        const aas_entitydata_t entity = AAS_EntityInfo(number);
        if (!isAtRest(entity))
            continue;
        if (bot_levelitem_t* item = itemFor(number, entity)) {
            item->entity = number;
            // The search for a reachable area is repeated only when the entity has moved.
            if (item->origin != entity.origin)
                placeItem(*item, entity.origin);
        } else {
            addDroppedItem(number, entity);
        }
    }
}
