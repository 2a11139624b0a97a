/*
 * Turns lines, crosses, arrows, boxes and polygons into debug shapes of the server. Handles of
 * shapes that can be cleared are kept in two fixed pools, one for lines and one for polygons. The
 * composed shapes are drawn line by line through AAS_ShowDebugLine, so each of their lines takes a
 * slot of its own. Clearing a pool deletes its shapes on the server and makes all its slots free
 * again. Lasting lines bypass the pools.
 */
#include "botlib/aas/debug_lines.h"

#include "botlib/services.h"

constexpr float MARK_SIZE = 6; // of arrow heads and crosses on planes

namespace {

// The server's handles of what is being shown.
template <size_t Capacity>
struct handlePool_t {
    int handles[Capacity];
    // Zero at the start only because both pools are static.
    size_t count;

    bool isFull() const { return count == Capacity; }

    // The caller must have checked isFull. A handle of 0 means that the server created nothing,
    // and takes no slot.
    void add(int handle)
    {
        if (handle != 0)
            handles[count++] = handle;
    }

    void clear(void (*release)(int))
    {
        std::for_each_n(handles, count, release);
        count = 0;
    }
};

} // namespace

static handlePool_t<1024> lines;
static handlePool_t<8192> polygons;

static int showNewLine(const vec3f_t& start, const vec3f_t& end, int color)
{
    const int handle = botImport.debugLineCreate();
    if (handle != 0)
        botImport.debugLineShow(handle, start, end, color);
    return handle;
}

void AAS_ShowDebugLine(const vec3f_t& start, const vec3f_t& end, int color)
{
    // Checked before the line is created, since a handle that found no slot could not be deleted
    // later.
    if (!lines.isFull())
        lines.add(showNewLine(start, end, color));
}

void AAS_ClearDebugLines()
{
    lines.clear(botImport.debugLineDelete);
}

void AAS_ShowLastingLine(const vec3f_t& start, const vec3f_t& end, int color)
{
    // The handle is dropped, so no clearing reaches this line.
    showNewLine(start, end, color);
}

void AAS_ShowDebugPolygon(int color, std::span<const vec3f_t> points)
{
    const size_t count = std::min<size_t>(points.size(), MAX_DEBUG_POLYGON_POINTS);
    if (!polygons.isFull())
        polygons.add(botImport.debugPolygonCreate(color, points.first(count)));
}

void AAS_ClearDebugPolygons()
{
    polygons.clear(botImport.debugPolygonDelete);
}

static void drawCross(const vec3f_t& origin, float size, int color, decltype(AAS_ShowDebugLine) show)
{
    for (const vec3f_t& axis : Axis_Identity())
        show(origin + axis * size, origin - axis * size, color);
}

void AAS_DrawAxisCross(const vec3f_t& origin, float size, int color)
{
    drawCross(origin, size, color, AAS_ShowDebugLine);
}

// Draws two crosses in one place; the pooled one goes with the next clearing and the other stays.
void AAS_DrawLastingCross(const vec3f_t& origin, float size, int color)
{
    drawCross(origin, size, color, AAS_ShowDebugLine);
    drawCross(origin, size, color, AAS_ShowLastingLine);
}

void AAS_DrawDebugArrow(const vec3f_t& start, const vec3f_t& end, int lineColor, int headColor)
{
    const vec3f_t direction = Vec3_Normalized(end - start);
    // A level vector across the arrow. For a nearly vertical arrow it would shrink to almost
    // nothing, so the x axis stands in. It is not normalised, so steep arrows get narrower heads:
    // direction (0.6, 0, 0.8) gives a side of length 0.6 and a head reaching 3.6 to each side.
    const vec3f_t side = std::abs(direction.z) > 0.99f ? vec3f_t{1, 0, 0} : vec3f_t{direction.y, -direction.x, 0};
    const vec3f_t base = end - direction * MARK_SIZE;
    AAS_ShowDebugLine(start, end, lineColor);
    AAS_ShowDebugLine(base + side * MARK_SIZE, end, headColor);
    AAS_ShowDebugLine(base - side * MARK_SIZE, end, headColor);
}

void AAS_DrawBoxEdges(const vec3f_t& origin, const bounds_t& box)
{
    constexpr int COLOR = 1;
    // Corners 0 to 3 go round the box, each differing from the next in one coordinate. The modulo
    // lets corner 4 close the ring at corner 0.
    const auto corner = [&](int index, float z) {
        index %= 4;
        return origin +
               vec3f_t{index == 0 || index == 3 ? box.maxs.x : box.mins.x, index < 2 ? box.maxs.y : box.mins.y, z};
    };
    for (int i = 0; i < 4; i++) {
        AAS_ShowDebugLine(corner(i, box.maxs.z), corner(i + 1, box.maxs.z), COLOR);
        AAS_ShowDebugLine(corner(i, box.mins.z), corner(i + 1, box.mins.z), COLOR);
        AAS_ShowDebugLine(corner(i, box.maxs.z), corner(i, box.mins.z), COLOR);
    }
}

void AAS_DrawCrossOnPlane(const vec3f_t& point, const vec3f_t& normal, float dist, unsigned axisKind, int color)
{
    const auto along = static_cast<int>(axisKind % 3);
    const int first = (along + 1) % 3;
    const int second = (along + 2) % 3;
    // Moves the point along two axes and solves the plane equation for the third, so the point's
    // own coordinate on that axis has no effect. The normal must not be zero there. With normal
    // (0, 0, 1), dist 64 and kind 2, the tips lie 6 away in x and y, at z = 64.
    const auto tip = [&](float firstSign, float secondSign) {
        vec3f_t moved = point;
        moved[first] += firstSign * MARK_SIZE;
        moved[second] += secondSign * MARK_SIZE;
        moved[along] = (dist - moved[first] * normal[first] - moved[second] * normal[second]) / normal[along];
        return moved;
    };
    AAS_ShowDebugLine(tip(-1, -1), tip(1, 1), color);
    AAS_ShowDebugLine(tip(1, -1), tip(-1, 1), color);
}
