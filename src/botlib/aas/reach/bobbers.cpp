// Links over a mover that swings along one axis: from every area beside one end of its travel to every area beside
// the other. A link keeps the spawn flags and the model's number in the halves of faceNum, and in those of edgeNum the
// coordinates on that axis where the ride begins and ends.
#include "botlib/aas/debug_lines.h"
#include "botlib/aas/map.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "botlib/log.h"
#include "core/numeric.h"

constexpr char CLASS_NAME[] = "func_bobbing";
constexpr int SWINGS_ALONG_X = 1;
constexpr int SWINGS_ALONG_Y = 2;

namespace {

// Where a rider's origin can be while the mover is at one end of its travel.
struct deck_t {
    // The origin of a player standing on the mover's middle, not a point on the mover itself.
    vec3f_t middle;
    // In order around the box, so that each corner and the next one, with the last followed by the
    // first, bound one side.
    std::array<vec3f_t, 4> corners;
    aas_plane_t plane;
    // Kept as a whole number because it is stored in half of a link's edgeNum.
    int32_t coordinate; // of the mover's center, on its axis
};

// Frees the whole chain and not just its head. The next pointer is read before the record that
// holds it is given back.
struct chainFreer_t {
    void operator()(aas_pendinglink_t* chain) const
    {
        while (chain)
            AAS_PendingLinkFree(std::exchange(chain, chain->next));
    }
};

// Steps between an area and a deck, the last area first.
using candidates_t = std::unique_ptr<aas_pendinglink_t, chainFreer_t>;

} // namespace

// The level is the mover's top plus the distance from a standing player's feet to its origin. If
// the box's mins.z is -24 and the top lies 8 above the center, the deck lies 32 above the center.
static deck_t deckAt(const vec3f_t& center, const bounds_t& aboutCenter, int axis)
{
    const auto& [mins, maxs] = aboutCenter;
    const vec3f_t middle = AAS_Raised(center, maxs.z - PRESENCE_BOX_NORMAL.mins.z);
    const auto corner = [&](float x, float y) { return middle + vec3f_t{x, y, 0}; };
    return {middle,
            {corner(maxs.x, maxs.y), corner(maxs.x, mins.y), corner(mins.x, mins.y), corner(mins.x, maxs.y)},
            {AAS_UP, middle.z},
            Math_FloatToInt(center[axis])};
}

// Returns the nearest of the area's floors, or 0.
static int nearestFloor(int area, const deck_t& deck, aas_edgegap_t& gap)
{
    // The gap is carried from floor to floor, so a later floor has to beat the best one so far.
    // Widening a gap leaves its distance unchanged, and then the earlier floor stays.
    int nearest = 0;
    for (const int floor : AAS_FacesWith(area, FACEFL_GROUND)) {
        const float before = gap.distance;
        for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
            for (size_t i = 0; i < deck.corners.size(); i++)
                AAS_EdgeGapPoints(AAS_FloorEdge(floor, edge),
                                  {deck.corners[i], deck.corners[(i + 1) % deck.corners.size()], deck.plane}, gap);
        }
        if (gap.distance < before)
            nearest = floor;
    }
    return nearest;
}

// Height is checked in the direction of travel: from a start at 100, the end may lie between -28
// and 132. Up to 32 units across count as a plain step. Anything longer needs a speed at which the
// jump arrives, though the speed itself is not used here.
static bool canStep(const vec3f_t& start, const vec3f_t& end)
{
    constexpr float MAX_RISE = 32, MAX_DROP = 128, STRIDE = 32;
    const float run = AAS_LevelDistance(start, end);
    float speed;
    return run <= 2 * AAS_JumpReachDistance(aasphysics.phys_jumpvel) && end.z - MAX_RISE <= start.z &&
           end.z >= start.z - MAX_DROP && (run <= STRIDE || AAS_JumpHorizontalSpeed(0, start, end, speed));
}

static std::optional<aas_reachlink_t> stepBetween(int area, const deck_t& deck, bool towardDeck)
{
    constexpr float MAX_GAP = 192, MAX_RISE_OVER_GAP = 16;
    aas_edgegap_t gap;
    const int floor = nearestFloor(area, deck, gap);
    // An area without ground faces leaves the distance at its initial 999999 and ends here, before
    // floor 0 could be taken for a face.
    if (gap.distance > MAX_GAP)
        return std::nullopt;
    // The area is the one on the ground in both directions: linkRide reads it as the origin of a
    // boarding step and as the destination of a leaving one.
    aas_reachlink_t step = {.areaNum = area, .start = gap.start(), .end = gap.end()};
    // The gap is measured from floor to deck. Leaving runs the other way, and the swap must come
    // before canStep, whose limits for rising and dropping differ.
    if (!towardDeck)
        std::swap(step.start, step.end);
    if (!canStep(step.start, step.end))
        return std::nullopt;
    step.start.z += 1;
    step.end.z += 1;

    // The deck's end of the gap is projected onto the floor's plane. If it falls within the face,
    // the deck hangs over this floor and the limits of canStep are enough. Otherwise there is a
    // gap to cross, and a rise of more than 16 is refused: 20 up is accepted over the floor but
    // not beside it.
    const vec3f_t belowDeck = AAS_PointOnFloor(AAS_PlaneOfFace(floor), gap.end().x, gap.end().y);
    if (!AAS_PointInsideFaceNum(floor, belowDeck, 0.1f) && step.end.z - MAX_RISE_OVER_GAP > step.start.z)
        return std::nullopt;
    return step;
}

