// Links over the rim of a floor into whatever lies straight below, neighbour or not.
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"

// Whether the floor ends at this edge, going by the area on the other side of the face that stands on it.
static bool floorEndsAt(int edge, int side, int area)
{
    // Both flags are needed for the floor to go on; a face with only one of them counts as its
    // end.
    constexpr int FLOOR = FACEFL_SOLID | FACEFL_GROUND;
    const int beyond = AAS_Face(side).areaBeyond(area);
    if (!AAS_AreaIsGrounded(beyond))
        return true;
    for (const int face : AAS_AreaFaces(beyond)) {
        // The face between the areas holds the edge too and must be skipped. The first other face
        // with the edge decides, and if there is none the floor is not taken to end.
        if (std::abs(face) != std::abs(side) && AAS_FaceHasEdge(face, edge))
            return (AAS_Face(face).faceFlags & FLOOR) != FLOOR;
    }
    return false;
}

// Lowers a crouching box from 8 outside the rim. The landing must be a different area that is not
// linked yet, so when several edges drop into the same one, the first to succeed supplies the
// link.
static void dropFromEdge(int area, int floor, int edge)
{
    constexpr float OVERHANG = 8;
    constexpr float MAX_DEPTH = 1000;
    const vec3f_t outward =
        Vec3_Normalized(Vec3_Cross(AAS_PlaneOfFace(floor).normal, AAS_EdgeEnd(edge) - AAS_EdgeStart(edge)));
    const vec3f_t top = AAS_EdgeMidpoint(edge) + outward * OVERHANG;
    const vec3f_t bottom = AAS_Raised(top, -MAX_DEPTH);
    const aas_traceresult_t fall = AAS_TracePlayer(top, bottom, PRES_CROUCH);
    if (fall.startSolid)
        return;

    const int landing = AAS_PointAreaNum(fall.endPos);
    const float height = std::abs(top.z - fall.endPos.z);
    // The portal test covers the first ten areas of the full 1000 units below the rim, even those
    // under the landing. A maximum fall height of 0 means no limit.
    if (landing == area || AAS_PendingLinkExists(area, landing) || !AAS_AreaSupportsPlayer(landing) ||
        AAS_AreaHurts(landing) || aas_crossedareas_t<10>(top, bottom).includesPortal() ||
        (aasphysics.rs_maxfallheight != 0 && height > aasphysics.rs_maxfallheight))
        return;

    aas_reachlink_t link = {landing, 0, edge, top, fall.endPos, TT_WALKOFFLEDGE, AAS_DropTime(height)};
    // Liquid or a jump pad at the bottom spares the cost of the fall.
    if (!AAS_AreaBreaksFall(landing))
        AAS_AddFallDamage(link);
    AAS_AddPendingLink(area, link);
}

void AAS_FindLedgeDropLinks(int area)
{
    if (!AAS_AreaIsGrounded(area) || AAS_AreaIsLiquid(area))
        return;
    for (const int floor : AAS_FacesWith(area, FACEFL_GROUND)) {
        for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
            // Looks for a face of this area that rises from the edge without being ground itself,
            // and beyond which the floor stops.
            const auto isOpenRim = [&](int side) {
                return !(AAS_Face(side).faceFlags & FACEFL_GROUND) && AAS_FaceHasEdge(side, edge) &&
                       floorEndsAt(edge, side, area);
            };
            if (std::ranges::any_of(AAS_AreaFaces(area), isOpenRim))
                dropFromEdge(area, floor, edge);
        }
    }
}
