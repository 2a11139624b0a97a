// What several finders need: tests on areas and faces, traces, and the costs that they put on links.
#pragma once

#include "botlib/aas/area_properties.h"
#include "botlib/aas/directions.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/reach/pending_links.h"

#include <ranges>

// Areas whose boxes lie further apart than this cannot be neighbours.
constexpr float AAS_NEIGHBOUR_MARGIN = 10;

// A flight that has not ended after so many frames is given up.
constexpr int AAS_MAX_FLIGHT_FRAMES = 30;

// On the first two axes, or on all three.
inline bool AAS_AreasWithin(int first, int second, float distance, int axes = 2)
{
    const aas_area_t& a = aasworld.areas[first];
    const aas_area_t& b = aasworld.areas[second];
    for (int axis = 0; axis < axes; axis++) {
        if (a.mins[axis] > b.maxs[axis] + distance || a.maxs[axis] < b.mins[axis] - distance)
            return false;
    }
    return true;
}

// The signed numbers of the area's faces that have the flag.
inline auto AAS_FacesWith(int area, int flag)
{
    return AAS_AreaFaces(area) |
           std::views::filter([flag](int face) { return (AAS_Face(face).faceFlags & flag) != 0; });
}

// As stored, whichever the sign.
inline const aas_plane_t& AAS_PlaneOfFace(int signedFace)
{
    return aasworld.planes[AAS_Face(signedFace).plane];
}

// Points into the area that lists the face with this sign.
inline const vec3f_t& AAS_InwardNormal(int signedFace)
{
    return aasworld.planes[AAS_Face(signedFace).plane ^ (signedFace < 0)].normal;
}

// Whether a list of signed numbers holds this one with either sign.
inline bool AAS_ListsEitherWay(std::span<const int32_t> numbers, int number)
{
    return std::ranges::any_of(numbers, [=](int listed) { return listed == number || listed == -number; });
}

inline bool AAS_FaceHasEdge(int signedFace, int signedEdge)
{
    return AAS_ListsEitherWay(AAS_FaceEdges(AAS_Face(signedFace)), signedEdge);
}

inline vec3f_t AAS_EdgeMidpoint(int signedEdge)
{
    return (AAS_EdgeStart(signedEdge) + AAS_EdgeEnd(signedEdge)) * 0.5f;
}

// Through the areas alone: links are computed as if the map held no entities.
inline aas_traceresult_t AAS_TracePlayer(const vec3f_t& start, const vec3f_t& end, int presenceType)
{
    return AAS_TraceBoundingBox(start, end, presenceType, AAS_NO_ENTITIES);
}

// The first areas that a segment crosses.
template <int MAX_AREAS>
struct aas_crossedareas_t {
    int32_t areas[MAX_AREAS];
    vec3f_t entryPoints[MAX_AREAS];
    int count;

    aas_crossedareas_t(const vec3f_t& start, const vec3f_t& end) : count(AAS_TraceAreas(start, end, areas, entryPoints))
    {
    }

    bool includes(int area) const { return std::find(areas, areas + count, area) != areas + count; }

    // A link must not pass through a portal, or it would join the clusters on its two sides.
    bool includesPortal() const { return std::any_of(areas, areas + count, AAS_AreaIsClusterPortal); }
};

// Truncated, and held within what a link can store.
inline uint16_t AAS_LinkTime(float time)
{
    return time > 0 ? static_cast<uint16_t>(std::min<float>(time, UINT16_MAX)) : 0;
}

inline void AAS_AddLinkTime(aas_reachlink_t& link, float time)
{
    link.travelTime = AAS_LinkTime(link.travelTime + time);
}

inline uint16_t AAS_DropTime(float height)
{
    return AAS_LinkTime(aasphysics.rs_startwalkoffledge + std::abs(height) * 50 / aasphysics.phys_gravity);
}

// Only one of the two costs, and the milder is tested first: with the usual thresholds the other never applies.
inline void AAS_AddFallDamage(aas_reachlink_t& link)
{
    const float impact = AAS_FallImpact(link.start.z - link.end.z);
    if (impact > aasphysics.phys_falldelta5)
        AAS_AddLinkTime(link, aasphysics.rs_falldamage5);
    else if (impact > aasphysics.phys_falldelta10)
        AAS_AddLinkTime(link, aasphysics.rs_falldamage10);
}

inline bool AAS_AreaBreaksFall(int area)
{
    return AAS_AreaIsLiquid(area) || AAS_AreaHasJumpPad(area);
}

inline bool AAS_AreaHurts(int area)
{
    return AAS_AreaHasSlime(area) || AAS_AreaHasLava(area);
}

// Its trigger takes hold of whoever enters.
inline bool AAS_AreaSendsAway(int area)
{
    return AAS_AreaHasTeleporter(area) || AAS_AreaHasJumpPad(area);
}
