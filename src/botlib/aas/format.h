// The navigation file, maps/<name>.aas: a header and 14 lumps of fixed little-endian records, which are also the
// records that the library works on. This header stands alone, for the writers in tools/.
//
// The world is a tree of planes whose leaves are convex areas. It is built for the origin of a player's box, so the
// solids are already grown by that box and a moving player is a moving point. Areas are bounded by faces, faces by
// edges. Directed links say how to get from one area to another; areas form clusters, which meet at portal areas.
// Record 0 of the edges, faces, areas, properties, links, nodes, portals and clusters is unused, so that 0 can mean
// none and a number can carry a sign.
#pragma once

#include "core/vector.h"

#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::array<char, 4> AAS_MAGIC = {'Z', 'A', 'A', 'S'};
constexpr int32_t AAS_VERSION_PREVIOUS = 4; // plain header
constexpr int32_t AAS_VERSION_CURRENT = 5;  // scrambled header

// The postures that fit somewhere.
constexpr int PRES_NONE = 1; // outside every area
constexpr int PRES_NORMAL = 2;
constexpr int PRES_CROUCH = 4;

constexpr bounds_t PRESENCE_BOX_NORMAL = {{-15, -15, -24}, {15, 15, 32}};
constexpr bounds_t PRESENCE_BOX_CROUCH = {{-15, -15, -24}, {15, 15, 8}};

// What an area holds. Here and in the flags below, other bits are carried along untouched.
constexpr int ACONT_WATER = 0x1;
constexpr int ACONT_LAVA = 0x2;
constexpr int ACONT_SLIME = 0x4;
constexpr int ACONT_CLUSTERPORTAL = 0x8;
constexpr int ACONT_ROUTEPORTAL = 0x20; // a portal that the search found, not one that the file forced
constexpr int ACONT_TELEPORTER = 0x40;
constexpr int ACONT_JUMPPAD = 0x80;
constexpr int ACONT_DONOTENTER = 0x100;
constexpr int ACONT_VIEWPORTAL = 0x200; // was a portal in an earlier clustering
constexpr int ACONT_NOTTEAM1 = 0x800;
constexpr int ACONT_NOTTEAM2 = 0x1000;

constexpr int AFL_GROUNDED = 0x1;
constexpr int AFL_LADDER = 0x2;
constexpr int AFL_LIQUID = 0x4;
constexpr int AFL_DISABLED = 0x8; // closed to routing
constexpr int AFL_BRIDGE = 0x10;
constexpr int AFL_WEAPONJUMP = 0x2000; // worth a weapon jump

constexpr int FACEFL_SOLID = 0x1;
constexpr int FACEFL_LADDER = 0x2;
constexpr int FACEFL_GROUND = 0x4;

// How a link is travelled: the low 24 bits of its travelType.
constexpr int TT_INVALID = 1;
constexpr int TT_WALK = 2;
constexpr int TT_CROUCH = 3;
constexpr int TT_BARRIERJUMP = 4;
constexpr int TT_JUMP = 5;
constexpr int TT_LADDER = 6;
constexpr int TT_WALKOFFLEDGE = 7;
constexpr int TT_SWIM = 8;
constexpr int TT_WATERJUMP = 9;
constexpr int TT_TELEPORT = 10;
constexpr int TT_ELEVATOR = 11;
constexpr int TT_ROCKETJUMP = 12;
constexpr int TT_BFGJUMP = 13;
constexpr int TT_GRAPPLEHOOK = 14;
constexpr int TT_JUMPPAD = 18;
constexpr int TT_FUNCBOB = 19;

constexpr int TT_TYPEMASK = 0xFFFFFF;
constexpr int TT_NOTTEAM1 = 0x1000000; // the team bits are stored, but routing does not enforce them
constexpr int TT_NOTTEAM2 = 0x2000000;

struct aas_boxrecord_t {
    uint8_t bytes[32]; // carried along unread
};

using aas_vertex_t = vec3f_t;

// Planes 2k and 2k + 1 are the two sides of one plane.
struct aas_plane_t {
    vec3f_t normal;
    float dist;
    int32_t unused; // carried along unread

    // Positive in front. A point on the plane counts as behind it.
    constexpr float distanceTo(const vec3f_t& point) const { return Vec3_Dot(point, normal) - dist; }
};

struct aas_edge_t {
    int32_t vertex[2];
};

struct aas_face_t {
    int32_t plane;
    int32_t faceFlags;
    int32_t edgeCount, firstEdge; // a run of the edge list, clockwise seen from the front
    int32_t frontArea, backArea;  // 0 for none

    constexpr int32_t areaBeyond(int32_t area) const { return frontArea == area ? backArea : frontArea; }
};

struct aas_area_t {
    int32_t areaNum;
    int32_t faceCount, firstFace; // a run of the face list
    vec3f_t mins, maxs, center;
};

struct aas_areaprops_t {
    int32_t contents, areaFlags, presenceType;
    int32_t cluster;                // 0 for none; minus the portal's number for a portal
    int32_t clusterAreaNum;         // a portal keeps its two numbers in the portal record
    int32_t reachCount, firstReach; // the links that leave the area
};

struct aas_reachlink_t {
    int32_t areaNum;          // where it leads; may be 0
    int32_t faceNum, edgeNum; // what it crosses, signed, or 0
    vec3f_t start, end;
    int32_t travelType;
    uint16_t travelTime; // hundredths of a second
    uint16_t pad;        // zero

