// The navigation world of the current map. While it is loaded, every number in it is sound (validation.h says exactly
// what holds), so code may follow them unchecked. Numbers from a module are checked where they come in.
#pragma once

#include "botlib/aas/format.h"
#include "botlib/memory.h"
#include "core/format.h"
#include "core/limits.h"

#include <cstdlib>

// The arrays come from the file onto the hunk; what recomputes one assigns it a botArray_t::zoneCopy.
struct aas_world_t : aas_lumps_t<botArray_t> {
    bool loaded;
    bool ready;      // links, clusters and routing are all there
    bool needsWrite; // links or clusters were computed, so the file is behind
    int32_t mapChecksum;
    char fileName[MAX_VKPATH], mapName[MAX_VKPATH];

    float time;          // seconds, of the current frame
    int frameCount;      // since the library was set up
    int frameRouteFills; // route caches filled in this frame
    int numReachAreas;   // how far the search for links has come

    // Each counts the unused record 0.
    int numAreas() const { return areas.size(); }
    int numFaces() const { return faces.size(); }
    int numEdges() const { return edges.size(); }
    int numReach() const { return reach.size(); }
    int numPortals() const { return portals.size(); }
    int numClusters() const { return clusters.size(); }
};

inline botLasting_t<aas_world_t> aasworldStorage;
inline constexpr aas_world_t& aasworld = aasworldStorage.value;

inline bool AAS_WorldLoaded()
{
    return aasworld.loaded;
}

inline bool AAS_WorldReady()
{
    return aasworld.ready;
}

inline float AAS_FrameTime()
{
    return aasworld.time;
}

// Prints at the fatal level, which stops nothing.
PRINTF_LIKE(1) void AAS_Fatal(const char* format, ...);

// False for area 0, and for any number while no world is loaded.
inline bool AAS_IsArea(int area)
{
    return area > 0 && area < aasworld.numAreas();
}

// Signed face numbers.
inline std::span<const int32_t> AAS_AreaFaces(int area)
{
    return aasworld.faceList.slice(aasworld.areas[area].firstFace, aasworld.areas[area].faceCount);
}

inline std::span<const aas_reachlink_t> AAS_AreaLinks(int area)
{
    return aasworld.reach.slice(aasworld.areaProps[area].firstReach, aasworld.areaProps[area].reachCount);
}

inline const aas_face_t& AAS_Face(int signedFace)
{
    return aasworld.faces[std::abs(signedFace)];
}

// Signed edge numbers.
inline std::span<const int32_t> AAS_FaceEdges(const aas_face_t& face)
{
    return aasworld.edgeList.slice(face.firstEdge, face.edgeCount);
}

// The two ends of an edge as it is walked; a positive number gives the stored order.
inline const vec3f_t& AAS_EdgeStart(int signedEdge)
{
    return aasworld.vertexes[aasworld.edges[std::abs(signedEdge)].vertex[signedEdge < 0]];
}

inline const vec3f_t& AAS_EdgeEnd(int signedEdge)
{
    return AAS_EdgeStart(-signedEdge);
}

// Portal numbers.
inline std::span<const int32_t> AAS_ClusterPortals(int cluster)
{
    return aasworld.portalList.slice(aasworld.clusters[cluster].firstPortal, aasworld.clusters[cluster].portalCount);
}
