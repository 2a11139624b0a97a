// Links on ladders: from one stretch to the next, off the top, and from the foot of one that ends in the air.
#include "botlib/aas/measures.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"

#include <optional>

// A flat cost, whatever the height climbed or the direction.
constexpr uint16_t LADDER_TIME = 10;

namespace {

// A ladder face of each area and the edge between them, all signed as the first area has them.
struct ladderJoint_t {
    int face, otherFace, edge;
};

} // namespace

// For a unit normal this allows a lean of about 6 degrees.
static bool isUpright(const vec3f_t& normal)
{
    return std::abs(normal.z) < 0.1f;
}

// A later one wins only when both of its faces are larger.
static std::optional<ladderJoint_t> largestJoint(int from, int to)
{
    std::optional<ladderJoint_t> best;
    // With faces of 100 and 50 held, a pair of 200 and 40 does not replace them, because its
    // second face is smaller.
    const auto isLarger = [](int face, int than) {
        return AAS_PolygonFaceArea(AAS_Face(face)) > AAS_PolygonFaceArea(AAS_Face(than));
    };
    for (const int face : AAS_FacesWith(from, FACEFL_LADDER)) {
        const std::span<const int32_t> edges = AAS_FaceEdges(AAS_Face(face));
        for (const int otherFace : AAS_FacesWith(to, FACEFL_LADDER)) {
            // Neighbouring faces may run along their common edge in opposite directions, so it is
            // matched with either sign. The first match stands for the pair.
            const auto shared = std::ranges::find_if(edges, [&](int edge) { return AAS_FaceHasEdge(otherFace, edge); });
            if (shared != edges.end() &&
                (!best || (isLarger(face, best->face) && isLarger(otherFace, best->otherFace))))
                best = {face, otherFace, *shared};
        }
    }
    return best;
}

// The way back starts in the area that the first link leads to. It is not tried when the first add
// fails, and a first link already made stays when the second fails.
static bool addBothWays(int from, const aas_reachlink_t& there, const aas_reachlink_t& back)
{
    return AAS_AddPendingLink(from, there) && AAS_AddPendingLink(there.areaNum, back);
}

static bool hasUprightLadder(int area)
{
    return std::ranges::any_of(AAS_FacesWith(area, FACEFL_LADDER),
                               [](int face) { return isUpright(AAS_PlaneOfFace(face).normal); });
}

// Drops a standing player from just off the ladder's lowest edge, at most 100 below it, to find
// the area underneath. One climbs down by the ladder and gets back on with a jump, so the drop
// must be less than a jump's height.
static bool linkLadderFoot(int from, int face)
{
    const auto height = [](int edge) { return AAS_EdgeMidpoint(edge).z; };
    const int lowEdge = std::abs(std::ranges::min(AAS_FaceEdges(AAS_Face(face)), {}, height));
    const vec3f_t lowest = AAS_EdgeMidpoint(lowEdge);
    const vec3f_t offWall = AAS_PlaneOfFace(face).normal * 5;
    const vec3f_t start = AAS_Raised(lowest + offWall, 5);
    const vec3f_t foot = AAS_Raised(AAS_TracePlayer(start, AAS_Raised(lowest + offWall, -100), PRES_NORMAL).endPos, 1);
    const int below = AAS_PointAreaNum(foot);
    // Also refused when the area below has an upright ladder of its own or when either direction
    // is linked already.
    if (hasUprightLadder(below) || below == from || AAS_PendingLinkExists(from, below) ||
        AAS_PendingLinkExists(below, from) || !(start.z - foot.z < AAS_JumpApexHeight(aasphysics.phys_jumpvel)))
        return false;
    return addBothWays(from, {below, face, lowEdge, lowest, foot, TT_LADDER, LADDER_TIME},
                       {from, face, lowEdge, foot, AAS_Raised(lowest - offWall, 10), TT_JUMP, LADDER_TIME});
}

// Tries three cases in order: the ladder goes on, it ends at a floor, or it hangs in the air. In
// the last case the links join the first area to whatever lies below, not to the second area.
bool AAS_FindLadderLinks(int from, int to)
{
    if (!AAS_AreaIsLadder(from) || !AAS_AreaIsLadder(to))
        return false;
    const std::optional<ladderJoint_t> joint = largestJoint(from, to);
    if (!joint || !isUpright(AAS_InwardNormal(joint->face)))
        return false;

    const auto [face, otherFace, signedEdge] = *joint;
    const int edge = std::abs(signedEdge);
    const vec3f_t& normal = AAS_InwardNormal(face);
    const vec3f_t& otherNormal = AAS_InwardNormal(otherFace);
    // The signed edge matters here: its direction decides which way the cross product points. The
    // other sign would swap the points before and after the edge. The midpoint is the same either
    // way, so the unsigned number serves there.
    const vec3f_t rung = AAS_EdgeEnd(signedEdge) - AAS_EdgeStart(signedEdge);
    const vec3f_t onward = Vec3_Normalized(Vec3_Cross(normal, rung)) * 32;
    const vec3f_t before = AAS_EdgeMidpoint(edge) - onward;
    const vec3f_t after = AAS_EdgeMidpoint(edge) + onward;

    // Both stretches must be upright and face the same way within about 45 degrees, and the ends
    // of the shared edge may differ by less than 0.7 in height.
    if (isUpright(otherNormal) && Vec3_Dot(normal, otherNormal) > 0.7f && std::abs(rung.z) < 0.7f) {
        return addBothWays(from, {to, face, edge, before, after - normal * 3, TT_LADDER, LADDER_TIME},
                           {from, otherFace, edge, after, before - normal * 3, TT_LADDER, LADDER_TIME});
    }
    // The neighbour's ladder face is also ground, so this is the top: the climb ends 16 higher and
    // 15 past the ladder's plane, and the way back is a walk off the edge.
    if (AAS_Face(otherFace).faceFlags & FACEFL_GROUND) {
        return addBothWays(from, {to, face, edge, before, AAS_Raised(after, 16) - normal * 15, TT_LADDER, LADDER_TIME},
                           {from, otherFace, edge, after, before, TT_WALKOFFLEDGE, LADDER_TIME});
    }
    return linkLadderFoot(from, face);
}