    constexpr int type() const { return travelType & TT_TYPEMASK; }

    // Rides and jump pads keep other data in faceNum and edgeNum: for a pad, the upward and the level launch speed.
    constexpr bool namesGeometry() const
    {
        return type() != TT_ELEVATOR && type() != TT_JUMPPAD && type() != TT_FUNCBOB;
    }
};

constexpr int AAS_ROOT_NODE = 1;

struct aas_node_t {
    int32_t plane;
    int32_t children[2]; // front, back: a node, minus an area, or 0 for solid
};

struct aas_portal_t {
    int32_t areaNum;
    int32_t frontCluster, backCluster;
    int32_t clusterAreaNum[2]; // inside the front and the back cluster
};

struct aas_cluster_t {
    int32_t areaCount;                // areas and portal sides, numbered from 0
    int32_t reachAreaCount;           // those with links, which are numbered first
    int32_t portalCount, firstPortal; // a run of the portal list
};

static_assert(sizeof(aas_boxrecord_t) == 32 && sizeof(aas_plane_t) == 20 && sizeof(aas_edge_t) == 8);
static_assert(sizeof(aas_face_t) == 24 && sizeof(aas_area_t) == 48 && sizeof(aas_areaprops_t) == 28);
static_assert(sizeof(aas_reachlink_t) == 44 && offsetof(aas_reachlink_t, travelTime) == 40);
static_assert(sizeof(aas_node_t) == 12 && sizeof(aas_portal_t) == 20 && sizeof(aas_cluster_t) == 16);

enum aas_lumpnum_t {
    AASLUMP_BOXES,
    AASLUMP_VERTEXES,
    AASLUMP_PLANES,
    AASLUMP_EDGES,
    AASLUMP_EDGELIST,
    AASLUMP_FACES,
    AASLUMP_FACELIST,
    AASLUMP_AREAS,
    AASLUMP_AREAPROPS,
    AASLUMP_REACH,
    AASLUMP_NODES,
    AASLUMP_PORTALS,
    AASLUMP_PORTALLIST,
    AASLUMP_CLUSTERS,
    AASLUMP_COUNT
};

// The lumps, each held in an Array of its records, such as std::vector.
template <template <typename...> typename Array>
struct aas_lumps_t {
    Array<aas_boxrecord_t> boxes;
    Array<aas_vertex_t> vertexes;
    Array<aas_plane_t> planes;
    Array<aas_edge_t> edges;
    Array<int32_t> edgeList; // negative when the edge is walked backwards
    Array<aas_face_t> faces;
    Array<int32_t> faceList; // negative when the area lies behind the face
    Array<aas_area_t> areas;
    Array<aas_areaprops_t> areaProps;
    Array<aas_reachlink_t> reach;
    Array<aas_node_t> nodes;
    Array<aas_portal_t> portals;
    Array<int32_t> portalList;
    Array<aas_cluster_t> clusters;
};

// Calls visit(lump number, that array of each set of lumps), in file order.
template <typename Visitor, typename... Lumps>
void AAS_ForEachLump(Visitor visit, Lumps&... lumps)
{
    visit(AASLUMP_BOXES, lumps.boxes...);
    visit(AASLUMP_VERTEXES, lumps.vertexes...);
    visit(AASLUMP_PLANES, lumps.planes...);
    visit(AASLUMP_EDGES, lumps.edges...);
    visit(AASLUMP_EDGELIST, lumps.edgeList...);
    visit(AASLUMP_FACES, lumps.faces...);
    visit(AASLUMP_FACELIST, lumps.faceList...);
    visit(AASLUMP_AREAS, lumps.areas...);
    visit(AASLUMP_AREAPROPS, lumps.areaProps...);
    visit(AASLUMP_REACH, lumps.reach...);
    visit(AASLUMP_NODES, lumps.nodes...);
    visit(AASLUMP_PORTALS, lumps.portals...);
    visit(AASLUMP_PORTALLIST, lumps.portalList...);
    visit(AASLUMP_CLUSTERS, lumps.clusters...);
}

struct aas_lump_t {
    int32_t offset, length; // bytes
};

struct aas_fileheader_t {
    std::array<char, 4> magic;
    int32_t version;
    int32_t mapChecksum;
    aas_lump_t lumps[AASLUMP_COUNT];
};
static_assert(sizeof(aas_fileheader_t) == 124);

// The plain header of a file in which these lumps follow it back to back.
template <typename Lumps>
aas_fileheader_t AAS_MakeHeader(const Lumps& lumps, int32_t version, int32_t mapChecksum)
{
    aas_fileheader_t header = {AAS_MAGIC, version, mapChecksum};
    int32_t offset = sizeof header;
    const auto place = [&](aas_lumpnum_t lump, const auto& records) {
        header.lumps[lump] = {offset, static_cast<int32_t>(std::span(records).size_bytes())};
        offset += header.lumps[lump].length;
    };
    AAS_ForEachLump(place, lumps);
    return header;
}

// Scrambles, and likewise restores, all that follows the version. The key is this engine's own: a version 5 file from
// a producer with another key is refused as out of date.
inline void AAS_HeaderScramble(aas_fileheader_t& header)
{
    uint8_t key = 0xA5;
    for (std::byte& byte :
         std::as_writable_bytes(std::span(&header, 1)).subspan(offsetof(aas_fileheader_t, mapChecksum)))
        byte ^= std::byte{key++};
}
