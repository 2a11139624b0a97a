/*
 * Reads the loaded world without changing it. A point goes down the node tree to an area number,
 * and that number selects properties, a place in a cluster or a list of faces. The functions that
 * report on one area check its number, while those on planes and faces follow theirs unchecked and
 * need a sound one.
 */
#include "botlib/aas/sampling.h"

#include "botlib/aas/world.h"
#include "botlib/services.h"

constexpr float ON_FACE_EPSILON = 0.01f;

bounds_t AAS_PresenceTypeBoundingBox(int presenceType)
{
    if (presenceType == PRES_NORMAL)
        return PRESENCE_BOX_NORMAL;
    // The fatal level stops nothing, so an unknown type still goes on to the crouched box.
    if (presenceType != PRES_CROUCH)
        AAS_Fatal("AAS_PresenceTypeBoundingBox: unknown presence type\n");
    return PRESENCE_BOX_CROUCH;
}

int AAS_PointAreaNum(const vec3f_t& point)
{
    if (!aasworld.loaded) {
        BotLibPrint(BOTPRINT_ERROR, "AAS_PointAreaNum: aas not loaded\n");
        return 0;
    }
    int next = AAS_ROOT_NODE;
    // Children above 0 are nodes and the rest are leaves: -7 ends the walk with area 7, and 0 with
    // solid. A point exactly on a plane goes to child 1, which descendAsLine must match.
    while (next > 0) {
        const aas_node_t& node = aasworld.nodes[next];
        next = node.children[aasworld.planes[node.plane].distanceTo(point) > 0 ? 0 : 1];
    }
    return -next;
}

int AAS_PointPresenceType(const vec3f_t& point)
{
    if (!aasworld.loaded)
        return 0;
    const int area = AAS_PointAreaNum(point);
    return area ? aasworld.areaProps[area].presenceType : PRES_NONE;
}

int AAS_AreaCluster(int area)
{
    if (AAS_IsArea(area))
        return aasworld.areaProps[area].cluster;
    BotLibPrint(BOTPRINT_ERROR, "AAS_AreaCluster: invalid area number\n");
    return 0;
}

int AAS_AreaPresenceType(int area)
{
    if (AAS_IsArea(area))
        return aasworld.areaProps[area].presenceType;
    // Silent without a world, where AAS_AreaCluster reports an error.
    if (aasworld.loaded)
        BotLibPrint(BOTPRINT_ERROR, "AAS_AreaPresenceType: invalid area number\n");
    return 0;
}

int AAS_AreaInfo(int area, aas_areasummary_t* summary)
{
    if (!summary)
        return 0;
    if (!AAS_IsArea(area)) {
        BotLibPrint(BOTPRINT_ERROR, "AAS_AreaInfo: areanum %d out of range\n", area);
        return 0;
    }
    const aas_areaprops_t& props = aasworld.areaProps[area];
    const aas_area_t& shape = aasworld.areas[area];
    *summary = {props.contents, props.areaFlags, props.presenceType, props.cluster,
                shape.mins,     shape.maxs,      shape.center};
    return sizeof *summary;
}

// Sums clusters 0 to limit - 1. Record 0 is all zero and adds nothing, so a limit of numClusters()
// gives the total.
static int reachAreasBelowCluster(int limit)
{
    int count = 0;
    for (const aas_cluster_t& cluster : aasworld.clusters.slice(0, limit))
        count += cluster.reachAreaCount;
    return count;
}

// If clusters 1 and 2 have 10 and 5 areas with links, number 3 of cluster 2 gets 10 + 3 = 13, and
// a null point gets 15.
int AAS_ReachAreaOrdinalOfPoint(const vec3f_t* point)
{
    if (!aasworld.ready)
        return 0;
    if (!point)
        return reachAreasBelowCluster(aasworld.numClusters());

    const int area = AAS_PointAreaNum(*point);
    const aas_areaprops_t& props = aasworld.areaProps[area];
    if (area == 0 || props.reachCount == 0)
        return 0;
    if (props.cluster >= 0)
        return reachAreasBelowCluster(props.cluster) + (props.cluster ? props.clusterAreaNum : 0);
    // A negative cluster is minus a portal number. A portal has a number on both sides and is
    // counted on its front side alone.
    const aas_portal_t& portal = aasworld.portals[-props.cluster];
    return reachAreasBelowCluster(portal.frontCluster) + portal.clusterAreaNum[0];
}

