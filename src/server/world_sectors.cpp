// The sector tree halves the map four times in x or y. An entity hangs in the deepest node that holds its whole box.
#include "server/world.h"

#include "core/error.h"
#include "core/print.h"
#include "core/text.h"
#include "server/game_module.h"

constexpr int SECTOR_DEPTH = 4;
// A full tree of depth 4 takes 1 + 2 + 4 + 8 + 16 = 31 nodes, so this leaves room. A greater depth
// needs this checked again, as SV_BuildSectorNode does not test it.
constexpr int MAX_SECTOR_NODES = 64;
constexpr int LEAF_AXIS = -1;
constexpr int MAX_TOUCHED_LEAVES = 128;
// Zero cannot end a list, because it is a valid entity number.
constexpr int16_t END_OF_LIST = -1;
static_assert(MAX_ENTITIES - 1 <= INT16_MAX, "the lists hold entity numbers in 16 bits");

struct worldSectorNode_t {
    int axis;
    float split;
    worldSectorNode_t* children[2];    // above the split, below it
    int16_t firstEntity = END_OF_LIST; // newest first
};

// The lists are chained through one small array of entity numbers, so that a walk stays in the nearest cache and only
// the boxes it tests come from the module's memory.
static struct {
    worldSectorNode_t nodes[MAX_SECTOR_NODES]; // the root comes first
    int used;
    // One slot for each entity is enough for all the lists, because an entity hangs in one node at
    // a time. A slot means something only while its entity is linked.
    int16_t nextInSector[MAX_ENTITIES];
} sectors;

static int16_t numberOf(const serverEntity_t& record)
{
    // The record must be an element of svMap.entities, since its number is its distance from the
    // start of that array.
    return static_cast<int16_t>(&record - svMap.entities);
}

static worldSectorNode_t* SV_BuildSectorNode(int depth, const bounds_t& bounds)
{
    // Nodes are handed out in order, so the first call after a reset gets nodes[0], where every
    // search starts.
    worldSectorNode_t& node = sectors.nodes[sectors.used++];
    if (depth == SECTOR_DEPTH) {
        node.axis = LEAF_AXIS;
        return &node;
    }

    const vec3f_t size = bounds.maxs - bounds.mins;
    // Splits the longer side, and y when they are equal: a map of 4096 by 2048 is first cut in x
    // into two squares, and each of those in y. Height is never split.
    node.axis = size.x > size.y ? 0 : 1;
    node.split = (bounds.mins[node.axis] + bounds.maxs[node.axis]) * 0.5f;

    bounds_t above = bounds, below = bounds;
    above.mins[node.axis] = below.maxs[node.axis] = node.split;
    node.children[0] = SV_BuildSectorNode(depth + 1, above);
    node.children[1] = SV_BuildSectorNode(depth + 1, below);
    return &node;
}

void SV_ResetWorldSectors()
{
    // Empties the lists but does not touch the sector pointers in the entity records, which must
    // therefore not outlive the old tree.
    sectors = {};
    SV_BuildSectorNode(0, CM_GetModelBounds(CM_InlineModel(0)));
}

void SV_ClearWorldSectors()
{
    sectors = {};
    // A zeroed node would pass for one split in x with null children. Marked as a leaf, the root
    // ends each search at once.
    sectors.nodes[0].axis = LEAF_AXIS;
}

void SV_PrintSectorCounts()
{
    for (int index = 0; index < MAX_SECTOR_NODES; index++) {
        int count = 0;
        for (int number = sectors.nodes[index].firstEntity; number != END_OF_LIST;
             number = sectors.nextInSector[number])
            count++;
        Com_Print("sector %i: %i entities\n", index, count);
    }
}

static void addToSector(serverEntity_t& record, const bounds_t& box)
{
    worldSectorNode_t* node = sectors.nodes;
    while (node->axis != LEAF_AXIS) {
        // A box that reaches or crosses the split stays in this node. With a split at 1024, one
        // from 1030 to 1090 goes above, while one from 1000 to 1050 stays.
        if (box.mins[node->axis] > node->split)
            node = node->children[0];
        else if (box.maxs[node->axis] < node->split)
            node = node->children[1];
        else
            break;
    }
    record.sector = node;
    // The entity becomes the head of the list, and the old head becomes its successor.
    sectors.nextInSector[numberOf(record)] = std::exchange(node->firstEntity, numberOf(record));
}

