/*
 * Tests each grounded area as the seed of a doorway, and marks those that pass in the world's area
 * properties. A seed first gathers the lesser-posture areas it opens into. The open faces leading
 * out of this group are then sorted by plane into two sides. The group passes when each of its
 * areas opens onto both sides, the areas beyond each side hang together, and the sides share no
 * edge. Marks take effect at once: a later candidate that opens onto a marked area is refused, so
 * the order of the areas affects the result.
 */
#include "botlib/aas/clustering/portal_search.h"

#include "botlib/aas/area_properties.h"
#include "botlib/log.h"
#include "botlib/services.h"

constexpr size_t MAX_PORTALAREAS = 1024;

using areaList_t = std::vector<int>;

namespace {

// The open faces of a candidate that lie in one plane.
struct side_t {
    // Negative while the side is still free; the first face in a new plane takes it.
    int planePair = -1;
    areaList_t areas;       // beyond the faces
    std::vector<int> edges; // unsigned
};

using sides_t = std::array<side_t, 2>;

} // namespace

static bool holds(const std::vector<int>& list, int number)
{
    return std::ranges::find(list, number) != list.end();
}

static bool isOpen(const aas_face_t& face)
{
    return !(face.faceFlags & FACEFL_SOLID);
}

// True only for a real subset of the postures. With bits 2 against 6 it holds, but not with 6
// against 6, nor with 4 against 2.
static bool hasFewerPostures(int area, int than)
{
    const int postures = aasworld.areaProps[area].presenceType;
    const int others = aasworld.areaProps[than].presenceType;
    return postures != others && (postures & ~others) == 0;
}

// The low parts of a doorway are areas of their own. Each level has a posture less, which bounds the recursion.
static void AAS_CollectLesserPresenceAreas_r(areaList_t& list, int area)
{
    list.push_back(area);
    for (const int number : AAS_AreaFaces(area)) {
        const aas_face_t& face = AAS_Face(number);
        const int beyond = face.areaBeyond(area);
        if (!isOpen(face) || !hasFewerPostures(beyond, area) || holds(list, beyond))
            continue;
        if (list.size() >= MAX_PORTALAREAS) {
            AAS_Fatal("MAX_PORTALAREAS");
            return;
        }
        AAS_CollectLesserPresenceAreas_r(list, beyond);
    }
}

// Spreads from the first area through open faces, but only within the list. The final comparison
// of sizes needs a list without duplicates, which addToSide provides.
static bool AAS_AreasConnected(const areaList_t& list)
{
    if (list.empty())
        return false;
    areaList_t reached = {list.front()};
    // Goes by index because the list grows, and may move in memory, while it is walked.
    for (size_t next = 0; next < reached.size(); next++) {
        const int area = reached[next];
        for (const int number : AAS_AreaFaces(area)) {
            const int beyond = AAS_Face(number).areaBeyond(area);
            if (isOpen(AAS_Face(number)) && holds(list, beyond) && !holds(reached, beyond))
                reached.push_back(beyond);
        }
    }
    return reached.size() == list.size();
}

// Null when the face lies in a third plane.
static side_t* addToSide(sides_t& sides, const aas_face_t& face, int beyond)
{
    // Two planes that differ only in their lowest bit count as one: 6 and 7 both give 3.
    const int planePair = face.plane / 2;
    for (side_t& side : sides) {
        if (side.planePair >= 0 && side.planePair != planePair)
            continue;
        side.planePair = planePair;
        if (!holds(side.areas, beyond))
            side.areas.push_back(beyond);
        // The sign only tells the direction in which a face runs along the edge. Without it, an
        // edge shared by both sides is recognised.
        for (const int edge : AAS_FaceEdges(face))
            side.edges.push_back(std::abs(edge));
        return &side;
    }
    return nullptr;
}

// False unless the area opens onto both sides, onto no third one and onto no portal.
static bool sortOuterFaces(sides_t& sides, const areaList_t& candidate, int area)
{
    const auto isOtherPart = [&](int other) { return other != area && holds(candidate, other); };
    bool opensOnto[2] = {};
    for (const int number : AAS_AreaFaces(area)) {
        const aas_face_t& face = AAS_Face(number);
        // Faces between two parts of the candidate are inside the doorway and belong to neither
        // side.
        if (!isOpen(face) || isOtherPart(face.frontArea) || isOtherPart(face.backArea))
            continue;
        const int beyond = face.areaBeyond(area);
        const side_t* const side = addToSide(sides, face, beyond);
        if (!side || AAS_AreaIsClusterPortal(beyond))
            return false;
        opensOnto[side - sides.data()] = true;
    }
    return opensOnto[0] && opensOnto[1];
}

static bool isDoorway(const areaList_t& candidate)
{
    // Shared by all parts, so the planes found for the first part bind the others. The sorting
    // fills the sides and must therefore run before the tests that read them.
    sides_t sides;
    const auto& [front, back] = sides;
    return std::ranges::all_of(candidate, [&](int area) { return sortOuterFaces(sides, candidate, area); }) &&
           AAS_AreasConnected(front.areas) && AAS_AreasConnected(back.areas) &&
           std::ranges::find_first_of(front.edges, back.edges) == front.edges.end();
}

// Returns how many areas it marked.
static int AAS_TestPortalCandidate(int area)
{
    if (AAS_AreaIsClusterPortal(area) || !AAS_AreaIsGrounded(area))
        return 0;
    areaList_t candidate;
    AAS_CollectLesserPresenceAreas_r(candidate, area);
    if (!isDoorway(candidate))
        return 0;
    // The lower parts are marked too, so the search skips them when it comes to their own numbers.
    for (const int part : candidate) {
        aasworld.areaProps[part].contents |= ACONT_CLUSTERPORTAL | ACONT_ROUTEPORTAL;
        BotLog_Print("possible portal: %d\r\n", part);
    }
    return static_cast<int>(candidate.size());
}

void AAS_FindPortalCandidates()
{
    int count = 0;
    for (int area = 1; area < aasworld.numAreas(); area++)
        count += AAS_TestPortalCandidate(area);
    BotLibPrint(BOTPRINT_MESSAGE, "\r%6d possible portal areas\n", count);
}
