/*
 * Holds a slot for each entity, with its last reported state and the links that tie its box to the
 * areas it touches. An update copies the state and renews the links only when the box or origin
 * changed or the links are absent, apart from the first frame, when they are renewed anyway. For a
 * round of updates, entities are first marked stale, then updated, and then those still stale are
 * unlinked. The queries further down read the slots and differ in what they do before the world is
 * ready.
 */
#include "botlib/aas/entities.h"

#include "botlib/aas/map.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"
#include "core/numeric.h"

namespace {

struct aas_entityslot_t {
    aas_entitydata_t data;
    // Owned by the slot: whoever replaces it has to release the old links first.
    aas_arealink_t* areas;
};

} // namespace

static botLasting_t<botArray_t<aas_entityslot_t>> storage;
static constexpr botArray_t<aas_entityslot_t>& entities = storage.value;

void AAS_InitEntities(int maxEntities)
{
    entities = botArray_t<aas_entityslot_t>::onHunk(maxEntities);
    // Also gives each new slot its own number, which AAS_NearestEntityOfModel returns.
    AAS_MarkEntitiesStale();
}

void AAS_FreeEntities()
{
    entities = {};
}

static void unlinkSlot(aas_entityslot_t& slot)
{
    // The pointer is cleared in the same step, so the links are not released a second time.
    AAS_UnlinkFromAreas(std::exchange(slot.areas, nullptr));
}

static bounds_t placedBox(const aas_entitydata_t& data)
{
    return {data.mins + data.origin, data.maxs + data.origin};
}

static void takeState(aas_entitydata_t& data, const bot_entityupdate_t& update)
{
    data.valid = true;
    // Must precede the new stamp. An entity stamped at 10.0 and updated at 10.5 gets a delta of
    // 0.5.
    data.updatedelta = aasworld.time - data.stamptime;
    data.stamptime = aasworld.time;
    data.type = update.type;
    data.flags = update.flags;
    data.formerOrigin = update.formerOrigin;
    data.groundEntity = update.groundEntity;
    data.solid = update.solid;
    data.modelindex = update.modelindex;
    data.modelindex2 = update.modelindex2;
    data.frame = update.frame;
    data.event = update.event;
    data.eventParm = update.eventParm;
    data.powerups = update.powerups;
    data.weapon = update.weapon;
    data.legsAnim = update.legsAnim;
    data.torsoAnim = update.torsoAnim;
}

// Returns whether the entity may now touch other areas.
static bool takePlace(aas_entitydata_t& data, const bot_entityupdate_t& update)
{
    // An entity that is neither brush nor box keeps the size and angles it had before.
    bounds_t box = {data.mins, data.maxs};
    if (update.solid == AAS_SOLID_BRUSH)
        box = AAS_ModelBounds(update.modelindex, update.angles);
    else if (update.solid == AAS_SOLID_BOX)
        box = {update.mins, update.maxs};
    if (update.solid == AAS_SOLID_BRUSH || update.solid == AAS_SOLID_BOX)
        data.angles = update.angles;

    // Compared before the old values are overwritten below. A turn counts only through the box: a
    // brush whose new angles leave its bounds and origin the same has not changed.
    const bool hasChanged = box != bounds_t{data.mins, data.maxs} || update.origin != data.origin;
    data.prevorigin = std::exchange(data.origin, update.origin);
    data.mins = box.mins;
    data.maxs = box.maxs;
    return hasChanged;
}

botError_t AAS_UpdateEntity(int entity, const bot_entityupdate_t* update)
{
    if (!aasworld.loaded) {
        BotLibPrint(BOTPRINT_MESSAGE, "AAS_UpdateEntity: not loaded\n");
        return BOTERR_NOT_LOADED;
    }
    aas_entityslot_t& slot = entities[entity];
    // No update means that the entity leaves its areas; its last state stays in the slot.
    if (!update) {
        unlinkSlot(slot);
        return BOTERR_NONE;
    }

    aas_entitydata_t& data = slot.data;
    takeState(data, *update);
    const bool hasMoved = takePlace(data, *update);
    // Missing links force a new attempt even without movement, as after an entity was unlinked for
    // being stale. The world entity is never linked.
    if ((hasMoved || !slot.areas || aasworld.frameCount == 1) && entity != ENTITYNUM_WORLD) {
        unlinkSlot(slot);
        // The slot takes over the links from the returned owner, which would otherwise give them
        // up at the end of the statement.
        slot.areas = AAS_LinkPresenceBox(placedBox(data), entity, PRES_NORMAL).release();
    }
    return BOTERR_NONE;
}