static candidates_t AAS_MoverFaceCandidates(const deck_t& deck, bool towardDeck)
{
    candidates_t chain;
    for (int area = 1; area < aasworld.numAreas(); area++) {
        const std::optional<aas_reachlink_t> step = stepBetween(area, deck, towardDeck);
        if (!step)
            continue;
        aas_pendinglink_t* const record = AAS_PendingLinkAlloc();
        // Without a free record the search ends, and the steps found so far are still used.
        if (!record)
            break;
        *record = {*step, chain.release()};
        // The release above has already emptied the chain, so this frees nothing. The new record
        // becomes the head and owns the older ones through its next pointer.
        chain.reset(record);
        AAS_ShowLastingLine(step->start, step->end, towardDeck ? 1 : 2);
    }
    return chain;
}

// Away from the deck, by 16 units or as far as the next area.
static bool backAway(vec3f_t& start, const deck_t& deck)
{
    // Level and outward from the deck's middle, so the link starts clear of the moving box.
    const vec3f_t away = AAS_LevelDirection(deck.middle, start);
    const vec3f_t farthest = AAS_Raised(start + away * 16, 1);
    const aas_crossedareas_t<10> crossed(AAS_Raised(start + away, 1), farthest);
    // When the line enters a second area, the start goes no further than that border. With no area
    // on the line, the start is left alone and the caller drops the pair.
    if (crossed.count > 0)
        start = crossed.count > 1 ? crossed.entryPoints[1] : farthest;
    return crossed.count > 0;
}

// Both values must fit in 16 bits, as higher bits are lost. The mask keeps the sign bits of a
// negative low value out of the high half: -100 and 50 give 0xFF9C0032.
static int32_t packHalves(int32_t high, int32_t low)
{
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | (static_cast<uint32_t>(low) & 0xFFFF));
}

// Joins every way on with every way off. The ride comes in with the fields that all its links
// share, and each pair fills in its area, start and end. Both chains are freed on return, on the
// early one too.
static void linkRide(const deck_t& from, const deck_t& to, aas_reachlink_t ride)
{
    ride.edgeNum = packHalves(from.coordinate, to.coordinate);
    const candidates_t boarding = AAS_MoverFaceCandidates(from, true);
    const candidates_t leaving = AAS_MoverFaceCandidates(to, false);
    for (aas_pendinglink_t* on = boarding.get(); on; on = on->next) {
        for (const aas_pendinglink_t* off = leaving.get(); off; off = off->next) {
            BotLog_Print("funcbob reach from area %d to %d\n", on->link.areaNum, off->link.areaNum);
            // The start stays moved, so it lies further back for each exit.
            if (!backAway(on->link.start, from) || !AAS_PointAreaNum(on->link.start) ||
                !AAS_PointAreaNum(off->link.end))
                continue;
            ride.areaNum = off->link.areaNum;
            ride.start = on->link.start;
            ride.end = off->link.end;
            // When a link can't be added, the remaining pairs of this ride are given up as well.
            if (!AAS_AddPendingLink(on->link.areaNum, ride))
                return;
        }
    }
}

static void linkBobber(int entity, int model)
{
    const bounds_t shape = AAS_ModelBounds(model, {});
    const bounds_t box = {shape.mins + AAS_MapEntityOrigin(entity), shape.maxs + AAS_MapEntityOrigin(entity)};
    // The place where the map puts the mover is the middle of its swing. With a center at 100 and
    // a height of 32, the ends are 68 and 132.
    const vec3f_t center = (box.mins + box.maxs) * 0.5f;
    const int32_t flags = AAS_BspEntityInt(entity, "spawnflags").value_or(0);
    // X wins when both flags are set, and with neither the mover goes up and down.
    const int axis = flags & SWINGS_ALONG_X ? 0 : flags & SWINGS_ALONG_Y ? 1 : 2;
    const float swing = AAS_MapEntityNumber(entity, "height", 32);
    vec3f_t low = center, high = center;
    low[axis] -= swing;
    high[axis] += swing;
    BotLog_Print("funcbob model %d, start = {%1.1f, %1.1f, %1.1f} end = {%1.1f, %1.1f, %1.1f}\n", model, low.x, low.y,
                 low.z, high.x, high.y, high.z);

    // Relative to the center, so the same box can be set down at either end of the travel.
    const bounds_t aboutCenter = {box.mins - center, box.maxs - center};
    const deck_t lowDeck = deckAt(low, aboutCenter, axis);
    const deck_t highDeck = deckAt(high, aboutCenter, axis);
    // Both ends must have room for a rider's origin inside an area, or the mover gets no links at
    // all.
    if (!AAS_PointAreaNum(lowDeck.middle) || !AAS_PointAreaNum(highDeck.middle))
        return;
    const aas_reachlink_t ride = {.faceNum = packHalves(flags, model),
                                  .travelType = TT_FUNCBOB | AAS_EntityTeamTravelBits(entity),
                                  .travelTime = AAS_LinkTime(aasphysics.rs_funcbob)};
    linkRide(lowDeck, highDeck, ride);
    // Nobody needs a ride down.
    if (axis != 2)
        linkRide(highDeck, lowDeck, ride);
}

void AAS_FindBobbingLinks()
{
    for (const int entity : AAS_EntitiesOfClass(CLASS_NAME)) {
        if (const int model = AAS_MoverModel(entity, CLASS_NAME))
            linkBobber(entity, model);
    }
}
