/*
 * Rebuilds the world's geometry so that just the ladder faces of its areas, with their edges and
 * vertexes, remain. A record gets its new number when something first refers to it, and the tables
 * in optimized_t make later references reuse that number. Links are renumbered after the areas,
 * when the tables are complete. The new arrays are installed last, because the earlier steps still
 * read the old ones.
 */
#include "botlib/aas/optimize.h"

#include "botlib/aas/world.h"
#include "botlib/services.h"

namespace {

constexpr int NOT_COPIED = -1; // vertexes count from 0

// The geometry that stays, numbered in the order of first use, and the new number of each old record.
struct optimized_t {
    std::vector<aas_vertex_t> vertexes;
    // The blank record 0 makes real edges and faces count from 1, so 0 can mean dropped and a sign
    // can be carried by the rest.
    std::vector<aas_edge_t> edges = {aas_edge_t{}};
    std::vector<aas_face_t> faces = {aas_face_t{}};
    std::vector<int32_t> edgeList, faceList;

    std::vector<int32_t> newVertexes = std::vector<int32_t>(aasworld.vertexes.size(), NOT_COPIED);
    std::vector<int32_t> newEdges = std::vector<int32_t>(aasworld.numEdges());
    std::vector<int32_t> newFaces = std::vector<int32_t>(aasworld.numFaces());
};

} // namespace

template <typename T>
static int32_t nextNumber(const std::vector<T>& records)
{
    return static_cast<int32_t>(records.size());
}

// Keeps the sign; 0 for what was dropped.
static int32_t renumbered(const std::vector<int32_t>& newNumbers, int32_t old)
{
    // If old edge 7 became 3, then 7 gives 3 and -7 gives -3.
    return old == 0 ? 0 : old < 0 ? -newNumbers[-old] : newNumbers[old];
}

static int32_t remapVertex(optimized_t& work, int32_t vertex)
{
    if (work.newVertexes[vertex] == NOT_COPIED) {
        work.newVertexes[vertex] = nextNumber(work.vertexes);
        work.vertexes.push_back(aasworld.vertexes[vertex]);
    }
    return work.newVertexes[vertex];
}

static int32_t AAS_OptRemapEdge(optimized_t& work, int32_t signedEdge)
{
    if (const int number = std::abs(signedEdge); work.newEdges[number] == 0) {
        const aas_edge_t& edge = aasworld.edges[number];
        // The number must be taken before the record is appended, since it is the position the
        // record will get.
        work.newEdges[number] = nextNumber(work.edges);
        work.edges.push_back({remapVertex(work, edge.vertex[0]), remapVertex(work, edge.vertex[1])});
    }
    return renumbered(work.newEdges, signedEdge);
}

// Bots look at the faces of a ladder to climb it, and at no others.
static bool AAS_OptKeepFace(const aas_face_t& face)
{
    return face.faceFlags & FACEFL_LADDER;
}

static int32_t AAS_OptRemapFace(optimized_t& work, int32_t signedFace)
{
    const aas_face_t& face = AAS_Face(signedFace);
    if (const int number = std::abs(signedFace); work.newFaces[number] == 0 && AAS_OptKeepFace(face)) {
        work.newFaces[number] = nextNumber(work.faces);
        // The copy keeps the face's other fields. Its edges are all appended in their old order,
        // so just the start of their run changes.
        work.faces.emplace_back(face).firstEdge = nextNumber(work.edgeList);
        for (const int32_t edge : AAS_FaceEdges(face))
            work.edgeList.push_back(AAS_OptRemapEdge(work, edge));
    }
    return renumbered(work.newFaces, signedFace);
}

static void AAS_OptRemapArea(optimized_t& work, int area)
{
    const int32_t firstFace = nextNumber(work.faceList);
    for (const int32_t face : AAS_AreaFaces(area)) {
        if (const int32_t kept = AAS_OptRemapFace(work, face))
            work.faceList.push_back(kept);
    }
    // Set after the loop, which still walks the area's old range. An area without ladder faces
    // ends with a count of 0.
    aasworld.areas[area].firstFace = firstFace;
    aasworld.areas[area].faceCount = nextNumber(work.faceList) - firstFace;
}

static void AAS_OptInstall(const optimized_t& work)
{
    aasworld.vertexes = botArray_t<aas_vertex_t>::zoneCopy(work.vertexes);
    aasworld.edges = botArray_t<aas_edge_t>::zoneCopy(work.edges);
    aasworld.edgeList = botArray_t<int32_t>::zoneCopy(work.edgeList);
    aasworld.faces = botArray_t<aas_face_t>::zoneCopy(work.faces);
    aasworld.faceList = botArray_t<int32_t>::zoneCopy(work.faceList);
}

void AAS_OptimizeWorld()
{
    optimized_t work;
    // The loop below skips area 0, whose old face range would otherwise outlive the list it refers
    // to.
    aasworld.areas[0] = {};
    for (int area = 1; area < aasworld.numAreas(); area++)
        AAS_OptRemapArea(work, area);
    for (aas_reachlink_t& link : aasworld.reach) {
        if (link.namesGeometry()) {
            // A link whose face or edge was dropped gets 0 here; links that do not name geometry
            // keep their numbers.
            link.faceNum = renumbered(work.newFaces, link.faceNum);
            link.edgeNum = renumbered(work.newEdges, link.edgeNum);
        }
    }
    AAS_OptInstall(work);
    BotLibPrint(BOTPRINT_MESSAGE, "AAS data optimized.\n");
}
