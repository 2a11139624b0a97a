// Which areas are joined by open portals. The groups are flooded anew whenever a portal opens or closes.
#include "collision/map.h"
#include "core/common.h"
#include "core/error.h"

static int areaCount()
{
    return static_cast<int>(cm.areas.size());
}

// The square table is stored row by row: with 4 areas, from 1 to 2 is entry 6. It holds a count,
// so two areas stay joined until every portal opened between them is closed.
static int32_t& openPortals(int from, int to)
{
    return cm.areaPortals[from * areaCount() + to];
}

// Portals always count in both directions, so an area that this flood has reached is in this group already.
static void FloodArea_r(int area, int32_t group)
{
    cm.areas[area] = {group, cm.floodValid};
    for (int other = 0; other < areaCount(); other++) {
        if (openPortals(area, other) > 0 && cm.areas[other].floodValid != cm.floodValid)
            FloodArea_r(other, group);
    }
}

void CM_RefloodAreas()
{
    // A new stamp makes all earlier marks stale, so nothing has to be cleared before the flood.
    cm.floodValid++;
    int32_t group = 0;
    for (int area = 0; area < areaCount(); area++) {
        if (cm.areas[area].floodValid != cm.floodValid)
            FloodArea_r(area, ++group);
    }
}

void CM_AdjustAreaPortalState(int area1, int area2, bool open)
{
    if (area1 < 0 || area2 < 0)
        return;
    if (area1 >= areaCount() || area2 >= areaCount())
        Com_RaiseError(ERRLVL_DROP, "CM_ChangeAreaPortalState: bad area number");
    // Tested before either entry changes, so the two directions stay equal.
    if (!open && openPortals(area1, area2) == 0)
        Com_RaiseError(ERRLVL_DROP, "CM_AdjustAreaPortalState: negative reference count");

    const int32_t change = open ? 1 : -1;
    openPortals(area1, area2) += change;
    openPortals(area2, area1) += change;
    CM_RefloodAreas();
}

bool CM_AreasLinked(int area1, int area2)
{
    if (Cvar_IsOn(cm_noAreas))
        return true;
    // A negative area is linked to nothing, not even to itself.
    if (area1 < 0 || area2 < 0)
        return false;
    if (area1 >= areaCount() || area2 >= areaCount())
        Com_RaiseError(ERRLVL_DROP, "area >= cm.numAreas");
    return cm.areas[area1].floodNum == cm.areas[area2].floodNum;
}

int CM_FillAreaMask(std::span<uint8_t> mask, int area)
{
    // Rounded up to whole bytes, so 10 areas take 2, and then limited to what the mask can hold.
    const int bytes = std::min({(areaCount() + 7) / 8, MAX_AREA_MASK_BYTES, static_cast<int>(mask.size())});
    if (Cvar_IsOn(cm_noAreas) || area < 0 || area >= areaCount()) {
        std::fill_n(mask.begin(), bytes, 0xFF);
        return bytes;
    }
    const int32_t group = cm.areas[area].floodNum;
    for (int other = 0; other < std::min(areaCount(), bytes * 8); other++) {
        // Bits are only added, so masks for several areas can be gathered in one buffer. The
        // caller has to clear it before the first.
        if (cm.areas[other].floodNum == group)
            mask[other / 8] |= static_cast<uint8_t>(1 << other % 8);
    }
    return bytes;
}