void SV_UnlinkEntity(sharedGameEntity_t& entity)
{
    serverEntity_t& record = SV_SvEntityForGentity(&entity);
    entity.link.linked = false;
    // Clearing the pointer here makes a second unlink return early instead of searching a list
    // that no longer holds the entity.
    worldSectorNode_t* const node = std::exchange(record.sector, nullptr);
    if (!node)
        return;

    const int16_t number = numberOf(record);
    // Walks the links themselves, either the node's head or a slot of nextInSector, so that the
    // first entity is taken out in the same way as a later one.
    for (int16_t* place = &node->firstEntity; *place != END_OF_LIST; place = &sectors.nextInSector[*place]) {
        if (*place == number) {
            *place = sectors.nextInSector[number];
            return;
        }
    }
    Com_Print("WARNING: SV_UnlinkEntity: not found in worldSector\n");
}

// What clients predict their collisions with.
static int32_t packedSolid(const entityLink_t& link)
{
    if (link.isBrushModel)
        return SOLID_INLINE_MODEL;
    if (!(link.contents & (CONTENTS_SOLID | CONTENTS_BODY)))
        return 0;

    // Each extent gets one byte, held between 1 and 255. A box from -15, -15, -24 to 15, 15, 32
    // packs 15, 24 and 32 + 32 = 64. The bias lets a top somewhat below the origin be told apart.
    // Only maxs.x stands for the width, so the client sees a square box centred on the origin.
    constexpr float HEIGHT_BIAS = 32;
    const auto toByte = [](float extent) { return extent >= 255 ? 255 : extent >= 1 ? static_cast<int>(extent) : 1; };
    return toByte(link.maxs.x) | toByte(-link.mins.z) << 8 | toByte(link.maxs.z + HEIGHT_BIAS) << 16;
}

// Traces stop just short of what they hit, so boxes that almost touch must count as touching.
static bounds_t absoluteBounds(const entityLink_t& link)
{
    const bounds_t own = {link.mins, link.maxs};
    // Only brush models turn with their angles; other entities keep an upright box, as they do in
    // SV_ClipToEntity.
    const bounds_t box = link.isBrushModel ? SV_TurnedBounds(own, link.currentAngles) : own;
    constexpr vec3f_t MARGIN = {1, 1, 1};
    return {link.currentOrigin + box.mins - MARGIN, link.currentOrigin + box.maxs + MARGIN};
}

bounds_t SV_TurnedBounds(const bounds_t& bounds, const vec3f_t& angles)
{
    if (angles == vec3f_t{})
        return bounds;
    const float radius = Bounds_Radius(bounds);
    // The cube lies around the origin of the bounds' coordinates, about which the model turns, and
    // not around the middle of the box.
    return {{-radius, -radius, -radius}, {radius, radius, radius}};
}

static void recordAreas(serverEntity_t& record, std::span<const int> leaves, const sharedGameEntity_t& entity)
{
    for (const int leaf : leaves) {
        const int area = CM_LeafArea(leaf);
        if (area == NO_AREA)
            continue;
        // The first area found goes to area and a different one to area2. A third replaces area2:
        // leaves in areas 1, 2 and 3 leave 1 and 3 recorded, with a notice only while the map
        // loads.
        if (record.area == NO_AREA || record.area == area) {
            record.area = area;
            continue;
        }
        if (record.area2 != NO_AREA && record.area2 != area && svMap.state == SVST_LOADING) {
            const vec3f_t& corner = entity.link.absMin;
            Com_DevPrint("Object %i touching 3 areas at %f %f %f\n", entity.state.entityNumber, corner.x, corner.y,
                         corner.z);
        }
        record.area2 = area;
    }
}

static void recordClusters(serverEntity_t& record, std::span<const int> leaves, int lastLeaf)
{
    for (const int leaf : leaves) {
        // Reached only when leaves remain after the array has filled, so lastCluster stays 0 if
        // all were looked at. The visibility test takes that 0 to mean that nothing was left out.
        if (record.clusterCount == MAX_ENTITY_CLUSTERS) {
            record.lastCluster = CM_LeafCluster(lastLeaf);
            return;
        }
        if (const int cluster = CM_LeafCluster(leaf); cluster != -1)
            record.clusters[record.clusterCount++] = cluster;
    }
}