void AAS_UnlinkStaleEntities()
{
    for (aas_entityslot_t& slot : entities) {
        if (!slot.data.valid)
            unlinkSlot(slot);
    }
}

// Clears only the flag. Size and origin remain, so the next update can tell whether the entity
// moved.
void AAS_MarkEntitiesStale()
{
    for (int entity = 0; entity < entities.size(); entity++) {
        entities[entity].data.valid = false;
        entities[entity].data.number = entity;
    }
}

// Forgets the links without releasing them, which fits only where the links themselves have been
// discarded as a whole.
void AAS_ClearEntityLinks()
{
    for (aas_entityslot_t& slot : entities)
        slot.areas = nullptr;
}

static const aas_entitydata_t& checkedEntity(int entity, const char* caller)
{
    // Static, because a reference to it is returned and must stay valid after the call.
    static constexpr aas_entitydata_t NO_ENTITY{};
    if (entities.hasIndex(entity))
        return entities[entity].data;
    AAS_Fatal("%s: entnum %d out of range\n", caller, entity);
    return NO_ENTITY;
}

aas_entitydata_t AAS_EntityInfo(int entity)
{
    if (aasworld.ready)
        return checkedEntity(entity, "AAS_EntityInfo");
    AAS_Fatal("AAS_EntityInfo: aasworld not initialized\n");
    return {};
}

int AAS_EntityType(int entity)
{
    // Before the world is ready this answers 0 silently, while AAS_EntityInfo reports an error.
    return aasworld.ready ? checkedEntity(entity, "AAS_EntityType").type : 0;
}

int AAS_EntityModelNum(int entity)
{
    return aasworld.ready ? checkedEntity(entity, "AAS_EntityModelNum").modelindex : 0;
}

bounds_t AAS_EntitySize(int entity)
{
    if (!aasworld.ready)
        return {};
    const aas_entitydata_t& data = checkedEntity(entity, "AAS_EntitySize");
    return {data.mins, data.maxs};
}

int AAS_EntityModelindex(int entity)
{
    return checkedEntity(entity, "AAS_EntityModelindex").modelindex;
}

vec3f_t AAS_EntityOrigin(int entity)
{
    return checkedEntity(entity, "AAS_EntityOrigin").origin;
}

aas_entitycollision_t AAS_EntityCollisionData(int entity)
{
    const aas_entitydata_t& data = checkedEntity(entity, "AAS_EntityCollisionData");
    // The box is in world coordinates, unlike the one from AAS_EntitySize. The model number is one
    // less than the index: 4 becomes 3.
    return {data.origin, data.angles, placedBox(data), data.solid, Math_WrapSub(data.modelindex, 1)};
}

const aas_arealink_t* AAS_EntityAreas(int entity)
{
    return entities.hasIndex(entity) ? entities[entity].areas : nullptr;
}

int AAS_NextEntity(int after)
{
    if (!aasworld.loaded)
        return 0;
    // Stops one short of the end because the body steps forward before it looks. A start below -1
    // is raised to -1, so the search begins at entity 0. As 0 also means that none is left, entity
    // 0 cannot be told from the end.
    for (int entity = std::max(after, -1); entity < entities.size() - 1;) {
        if (entities[++entity].data.valid)
            return entity;
    }
    return 0;
}

std::optional<vec3f_t> AAS_MoverOriginOfModel(int modelindex)
{
    for (const aas_entityslot_t& slot : entities) {
        // The first match in slot order decides if several movers share the model.
        if (slot.data.type == AAS_ENTITY_MOVER && slot.data.modelindex == modelindex)
            return slot.data.origin;
    }
    return std::nullopt;
}

int AAS_NearestEntityOfModel(const vec3f_t& point, int modelindex)
{
    constexpr float LEVEL_RANGE = 40;
    int nearest = 0;
    float nearestDistance = 99999;
    for (const aas_entityslot_t& slot : entities) {
        const vec3f_t offset = slot.data.origin - point;
        // The range limits x and y only; height counts just in the distance. An offset of (39, 0,
        // 200) is considered and (40, 0, 0) is not.
        if (slot.data.modelindex != modelindex || std::abs(offset.x) >= LEVEL_RANGE ||
            std::abs(offset.y) >= LEVEL_RANGE)
            continue;
        // A strict comparison, so of two equally near entities the lower number wins.
        if (const float distance = Vec3_Length(offset); distance < nearestDistance) {
            nearest = slot.data.number;
            nearestDistance = distance;
        }
    }
    return nearest;
}
