/*
 * Draws faces, areas, reachability links and clusters of the loaded world through the pools of
 * debug lines and polygons. Area drawings first collect face numbers, with the range check and the
 * ground filter in one place, and then draw edges or polygons from them. A link is shown as its
 * destination's floor, an arrow and, for some types, a flight that the movement prediction draws
 * itself. Nothing here clears the pools, so the caller has to do that between drawings.
 */
#include "botlib/aas/debug_world.h"

#include "botlib/aas/debug_lines.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"

constexpr int OUTLINE_COLOR = 1;
constexpr int ARROW_COLOR = 3;
constexpr int ARROW_HEAD_COLOR = 4;
constexpr int DESTINATION_COLOR = 5;

static bool checkFace(int face)
{
    if (!aasworld.faces.hasIndex(face))
        BotLibPrint(BOTPRINT_ERROR, "facenum %d out of range\n", face);
    return aasworld.faces.hasIndex(face);
}

// The unsigned numbers of the faces to draw.
static std::vector<int> facesToDraw(int area, bool groundOnly)
{
    // Stays empty for an area out of range, so the callers then draw nothing without a check of
    // their own.
    std::vector<int> faces;
    if (!aasworld.areas.hasIndex(area)) {
        BotLibPrint(BOTPRINT_ERROR, "area %d out of range [0, %d]\n", area, aasworld.numAreas());
        return faces;
    }
    for (const int face : AAS_AreaFaces(area)) {
        if (!groundOnly || (AAS_Face(face).faceFlags & (FACEFL_GROUND | FACEFL_LADDER)))
            faces.push_back(std::abs(face));
    }
    return faces;
}

// The colours repeat in turn: with four of them, the fifth edge has the colour of the first.
static void drawEdges(std::span<const int32_t> edges, const std::array<int, 4>& colors)
{
    for (size_t i = 0; i < edges.size(); i++) {
        const int edge = std::abs(edges[i]);
        AAS_ShowDebugLine(AAS_EdgeStart(edge), AAS_EdgeEnd(edge), colors[i % colors.size()]);
    }
}

void AAS_DrawFaceEdges(int face)
{
    constexpr float NORMAL_LENGTH = 20;
    if (!checkFace(face))
        return;
    const std::span<const int32_t> edges = AAS_FaceEdges(AAS_Face(face));
    // The normal is drawn from the first edge's corner, so a face without edges has to end here.
    if (edges.empty())
        return;
    drawEdges(edges, {1, 2, 3, 4});
    const vec3f_t& corner = AAS_EdgeStart(std::abs(edges[0]));
    AAS_ShowDebugLine(corner, corner + aasworld.planes[AAS_Face(face).plane].normal * NORMAL_LENGTH, OUTLINE_COLOR);
}

void AAS_DrawFacePolygon(int face, int color, bool reversed)
{
    if (!checkFace(face))
        return;
    std::vector<vec3f_t> points;
    // Takes one point from each edge, its start. The sign is kept, unlike in drawEdges, where it
    // makes no difference which end comes first.
    for (const int edge : AAS_FaceEdges(AAS_Face(face)))
        points.push_back(AAS_EdgeStart(edge));
    if (reversed)
        std::ranges::reverse(points);
    AAS_ShowDebugPolygon(color, points);
}

void AAS_DrawAreaEdges(int area, bool groundOnly)
{
    constexpr size_t MAX_EDGES = 1024;
    std::vector<int32_t> edges;
    for (const int face : facesToDraw(area, groundOnly)) {
        for (const int edge : AAS_FaceEdges(AAS_Face(face))) {
            // Neighbouring faces share edges, with opposite signs or the same one. Comparing
            // unsigned numbers draws each edge once; edges beyond the limit are dropped silently.
            if (edges.size() < MAX_EDGES && std::ranges::count(edges, std::abs(edge)) == 0)
                edges.push_back(std::abs(edge));
        }
    }
    drawEdges(edges, {1, 3, 2, 4});
}

void AAS_DrawAreaPolygons(int area, int color, bool groundOnly)
{
    // A face is shared by two areas. Its points are reversed when this area is not the one in
    // front, so that the polygon is wound to suit the side it is drawn for.
    for (const int face : facesToDraw(area, groundOnly))
        AAS_DrawFacePolygon(face, color, AAS_Face(face).frontArea != area);
}

static vec3f_t levelVelocity(const aas_reachlink_t& link, float speed)
{
    return Vec3_Normalized({link.end.x - link.start.x, link.end.y - link.start.y, 0}) * speed;
}

static vec3f_t levelVelocityOfJump(const aas_reachlink_t& link, float upSpeed)
{
    float speed = 0;
    // The speed comes back through the last argument, and the 0 above stands if nothing is written
    // to it.
    AAS_JumpHorizontalSpeed(upSpeed, link.start, link.end, speed);
    return levelVelocity(link, speed);
}

