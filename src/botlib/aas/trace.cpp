// The two walks of a segment down the tree. Both cut it into pieces at the planes and meet the leaves in order.
#include "botlib/aas/area_links.h"
#include "botlib/aas/map.h"
#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"

// A box is stopped this far short of a plane, so that it does not start its next move in solid.
constexpr float TRACE_CLEARANCE = 0.125f;

namespace {

struct piece_t {
    vec3f_t start, end;
    int plane; // whose crossing began the piece
    int node;  // a node, minus an area, or 0 for solid
};

// The piece being examined, and behind it the farther ones that wait.
class segmentWalk_t {
public:
    piece_t piece;

    segmentWalk_t(const vec3f_t& start, const vec3f_t& end) : piece{start, end, 0, AAS_ROOT_NODE} {}

    // Goes on with the nearer part. False when too many pieces wait.
    bool split(const aas_node_t& node, float fraction, bool startsBehind)
    {
        if (count == std::ssize(waiting))
            return false;
        const vec3f_t middle = piece.start + (piece.end - piece.start) * fraction;
        waiting[count++] = {middle, piece.end, node.plane, node.children[!startsBehind]};
        piece.end = middle;
        piece.node = node.children[startsBehind];
        return true;
    }

    // False at the end of the segment.
    bool nextPiece()
    {
        if (count == 0)
            return false;
        piece = waiting[--count];
        return true;
    }

private:
    piece_t waiting[125];
    int count = 0;
};

} // namespace

static float fractionShortOfPlane(float front, float back)
{
    if (front == back)
        front -= 0.001f;
    const float fraction = (front < 0 ? front + TRACE_CLEARANCE : front - TRACE_CLEARANCE) / (front - back);
    return fraction < 0 ? 0.001f : fraction > 1 ? 0.999f : fraction;
}

// Both take the current piece down to a leaf, or fail when the tree is too deep.
static bool descendAsBox(segmentWalk_t& walk)
{
    for (piece_t& piece = walk.piece; piece.node > 0;) {
        const aas_node_t& node = aasworld.nodes[piece.node];
        const aas_plane_t& plane = aasworld.planes[node.plane];
        const float front = plane.distanceTo(piece.start);
        const float back = plane.distanceTo(piece.end);
        if (front >= 0 && back >= 0)
            piece.node = node.children[0];
        else if (front < 0 && back < 0)
            piece.node = node.children[1];
        else if (!walk.split(node, fractionShortOfPlane(front, back), front < 0))
            return false;
    }
    return true;
}

static bool descendAsLine(segmentWalk_t& walk)
{
    for (piece_t& piece = walk.piece; piece.node > 0;) {
        const aas_node_t& node = aasworld.nodes[piece.node];
        const aas_plane_t& plane = aasworld.planes[node.plane];
        const float front = plane.distanceTo(piece.start);
        const float back = plane.distanceTo(piece.end);
        // A start on the plane is behind it, as it is for AAS_PointAreaNum.
        if (front > 0 && back > 0)
            piece.node = node.children[0];
        else if (front <= 0 && back <= 0)
            piece.node = node.children[1];
        else if (!walk.split(node, std::clamp(front / (front - back), 0.0f, 1.0f), front <= 0))
            return false;
    }
    return true;
}

static bool AAS_AreaEntityCollision(int area, const vec3f_t& start, const vec3f_t& end, int presenceType,
                                    int passEntity, aas_traceresult_t& result)
{
    const bounds_t box = AAS_PresenceTypeBoundingBox(presenceType);
    bsp_traceresult_t nearest = {.fraction = 1};
    bool isHit = false;
    for (const aas_arealink_t* link = AAS_AreaEntities(area); link; link = link->nextEnt) {
        if (link->entNum != passEntity && link->entNum != AAS_TEMPORARY_BOX)
            isHit |= AAS_EntityTraceCloser(link->entNum, start, box, end, AAS_MASK_PLAYER_SOLID, nearest);
    }
    if (isHit) {
        result.startSolid = nearest.startSolid;
        result.ent = nearest.entity;
        result.endPos = nearest.endPoint;
    }
    return isHit;
}

static void stopAtPiece(const piece_t& piece, const vec3f_t& start, const vec3f_t& end, aas_traceresult_t& result)
{
    result.area = -piece.node;
    result.planeNum = piece.plane;
    result.endPos = piece.start;
    if (piece.start == start) {
        result.startSolid = true;
        return;
    }
    vec3f_t direction = end - start;
    result.fraction = Vec3_Distance(piece.start, start) / Vec3_Normalize(direction);
    result.endPos -= direction * TRACE_CLEARANCE;
    if (Vec3_Dot(direction, aasworld.planes[piece.plane].normal) > 0)
        result.planeNum ^= 1;
}

aas_traceresult_t AAS_TraceBoundingBox(const vec3f_t& start, const vec3f_t& end, int presenceType, int passEntity)
{
    aas_traceresult_t result{};
    if (!aasworld.loaded)
        return result;

    segmentWalk_t walk(start, end);
    do {
        if (!descendAsBox(walk)) {
            BotLibPrint(BOTPRINT_ERROR, "AAS_TraceBoundingBox: stack overflow\n");
            return result;
        }
        const piece_t& piece = walk.piece;
        const int area = -piece.node;
        if (area == 0 || !(aasworld.areaProps[area].presenceType & presenceType)) {
            stopAtPiece(piece, start, end, result);
            return result;
        }
        if (passEntity >= 0 &&
            AAS_AreaEntityCollision(area, piece.start, piece.end, presenceType, passEntity, result)) {
            if (!result.startSolid)
                result.fraction = Vec3_Distance(result.endPos, start) / Vec3_Distance(end, start);
            return result;
        }
        result.lastArea = area;
    } while (walk.nextPiece());

    result.fraction = 1;
    result.endPos = end;
    return result;
}

int AAS_TraceAreas(const vec3f_t& start, const vec3f_t& end, std::span<int32_t> areas, std::span<vec3f_t> entryPoints)
{
    if (areas.empty())
        return 0;
    areas[0] = 0;
    if (!aasworld.loaded)
        return 0;

    size_t count = 0;
    segmentWalk_t walk(start, end);
    do {
        if (!descendAsLine(walk)) {
            BotLibPrint(BOTPRINT_ERROR, "AAS_TraceAreas: stack overflow\n");
            break;
        }
        if (walk.piece.node == 0)
            continue;
        if (count < entryPoints.size())
            entryPoints[count] = walk.piece.start;
        areas[count++] = -walk.piece.node;
    } while (count < areas.size() && walk.nextPiece());
    return static_cast<int>(count);
}