const aas_plane_t* AAS_PlaneOfNum(int plane)
{
    return aasworld.loaded ? &aasworld.planes[plane] : nullptr;
}

// The edges must run clockwise as seen against the normal. With normal (0,0,1), an edge from
// (0,0,0) to (10,0,0) gives the inward vector (0,-10,0). That vector is as long as the edge, so
// epsilon is a distance times a length: 0.01 on an edge of 100 units allows 0.0001 units. A face
// without edges contains every point.
bool AAS_PointInFace(const aas_face_t& face, const vec3f_t& normal, const vec3f_t& point, float epsilon)
{
    return aasworld.loaded && std::ranges::none_of(AAS_FaceEdges(face), [&](int edge) {
               const vec3f_t& start = AAS_EdgeStart(edge);
               const vec3f_t inward = Vec3_Cross(AAS_EdgeEnd(edge) - start, normal);
               return Vec3_Dot(point - start, inward) < -epsilon;
           });
}

bool AAS_PointInsideFaceNum(int signedFace, const vec3f_t& point, float epsilon)
{
    if (!aasworld.loaded)
        return false;
    const aas_face_t& face = AAS_Face(signedFace);
    return AAS_PointInFace(face, aasworld.planes[face.plane].normal, point, epsilon);
}

const aas_face_t* AAS_AreaGroundFaceAt(int area, const vec3f_t& point)
{
    if (!aasworld.loaded)
        return nullptr;
    for (const int number : AAS_AreaFaces(area)) {
        const aas_face_t& face = AAS_Face(number);
        // Looking straight down makes the point's height irrelevant. The sign follows the face's
        // normal, because the opposite one would turn every inward vector outward.
        const vec3f_t vertical = {0, 0, aasworld.planes[face.plane].normal.z < 0 ? -1.0f : 1.0f};
        if ((face.faceFlags & FACEFL_GROUND) && AAS_PointInFace(face, vertical, point, ON_FACE_EPSILON))
            return &face;
    }
    return nullptr;
}

const aas_face_t* AAS_TraceEndFace(const aas_traceresult_t& trace)
{
    if (!aasworld.loaded || trace.startSolid)
        return nullptr;
    for (const int number : AAS_AreaFaces(trace.lastArea)) {
        const aas_face_t& face = AAS_Face(number);
        // The planes of a pair differ in the lowest bit, and a trace may report either: 6 and 7
        // both become 7.
        if ((face.plane | 1) == (trace.planeNum | 1) && AAS_PointInsideFaceNum(number, trace.endPos, ON_FACE_EPSILON))
            return &face;
    }
    return nullptr;
}

vec3f_t AAS_ProjectPointOnLine(const vec3f_t& point, const vec3f_t& lineStart, const vec3f_t& lineEnd)
{
    const vec3f_t direction = Vec3_Normalized(lineEnd - lineStart);
    return lineStart + direction * Vec3_Dot(point - lineStart, direction);
}

// For the normal (0,0,1) and a box from -24 to 32 in height, the leading corner gives -32 and the
// trailing one 24.
float AAS_BoxCornerPlaneDistance(const vec3f_t& normal, const bounds_t& box, bool leading)
{
    constexpr float PARALLEL_EPSILON = 0.001f;
    vec3f_t corner{};
    for (int axis = 0; axis < 3; axis++) {
        // An axis that the normal hardly leans along keeps 0, so rounding noise there cannot pick
        // a side.
        if (std::abs(normal[axis]) > PARALLEL_EPSILON)
            corner[axis] = (normal[axis] > 0) == leading ? box.maxs[axis] : box.mins[axis];
    }
    return -Vec3_Dot(corner, normal);
}