static void drawFlight(const aas_reachlink_t& link)
{
    // Suits a jump pad or rocket jump as it stands: up to 30 frames, ended early by a hazard, a
    // jump pad or ground in the destination area. Jumps and ledges replace part of it below.
    aas_moverequest_t flight = {.origin = link.start,
                                .onGround = true,
                                .commandFrames = 30,
                                .maxFrames = 30,
                                .stopEvents = MSTOP_HAZARDS | MSTOP_TOUCHJUMPPAD | MSTOP_HITGROUNDAREA,
                                .stopArea = link.areaNum,
                                .draw = true};
    switch (link.type()) {
    case TT_JUMP:
    case TT_WALKOFFLEDGE:
        flight.velocity = levelVelocityOfJump(link, aasphysics.phys_jumpvel);
        flight.command.z = aasphysics.phys_jumpvel;
        // The upward command lasts for the first 3 frames only, and any ground ends the flight,
        // whichever area it belongs to.
        flight.commandFrames = 3;
        flight.stopEvents = MSTOP_HAZARDS | MSTOP_HITGROUND;
        flight.stopArea = 0;
        break;
    case TT_ROCKETJUMP:
        // Must be set before the next line, which works out the level speed from it. That speed
        // goes into the command, not into the starting velocity.
        flight.velocity.z = AAS_RocketJumpUpSpeed(link.start);
        flight.command = levelVelocityOfJump(link, flight.velocity.z);
        break;
    case TT_JUMPPAD:
        // Links of this type keep speeds in these two fields instead of an edge and a face:
        // edgeNum 300 and faceNum 800 mean 300 along the level direction and 800 upwards.
        flight.velocity = levelVelocity(link, static_cast<float>(link.edgeNum));
        flight.velocity.z = static_cast<float>(link.faceNum);
        break;
    default: return;
    }
    // Only filled because the call needs it; the drawing is done during the prediction.
    aas_moveforecast_t forecast;
    PredictMovement(forecast, flight);
}

void AAS_DrawReachLink(const aas_reachlink_t& link)
{
    constexpr float RUN_UP_MARK_SIZE = 4;
    AAS_DrawAreaPolygons(link.areaNum, DESTINATION_COLOR, true);
    AAS_DrawDebugArrow(link.start, link.end, ARROW_COLOR, ARROW_HEAD_COLOR);
    drawFlight(link);
    if (link.type() == TT_JUMP)
        AAS_DrawAxisCross(AAS_JumpRunUpStart(link), RUN_UP_MARK_SIZE, ARROW_COLOR);
}

void AAS_CycleAreaReachLinks(int area)
{
    constexpr float SECONDS_PER_LINK = 1.5f;
    // One state for all callers, kept between frames. Asking for two areas in turn would restart
    // the cycle each time.
    static struct {
        int area;
        size_t next;
        float changeTime;
        aas_reachlink_t link;
    } shown;

    if (std::exchange(shown.area, area) != area)
        shown.next = 0;
    if (!AAS_IsArea(area) || AAS_AreaLinks(area).empty())
        return;
    // Wraps round after the last link, and also keeps the index in range if the area now has fewer
    // links.
    if (shown.next >= AAS_AreaLinks(area).size())
        shown.next = 0;
    if (aasworld.time - shown.changeTime > SECONDS_PER_LINK) {
        // A copy, so the same link is drawn in each frame until the next change.
        shown.link = AAS_AreaLinks(area)[shown.next++];
        shown.changeTime = aasworld.time;
        BotLibPrint(BOTPRINT_MESSAGE, "\n");
    }
    AAS_DrawReachLink(shown.link);
}

void AAS_DrawClusterFlood(const vec3f_t& point)
{
    const int start = AAS_PointAreaNum(point);
    const int cluster = AAS_AreaCluster(start);
    if (start == 0)
        return;

    // Depth first: an area's neighbours go on the stack backwards, so that the first of them is drawn next.
    std::vector<bool> isMarked(static_cast<size_t>(aasworld.numAreas()));
    std::vector<int> pending = {start};
    while (!pending.empty()) {
        const int area = pending.back();
        pending.pop_back();
        // An area can be pushed several times before it is drawn, and area 0 turns up where
        // nothing lies beyond a face.
        if (area == 0 || isMarked[area])
            continue;
        isMarked[area] = true;
        const aas_areaprops_t& props = aasworld.areaProps[area];
        // The starting area is exempt, so a flood that begins in a view portal still gets out of
        // it. Areas refused here stay marked and are not looked at again.
        if (area != start && ((props.contents & ACONT_VIEWPORTAL) || props.cluster != cluster))
            continue;

        AAS_DrawAreaPolygons(area, OUTLINE_COLOR, true);
        // Remembers where this area's neighbours begin, so that only they are reversed. If 7 is
        // waiting and 3 and 4 are added, the stack becomes 7, 4, 3 and 3 comes next.
        const auto first = std::ssize(pending);
        for (const int face : AAS_AreaFaces(area))
            pending.push_back(AAS_Face(face).areaBeyond(area));
        for (const aas_reachlink_t& link : AAS_AreaLinks(area))
            pending.push_back(link.areaNum);
        std::reverse(pending.begin() + first, pending.end());
    }
}
