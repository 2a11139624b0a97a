// Geometric questions to the navigation world: the area of a point, traces through the tree, and tests on faces.
// Without a world they answer 0 or a cleared record. None allocates.
#pragma once

#include "botlib/aas/format.h"

// Modules see both records.
struct aas_traceresult_t {
    int32_t startSolid;
    float fraction; // 1 when nothing was hit
    vec3f_t endPos;
    int32_t ent;      // the entity hit, or 0
    int32_t lastArea; // the last one passed through
    int32_t area;     // the one that the posture does not fit into; 0 for solid
    int32_t planeNum; // faces the start
};
static_assert(sizeof(aas_traceresult_t) == 36);

struct aas_areasummary_t {
    int32_t contents, areaFlags, presenceType, cluster;
    vec3f_t mins, maxs, center;
};
static_assert(sizeof(aas_areasummary_t) == 52);

// As the entity that a trace passes through: test no entities at all.
constexpr int AAS_NO_ENTITIES = -1;

// PRES_NORMAL or PRES_CROUCH; anything else is reported and gets the crouched box.
bounds_t AAS_PresenceTypeBoundingBox(int presenceType);

// 0 in solid.
int AAS_PointAreaNum(const vec3f_t& point);
int AAS_PointPresenceType(const vec3f_t& point);

// These report an area that does not exist.
int AAS_AreaCluster(int area);
int AAS_AreaPresenceType(int area);
int AAS_AreaInfo(int area, aas_areasummary_t* summary); // the record's size, or 0

// Numbers the areas that have links, cluster by cluster. Without a point, how many numbers there are.
int AAS_ReachAreaOrdinalOfPoint(const vec3f_t* point);

// Null without a world.
const aas_plane_t* AAS_PlaneOfNum(int plane);

// Moves a player's box of that posture, against the world and the linked entities other than passEntity.
aas_traceresult_t AAS_TraceBoundingBox(const vec3f_t& start, const vec3f_t& end, int presenceType, int passEntity);

// The areas that a segment crosses, in order and as many as fit; an area that spans several leaves is listed for each.
// The entry points are optional. Returns the count.
int AAS_TraceAreas(const vec3f_t& start, const vec3f_t& end, std::span<int32_t> areas,
                   std::span<vec3f_t> entryPoints = {});

// Whether the point lies within the face's edges, seen along the given normal or the face's own.
bool AAS_PointInFace(const aas_face_t& face, const vec3f_t& normal, const vec3f_t& point, float epsilon);
bool AAS_PointInsideFaceNum(int signedFace, const vec3f_t& point, float epsilon);

// The floor under or over the point, and the face that a trace ended on; null for none.
const aas_face_t* AAS_AreaGroundFaceAt(int area, const vec3f_t& point);
const aas_face_t* AAS_TraceEndFace(const aas_traceresult_t& trace);

// Onto the endless line through both points.
vec3f_t AAS_ProjectPointOnLine(const vec3f_t& point, const vec3f_t& lineStart, const vec3f_t& lineEnd);

inline float AAS_PointToLineDistance(const vec3f_t& lineStart, const vec3f_t& lineEnd, const vec3f_t& point)
{
    return Vec3_Distance(point, AAS_ProjectPointOnLine(point, lineStart, lineEnd));
}

// How far a plane must move along its normal to stand for a box: for the corner that leads along it, or that trails.
float AAS_BoxCornerPlaneDistance(const vec3f_t& normal, const bounds_t& box, bool leading);