void SV_LinkEntityIntoWorld(sharedGameEntity_t& entity)
{
    SV_CorrectEntityNumber(entity);
    serverEntity_t& record = SV_SvEntityForGentity(&entity);
    // An entity that moves is linked again without being unlinked first. It must leave its old
    // list before its single slot in nextInSector is used for the new one.
    if (record.sector)
        SV_UnlinkEntity(entity);

    entityLink_t& link = entity.link;
    const bounds_t box = absoluteBounds(link);
    entity.state.solid = packedSolid(link);
    link.absMin = box.mins;
    link.absMax = box.maxs;
    // recordAreas and recordClusters add to what they find, so the results of an earlier link must
    // go first.
    record.area = record.area2 = NO_AREA;
    record.clusterCount = record.lastCluster = 0;

    int leafList[MAX_TOUCHED_LEAVES];
    const touchedLeaves_t touched = CM_LeavesTouchedByBox(box, leafList);
    // By now the bounds and the packed solid are already up to date, though the entity stays out
    // of the tree.
    if (touched.count == 0)
        return;

    const std::span leaves(leafList, static_cast<size_t>(touched.count));
    recordAreas(record, leaves, entity);
    recordClusters(record, leaves, touched.lastLeaf);
    addToSector(record, box);
    link.linkCount = Math_WrapAdd(link.linkCount, 1);
    link.linked = true;
}

void SV_SetBrushModel(sharedGameEntity_t& entity, const char* name)
{
    if (!name)
        Com_RaiseError(ERRLVL_DROP, "SV_SetBrushModel: NULL");
    if (name[0] != '*')
        Com_RaiseError(ERRLVL_DROP, "SV_SetBrushModel: %s isn't a brush model", name);

    // "*3" gives 3, the index from which traces later find the same model again.
    entity.state.modelindex = VK_atoi(name + 1);
    const bounds_t bounds = CM_GetModelBounds(CM_InlineModel(entity.state.modelindex));
    entity.link.mins = bounds.mins;
    entity.link.maxs = bounds.maxs;
    entity.link.isBrushModel = true;
    // Lets the entity pass the contents check in SV_ClipToEntity, so that the trace through the
    // model itself decides what is hit.
    entity.link.contents = CONTENTS_ANY;
    SV_LinkEntityIntoWorld(entity);
}

void SV_SetEntityPortalState(const sharedGameEntity_t& entity, bool open)
{
    const serverEntity_t& record = SV_SvEntityForGentity(&entity);
    // The areas come from the last link, so the entity must have been linked where it stands. One
    // that touches a single area has no portal to change.
    if (record.area2 != NO_AREA)
        CM_AdjustAreaPortalState(record.area, record.area2, open);
}

namespace {

struct areaQuery_t {
    bounds_t box;
    std::span<int32_t> list;
    size_t count;
};

} // namespace

// False when the list is full.
static bool collectEntities(const worldSectorNode_t& node, areaQuery_t& query)
{
    for (int number = node.firstEntity; number != END_OF_LIST; number = sectors.nextInSector[number]) {
        const sharedGameEntity_t* entity = SV_GameEntityForNum(number);
        if (!entity || !Bounds_Overlap({entity->link.absMin, entity->link.absMax}, query.box))
            continue;
        // Tested only when another entity matches, so a list that is filled exactly is not
        // reported as too short.
        if (query.count == query.list.size())
            return false;
        query.list[query.count++] = number;
    }

    if (node.axis == LEAF_AXIS)
        return true;
    // Entities above the split begin strictly beyond it, so a box that only reaches the split
    // cannot touch them. The same holds below.
    if (query.box.maxs[node.axis] > node.split && !collectEntities(*node.children[0], query))
        return false;
    return !(query.box.mins[node.axis] < node.split) || collectEntities(*node.children[1], query);
}

int SV_AreaEntities(const bounds_t& box, std::span<int32_t> list)
{
    areaQuery_t query = {box, list};
    // The entities found before the list filled up are still returned. They come in the order of
    // the tree, not of their numbers.
    if (!collectEntities(sectors.nodes[0], query))
        Com_Print("SV_AreaEntities: MAXCOUNT\n");
    return static_cast<int>(query.count);
}
