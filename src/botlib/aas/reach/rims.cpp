/*
 * Finds where the rim of one area passes straight above or below a floor edge of another, and
 * keeps the best such crossing. Each rim edge spans an upright plane, and the other area's ground
 * edges that lie in this plane are measured along the same level axis. Where two stretches
 * overlap, the heights at both ends of the overlap give the rise, and its rank decides whether it
 * replaces the best so far. Rims of the floor and of the liquid surface compete separately.
 */
#include "botlib/aas/reach/rims.h"

#include "botlib/aas/reach/finder_tools.h"

namespace {

// A point in an upright plane, with its place along that plane.
struct wallPoint_t {
    vec3f_t point;
    float place;
};

// Runs toward rising places.
struct wallEdge_t {
    wallPoint_t first, last;

    wallEdge_t(const vec3f_t& a, const vec3f_t& b, const vec3f_t& along)
        : first{a, Vec3_Dot(a, along) / Vec3_Dot(along, along)}, last{b, Vec3_Dot(b, along) / Vec3_Dot(along, along)}
    {
        if (first.place > last.place)
            std::swap(first, last);
    }

    // Straight above or below another edge's point.
    vec3f_t beside(const wallPoint_t& other) const
    {
        // Callers ask only for places strictly inside this edge, so the divisor is above zero. An
        // edge that climbs from 10 at place 0 to 14 at place 8 has height 12 at place 4.
        const float climb = (other.place - first.place) * (last.point.z - first.point.z) / (last.place - first.place);
        return {other.point.x, other.point.y, first.point.z + climb};
    }
};

// One end of the stretch that two edges have in common.
struct overlapEnd_t {
    vec3f_t onRim, onFloor;

    // Negative when the other floor lies below the rim, so a drop ranks as lower than any step up.
    float rise() const { return onFloor.z - onRim.z; }
};

} // namespace

static bool isNear(float a, float b, float tolerance)
{
    return a > b - tolerance && a < b + tolerance;
}

static std::pair<overlapEnd_t, overlapEnd_t> overlapOf(const wallEdge_t& rim, const wallEdge_t& floor)
{
    // Edges that match at both ends within half a unit keep their own points, with nothing
    // interpolated.
    const bool coincide =
        isNear(rim.first.place, floor.first.place, 0.5f) && isNear(rim.last.place, floor.last.place, 0.5f);
    const auto endAt = [&](const wallPoint_t& ofRim, const wallPoint_t& ofFloor, bool rimIsLonger) -> overlapEnd_t {
        if (coincide || isNear(ofRim.place, ofFloor.place, 0.1f))
            return {ofRim.point, ofFloor.point};
        if (rimIsLonger)
            return {rim.beside(ofFloor), ofFloor.point};
        return {ofRim.point, floor.beside(ofRim)};
    };
    // At each end the edge that reaches further is cut to the other's point. For a rim over places
    // 0 to 10 and a floor over 4 to 14, the overlap runs from the floor's 4 to the rim's 10.
    return {endAt(rim.first, floor.first, rim.first.place < floor.first.place),
            endAt(rim.last, floor.last, rim.last.place >= floor.last.place)};
}

// In the middle of the overlap when the rise is even, else at the end with the lesser rise.
static aas_rimcrossing_t crossingOf(const wallEdge_t& rim, const wallEdge_t& floor, int edge, const vec3f_t& outward)
{
    const auto [first, last] = overlapOf(rim, floor);
    const float length = Vec3_Distance(last.onFloor, first.onFloor);
    if (isNear(first.rise(), last.rise(), 1))
        return {{first.rise(), length},
                edge,
                (first.onRim + last.onRim) * 0.5f,
                (first.onFloor + last.onFloor) * 0.5f,
                outward};
    // With rises of 8 and 20 the crossing sits at the end with 8, but its length is still that of
    // the whole overlap.
    const overlapEnd_t& lower = first.rise() < last.rise() ? first : last;
    return {{lower.rise(), length}, edge, lower.onRim, lower.onFloor, outward};
}

// The edge is signed so that it runs clockwise seen from above.
static void tryRim(int edge, int to, std::optional<aas_rimcrossing_t>& best)
{
    // An edge running east along the north side of a floor gets an outward direction of north. An
    // upright edge has none and is passed over.
    const vec3f_t outward = Vec3_Normalized(Vec3_Cross(AAS_EdgeStart(edge) - AAS_EdgeEnd(edge), AAS_UP));
    if (outward == vec3f_t{})
        return;
    const vec3f_t along = Vec3_Cross(AAS_UP, outward);
    const wallEdge_t rim(AAS_EdgeEnd(edge), AAS_EdgeStart(edge), along);
    const aas_plane_t wall = {outward, Vec3_Dot(outward, AAS_EdgeEnd(edge))};

    for (const int face : AAS_FacesWith(to, FACEFL_GROUND)) {
        for (const int other : AAS_FaceEdges(AAS_Face(face))) {
            const vec3f_t& a = AAS_EdgeStart(std::abs(other));
            const vec3f_t& b = AAS_EdgeEnd(std::abs(other));
            if (std::abs(wall.distanceTo(a)) > 0.1f || std::abs(wall.distanceTo(b)) > 0.1f)
                continue;
            const wallEdge_t floor(a, b, along);
            // Stretches that merely touch at one place do not overlap.
            if (rim.last.place <= floor.first.place || floor.last.place <= rim.first.place)
                continue;
            const aas_rimcrossing_t crossing = crossingOf(rim, floor, std::abs(edge), outward);
            if (crossing.rank.beats(best ? best->rank : aas_crossingrank_t{}))
                best = crossing;
        }
    }
}

aas_rimcrossings_t AAS_FindRimCrossings(int from, int to)
{
    constexpr float MIN_SURFACE_FLATNESS = 0.7f;
    aas_rimcrossings_t rims;
    for (const int number : AAS_AreaFaces(from)) {
        const aas_face_t& face = AAS_Face(number);
        if (face.faceFlags & FACEFL_GROUND) {
            for (const int edge : AAS_FaceEdges(face))
                tryRim(edge, to, rims.floor);
        } else if (AAS_AreaIsLiquid(from) && AAS_InwardNormal(-number).z >= MIN_SURFACE_FLATNESS) {
            // The sign of a face's number tells from which side it is seen. The edges are reversed
            // for one of the two sides, so that tryRim gets them clockwise from above.
            for (const int edge : AAS_FaceEdges(face))
                tryRim(number < 0 ? edge : -edge, to, rims.surface);
        }
    }
    return rims;
}
