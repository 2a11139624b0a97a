/*
 * Finds areas that lie on detours between a start and a goal. A query marks the areas whose travel
 * times from the start and to the goal stay within two shares of the direct time, then gathers
 * adjoining marked areas into groups and offers from each the area nearest the group's mean
 * center. The marks and the group list are shared tables with an entry per area, so
 * AAS_InitMidrangeGoals must run first for the loaded world, and a later query overwrites them.
 */
#include "botlib/aas/midrange_goals.h"

#include "botlib/aas/routes.h"
#include "botlib/aas/world.h"
#include "botlib/log.h"

// Of the direct time. Widened, so that the products are exact.
constexpr double MAX_START_SHARE = 1.1f;
// With a direct time of 1000, an area may take up to 1100 from the start and up to 800 to the
// goal.
constexpr double MAX_GOAL_SHARE = 0.8f;

namespace {

struct aas_midrangearea_t {
    bool valid; // qualifies and is in no group yet
    uint16_t startTime, goalTime;

    // Where the flood came from, and how many of the area's faces it has looked through.
    int parent;
    size_t facesDone;
};

struct midrangeTables_t {
    botArray_t<aas_midrangearea_t> areas;
    botArray_t<int32_t> group;
};

} // namespace

static botLasting_t<midrangeTables_t> storage;
static constexpr midrangeTables_t& midrange = storage.value;

void AAS_InitMidrangeGoals()
{
    midrange.areas = botArray_t<aas_midrangearea_t>::onHunk(aasworld.numAreas());
    midrange.group = botArray_t<int32_t>::onHunk(aasworld.numAreas());
}

void AAS_FreeMidrangeGoals()
{
    midrange = {};
}

static bool isOfKind(int area, int kinds)
{
    const int contents = aasworld.areaProps[area].contents;
    return (kinds & MIDGOAL_ALL) || ((kinds & MIDGOAL_CLUSTERPORTALS) && (contents & ACONT_CLUSTERPORTAL)) ||
           ((kinds & MIDGOAL_VIEWPORTALS) && (contents & ACONT_VIEWPORTAL));
}

static void markMidrangeAreas(const aas_routerequest_t& trip, int directTime, int kinds)
{
    // An earlier query leaves face counts and parents behind, and also marks if its goals ran out,
    // so the table starts afresh.
    std::ranges::fill(midrange.areas, aas_midrangearea_t{});
    int count = 0;
    // Entry 0 stays unmarked, so the flood cannot enter it and 0 can serve as the parent that ends
    // the walk.
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (!isOfKind(area, kinds) || AAS_AreaLinks(area).empty())
            continue;
        const int startTime = AAS_GoalAreaTravelTime(trip.area, &trip.origin, area, trip.travelFlags);
        if (startTime == 0 || startTime > MAX_START_SHARE * directTime)
            continue;
        const int goalTime = AAS_GoalAreaTravelTime(area, nullptr, trip.goalArea, trip.travelFlags);
        if (goalTime == 0 || goalTime > MAX_GOAL_SHARE * directTime)
            continue;
        midrange.areas[area] = {true, AAS_LimitTravelTime(startTime), AAS_LimitTravelTime(goalTime)};
        BotLog_Print("%d midrange area %d", count++, area);
    }
}

// The marked areas that adjoin this one, depth first. They lose their marks.
static std::span<const int32_t> AAS_FloodMidrangeGroup(int first)
{
    int count = 0;
    const auto join = [&](int area, int parent) {
        // Losing the mark keeps an area from joining twice, so the table cannot overflow.
        midrange.group[count++] = area;
        midrange.areas[area].valid = false;
        midrange.areas[area].parent = parent;
        return area;
    };
    // Walks without recursion: facesDone lets an area go on with its next face after the walk
    // returns from a neighbour. An area with no faces left hands over to its parent.
    for (int area = join(first, 0); area != 0;) {
        aas_midrangearea_t& visit = midrange.areas[area];
        const std::span<const int32_t> faces = AAS_AreaFaces(area);
        if (visit.facesDone == faces.size())
            area = visit.parent;
        else if (const int beyond = AAS_Face(faces[visit.facesDone++]).areaBeyond(area); midrange.areas[beyond].valid)
            area = join(beyond, area);
    }
    // This is a view of the shared table, good until the next flood.
    return midrange.group.slice(0, count);
}

static int middlemostArea(std::span<const int32_t> group)
{
    vec3f_t middle = {};
    for (const int area : group)
        middle += aasworld.areas[area].center;
    middle *= 1 / static_cast<float>(group.size());
    // On a tie the area that joined first wins. The group holds at least its first area, so the
    // mean never divides by zero.
    return std::ranges::min(group, {}, [&](int area) { return Vec3_Distance(middle, aasworld.areas[area].center); });
}

int AAS_MidrangeGoalAreas(vec3f_t start, int startArea, int goalArea, int travelFlags,
                          std::span<aas_midrangegoal_t> goals, int kinds)
{
    if (startArea == 0 || goalArea == 0)
        return 0;
    const int directTime = AAS_GoalAreaTravelTime(startArea, &start, goalArea, travelFlags);
    if (directTime == 0)
        return 0;
    markMidrangeAreas({startArea, start, goalArea, travelFlags}, directTime, kinds);

    int count = 0;
    for (int first = 1; first < aasworld.numAreas() && count < std::ssize(goals); first++) {
        if (!midrange.areas[first].valid)
            continue;
        aas_midrangegoal_t& goal = goals[count++];
        const int area = middlemostArea(AAS_FloodMidrangeGroup(first));
        const aas_midrangearea_t& times = midrange.areas[area];
        // With a direct time of 1000, times of 600 and 700 give 300, while 400 and 550 give -50,
        // stored as 65486.
        const auto extraTime = static_cast<uint16_t>(times.startTime + times.goalTime - directTime);
        goal = {aasworld.areas[area].center, area, times.startTime, times.goalTime, extraTime, goal.unused};
    }
    return count;
}
