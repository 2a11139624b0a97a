#include "server/visibility.h"

#include "collision/collision.h"
#include "core/error.h"
#include "core/print.h"
#include "server/game_module.h"

#include <bitset>

namespace {

struct snapshotBuild_t {
    sentSnapshot_t& snapshot;
    int clientNum;
    int entityLimit;
    std::bitset<MAX_ENTITIES> added;
};

struct viewpoint_t {
    vec3f_t origin;
    int area;
    std::span<const uint8_t> visibleClusters;
};

} // namespace

static bool flagsAdmitClient(const entityLink_t& link, int clientNum)
{
    constexpr int MASK_BITS = 32;
    const int32_t flags = link.serverFlags;
    if (flags & SVF_HIDDEN)
        return false;
    if ((flags & SVF_ONLYCLIENT) && link.singleClient != clientNum)
        return false;
    if ((flags & SVF_EXCEPTCLIENT) && link.singleClient == clientNum)
        return false;
    return !(flags & SVF_CLIENTMASK) || (clientNum < MASK_BITS && (link.singleClient >> clientNum & 1));
}

static bool touchesVisibleCluster(const serverEntity_t& record, std::span<const uint8_t> visible)
{
    for (int index = 0; index < record.clusterCount; index++) {
        if (CM_RowHasCluster(visible, record.clusters[index]))
            return true;
    }
    if (record.lastCluster == 0)
        return false;

    // Of the clusters that were not recorded only the last is known; those in between stand in for them.
    const int last = std::min(record.lastCluster, static_cast<int>(visible.size()) * 8);
    for (int cluster = record.clusters[MAX_ENTITY_CLUSTERS - 1]; cluster <= last; cluster++) {
        if (CM_RowHasCluster(visible, cluster))
            return true;
    }
    return false;
}

// A door lies in two areas, and is seen from either.
static bool isInView(const serverEntity_t& record, const viewpoint_t& view)
{
    return touchesVisibleCluster(record, view.visibleClusters) &&
           (CM_AreasLinked(view.area, record.area) || CM_AreasLinked(view.area, record.area2));
}

// A portal's generic1 is how near one must be to look through it, or 0 for any distance.
static bool isPortalInRange(const netEntityState_t& portal, const vec3f_t& viewer)
{
    const auto range = static_cast<float>(portal.generic1);
    return portal.generic1 == 0 || Vec3_LengthSquared(portal.origin - viewer) <= range * range;
}

static void SV_AddVisibleEntities(const vec3f_t& point, snapshotBuild_t& build)
{
    const int leaf = CM_LeafForPoint(point);
    const viewpoint_t view = {point, CM_LeafArea(leaf), CM_ClusterVisRow(CM_LeafCluster(leaf))};
    build.snapshot.areaBytes = CM_FillAreaMask(build.snapshot.areaBits, view.area);

    for (int number = 0; number < build.entityLimit; number++) {
        sharedGameEntity_t& entity = *SV_GameEntityForNum(number);
        const entityLink_t& link = entity.link;
        if (!link.linked)
            continue;
        if (entity.state.entityNumber != number) {
            Com_DevPrint("FIXING ENT->S.NUMBER!!!\n");
            entity.state.entityNumber = number;
        }

        const bool everywhere = link.serverFlags & SVF_EVERYWHERE;
        if (!(everywhere || isInView(svMap.entities[number], view)) || !flagsAdmitClient(link, build.clientNum) ||
            build.added[static_cast<size_t>(number)])
            continue;

        build.added[static_cast<size_t>(number)] = true;
        if (!everywhere && (link.serverFlags & SVF_PORTALVIEW) && isPortalInRange(entity.state, view.origin))
            SV_AddVisibleEntities(entity.state.origin2, build);
    }
}

static void storeEntities(const snapshotBuild_t& build)
{
    // The frame restarts the server before the index comes near its limit, but clients that fail the pack check and
    // reconnect at once can have many snapshots built between two frames. Theirs then stay empty until the restart.
    build.snapshot.firstEntity = svs.nextSnapshotEntities;
    if (svs.nextSnapshotEntities >= SNAPSHOT_INDEX_LIMIT - MAX_ENTITIES)
        return;
    for (int number = 0; number < build.entityLimit; number++) {
        if (build.added[static_cast<size_t>(number)])
            SV_SnapshotEntity(svs.nextSnapshotEntities++) = SV_GameEntityForNum(number)->state;
    }
    build.snapshot.entityCount = svs.nextSnapshotEntities - build.snapshot.firstEntity;
}

void SV_BuildSnapshot(serverClient_t& client)
{
    sentSnapshot_t& snapshot = client.currentSnapshot();
    std::ranges::fill(snapshot.areaBits, 0);
    snapshot.entityCount = 0;
    if (!client.gameEntity || client.state == CS_ZOMBIE)
        return;

    const netPlayerState_t& player = snapshot.playerState = *SV_GameClientForNum(SV_SlotOf(client));
    if (player.clientNum < 0 || player.clientNum >= MAX_ENTITIES)
        Com_RaiseError(ERRLVL_DROP, "SV_SvEntityForGentity: bad gEnt");

    // The number ENTITYNUM_NONE ends the list on the wire. A client makes its own entity from the player state, so
    // that one counts as added while the others are looked for.
    snapshotBuild_t build = {snapshot, player.clientNum, std::min(svMap.gameEntityCount, ENTITYNUM_NONE)};
    build.added[static_cast<size_t>(player.clientNum)] = true;
    SV_AddVisibleEntities(player.origin + vec3f_t{0, 0, static_cast<float>(player.viewheight)}, build);
    build.added[static_cast<size_t>(player.clientNum)] = false;

    for (uint8_t& bits : snapshot.areaBits)
        bits ^= 0xFF;
    storeEntities(build);
}
