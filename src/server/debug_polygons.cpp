/*
 * Keeps polygons in a zone array in which a slot's index is its number and slot 0 is never handed
 * out. Creating takes the lowest unused slot, and deleting only clears its flag. A line is created
 * without points and gets its four corners when it is shown. Drawing runs the bot library's probe
 * first and then passes on the slots in use. Until SV_AllocateDebugPolygons has run, the array is
 * empty and creating returns 0.
 */
#include "server/debug_polygons.h"

#include "collision/host.h"
#include "core/zone.h"
#include "server/bots.h"
#include "server/state.h"

namespace {

struct debugPolygon_t {
    bool inUse;
    int color;
    size_t pointCount;
    vec3f_t points[MAX_DEBUG_POLYGON_POINTS];
};

} // namespace

static std::span<debugPolygon_t> polygons; // in the zone

void SV_AllocateDebugPolygons(int count)
{
    if (polygons.data())
        Z_Free(polygons.data());
    // Slot 0 takes up one place, so a count of 64 allows the numbers 1 to 63, and a count of 0 or
    // 1 allows none.
    const auto size = static_cast<size_t>(std::max(count, 1));
    polygons = {Z_NewArray<debugPolygon_t>(size).release(), size};
}

static debugPolygon_t* polygonForNum(int number)
{
    return number > 0 && number < std::ssize(polygons) ? &polygons[static_cast<size_t>(number)] : nullptr;
}

static void fillPolygon(debugPolygon_t& polygon, int color, std::span<const vec3f_t> points)
{
    polygon.inUse = true;
    polygon.color = color;
    polygon.pointCount = points.size();
    std::ranges::copy(points, polygon.points);
}

int SV_BotDebugPolyCreate(int color, std::span<const vec3f_t> points)
{
    if (points.size() > MAX_DEBUG_POLYGON_POINTS)
        return 0;
    // Past the last slot polygonForNum returns null, which ends the search.
    for (int number = 1; debugPolygon_t* polygon = polygonForNum(number); number++) {
        if (!polygon->inUse) {
            fillPolygon(*polygon, color, points);
            return number;
        }
    }
    return 0;
}

void SV_BotDebugPolyDelete(int number)
{
    if (debugPolygon_t* polygon = polygonForNum(number))
        polygon->inUse = false;
}

int SV_BotDebugLineCreate()
{
    return SV_BotDebugPolyCreate(0, {});
}

void SV_BotDebugLineShow(int number, const vec3f_t& start, const vec3f_t& end, int color)
{
    debugPolygon_t* polygon = polygonForNum(number);
    if (!polygon)
        return;

    constexpr float HALF_WIDTH = 2;
    const vec3f_t direction = Vec3_Normalized(end - start);
    const bool vertical = std::abs(direction.z) > 0.99f;
    // The side is the direction turned a quarter in the horizontal plane. A nearly vertical line
    // has almost no horizontal part to normalize, so it takes the x axis. From (0,0,0) to (10,0,0)
    // the side is (0,-2,0), and the strip is 4 units wide.
    const vec3f_t side = HALF_WIDTH * (vertical ? vec3f_t{1, 0, 0} : Vec3_Normalized({direction.y, -direction.x, 0}));
    // The corners go round the outline; swapping the last two would make the edges cross.
    const vec3f_t corners[] = {start + side, start - side, end - side, end + side};
    fillPolygon(*polygon, color, corners);
}

// Lets the library draw what it knows. Its probe takes no arguments, but is meant for the player in the first slot.
static void runDebugProbe()
{
    if (!SV_BotsEnabled() || !Cvar_IntOf("bot_debug"))
        return;
    const cvarRecord_t* highlightArea = Cvar_Get("bot_highlightarea", "0", 0);
    if (svs.clients.empty() || !svs.clients.front().gameEntity)
        return;
    SV_BotLibrary().BotLibSetVariable(highlightArea->name, highlightArea->string);
    SV_BotLibrary().BotLibDebugProbe();
}

void SV_DrawBotDebugPolys(debugPolygonDrawer_t drawPoly, int)
{
    runDebugProbe();
    for (const debugPolygon_t& polygon : polygons) {
        if (polygon.inUse)
            drawPoly(polygon.color, {polygon.points, polygon.pointCount});
    }
}
