// Builds a map's tree: space is halved on the boxes of its brushes and clusters until no such box ends inside a cell,
// and what a solid brush's cuts take from its box is then split off along those cuts.
#include "core/plane.h"
#include "tools/map/map_build.h"

#include <numeric>

// The outermost leafs reach for ever; their stored bounds end this far beyond the world.
constexpr float TREE_MARGIN = 64;

namespace {

// The lists hold indexes into the description's world brushes and clusters. A box that only
// touches the cell's face is not in them.
struct cell_t {
    bounds_t bounds;
    std::vector<int32_t> brushes, clusters; // those that reach into it
};

struct axialSplit_t {
    int axis;
    float at;
};

} // namespace

// Solid must be set and the other two clear; masking all three and comparing tests this at once.
static bool isOpaque(const mapBrush_t& brush)
{
    return (brush.material.contents & (CONTENTS_SOLID | CONTENTS_DETAIL | CONTENTS_TRANSLUCENT)) == CONTENTS_SOLID;
}

// Both boxes lie along the axes, so testing two opposite corners, each as a box without size, is
// enough.
static bool encloses(const bounds_t& outer, const bounds_t& inner)
{
    return Bounds_Overlap(outer, {inner.mins, inner.mins}) && Bounds_Overlap(outer, {inner.maxs, inner.maxs});
}

// Rounds outwards, so that the whole numbers never give less than the cell: -0.5 becomes -1 and
// 10.2 becomes 11.
template <typename Record>
static Record boundedBy(const cell_t& cell)
{
    Record record{};
    for (int axis = 0; axis < 3; axis++) {
        record.mins[axis] = static_cast<int32_t>(std::floor(cell.bounds.mins[axis]));
        record.maxs[axis] = static_cast<int32_t>(std::ceil(cell.bounds.maxs[axis]));
    }
    return record;
}

// Open space that no described cluster reaches is treated like solid for visibility. The brushes
// are listed in either case. The result is the encoded form that a node stores as a child, not the
// leaf's plain index.
static int32_t addLeaf(mapBuild_t& build, const cell_t& cell, bool isSolid)
{
    const auto& clusters = build.description.clusters;
    auto leaf = boundedBy<bspLeaf_t>(cell);
    if (isSolid || (!clusters.empty() && cell.clusters.empty())) {
        leaf.cluster = leaf.area = -1;
    } else if (!clusters.empty()) {
        // The lists begin in ascending order and are only ever thinned out, so the front is the
        // cluster described first.
        leaf.cluster = cell.clusters.front();
        leaf.area = clusters[leaf.cluster].area;
    }
    leaf.leafBrushes = appendRun(build.file.leafBrushes, cell.brushes);
    build.file.leafs.push_back(leaf);
    return BSP_ChildLeaf(countOf(build.file.leafs) - 1);
}

// The node's place is taken before its children are made, which puts the root at 0, where
// leafsInBox starts. Its contents are written by index at the end, because the children grow the
// same vector and a reference into it might no longer hold. The children come as functions so that
// they run only after the place is taken.
static int32_t addNode(mapBuild_t& build, const cell_t& cell, const bspPlane_t& plane, auto addFront, auto addBack)
{
    auto node = boundedBy<bspNode_t>(cell);
    node.planeNum = planeNumber(build, plane);
    const int32_t number = countOf(build.file.nodes);
    build.file.nodes.emplace_back();
    node.children[0] = addFront();
    node.children[1] = addBack();
    build.file.nodes[number] = node;
    return number;
}

// The cell lies inside the brush's box, and behind its cuts before this one.
static int32_t addCutNodes(mapBuild_t& build, const cell_t& cell, int32_t brushNum, size_t cut)
{
    const std::vector<bspPlane_t>& cuts = build.description.world.brushes[brushNum].cuts;
    // Behind all the cuts is what is left of the brush. Three cuts make a chain of three nodes
    // with three open leafs and one solid one.
    if (cut == cuts.size())
        return addLeaf(build, cell, true);
    // In front of a cut this brush is gone, but others that reach into the cell stay listed.
    cell_t outside = cell;
    std::erase(outside.brushes, brushNum);
    return addNode(
        build, cell, cuts[cut], [&] { return addLeaf(build, outside, false); },
        [&] { return addCutNodes(build, cell, brushNum, cut + 1); });
}

// Of the median box face on each axis, the one that leaves the fewest boxes on its fuller side.
static std::optional<axialSplit_t> chooseSplit(const mapDescription_t& map, const cell_t& cell)
{
    // Detail brushes do not split space; they are still listed in the leafs they reach.
    std::vector<bounds_t> boxes;
    for (const int32_t brushNum : cell.brushes) {
        if (const mapBrush_t& brush = map.world.brushes[brushNum]; !(brush.material.contents & CONTENTS_DETAIL))
            boxes.push_back(brush.bounds);
    }
    for (const int32_t cluster : cell.clusters)
        boxes.push_back(map.clusters[cluster].bounds);

    std::optional<axialSplit_t> best;
    ptrdiff_t bestLoad = PTRDIFF_MAX;
    for (int axis = 0; axis < 3; axis++) {
        std::vector<float> faces;
        for (const bounds_t& box : boxes)
            faces.insert(faces.end(), {box.mins[axis], box.maxs[axis]});
        // Only faces strictly inside count. One on the cell's edge would leave a half without size
        // and the other unchanged, and the recursion would not end. No faces on any axis means
        // that the cell is finished.
        std::erase_if(faces, [&](float at) { return at <= cell.bounds.mins[axis] || at >= cell.bounds.maxs[axis]; });
        if (faces.empty())
            continue;
        // Sorting in full is not needed: nth_element puts the right value at the iterator. Of four
        // faces it is the third smallest.
        const auto median = faces.begin() + std::ssize(faces) / 2;
        std::ranges::nth_element(faces, median);
        // A box that spans the plane counts on both sides. Boxes from 0 to 10, 5 to 15 and 10 to
        // 20 split at 10 give two on each side, a load of 2.
        const ptrdiff_t load =
            std::max(std::ranges::count_if(boxes, [&](const bounds_t& box) { return box.maxs[axis] > *median; }),
                     std::ranges::count_if(boxes, [&](const bounds_t& box) { return box.mins[axis] < *median; }));
        if (load < bestLoad) {
            bestLoad = load;
            best = {axis, *median};
        }
    }
    return best;
}

// Works on its own copy of the cell. Brushes are sorted by their boxes alone, so one with cuts can
// be listed where its solid part does not reach.
static cell_t halfOf(const mapDescription_t& map, cell_t cell, axialSplit_t split, bool front)
{
    (front ? cell.bounds.mins : cell.bounds.maxs)[split.axis] = split.at;
    const auto staysOut = [&](const bounds_t& box) {
        return front ? box.maxs[split.axis] <= split.at : box.mins[split.axis] >= split.at;
    };
    std::erase_if(cell.brushes, [&](int32_t brush) { return staysOut(map.world.brushes[brush].bounds); });
    std::erase_if(cell.clusters, [&](int32_t cluster) { return staysOut(map.clusters[cluster].bounds); });
    return cell;
}

// A cell wholly inside an opaque brush without cuts ends here as solid, however many other boxes
// reach into it. One with cuts is only remembered, since its cut nodes may not be split any
// further and must come last.
static int32_t addSubtree(mapBuild_t& build, const cell_t& cell)
{
    const mapDescription_t& map = build.description;
    std::optional<int32_t> cutFiller;
    for (const int32_t brushNum : cell.brushes) {
        const mapBrush_t& brush = map.world.brushes[brushNum];
        if (!isOpaque(brush) || !encloses(brush.bounds, cell.bounds))
            continue;
        if (brush.cuts.empty())
            return addLeaf(build, cell, true);
        cutFiller = brushNum;
    }

    std::optional<axialSplit_t> split = chooseSplit(map, cell);
    // Holds at the first call only, as the root takes its place before its children are made. The
    // margin makes that cell at least 128 high, so a plane one unit above its bottom lies inside.
    if (!split && build.file.nodes.empty())
        split = {2, cell.bounds.mins.z + 1}; // a tree needs a root
    if (!split)
        return cutFiller ? addCutNodes(build, cell, *cutFiller, 0) : addLeaf(build, cell, false);

    // The normal points along the axis, so the front child is the half with the greater
    // coordinates, as halfOf takes it.
    bspPlane_t plane{.dist = split->at};
    plane.normal[split->axis] = 1;
    return addNode(
        build, cell, plane, [&] { return addSubtree(build, halfOf(map, cell, *split, true)); },
        [&] { return addSubtree(build, halfOf(map, cell, *split, false)); });
}

void buildTree(mapBuild_t& build, const bounds_t& worldBounds)
{
    const mapDescription_t& map = build.description;
    cell_t everything{worldBounds, std::vector<int32_t>(map.world.brushes.size()),
                      std::vector<int32_t>(map.clusters.size())};
    std::iota(everything.brushes.begin(), everything.brushes.end(), 0);
    std::iota(everything.clusters.begin(), everything.clusters.end(), 0);
    for (const mapCluster_t& cluster : map.clusters) {
        Bounds_AddPoint(everything.bounds, cluster.bounds.mins);
        Bounds_AddPoint(everything.bounds, cluster.bounds.maxs);
    }
    // The margin also puts the outermost brush faces strictly inside the first cell; without it
    // chooseSplit would pass over them.
    everything.bounds = Bounds_Widened(everything.bounds, TREE_MARGIN);
    addSubtree(build, everything);
    // One list for each leaf, needed before addSurfaces puts anything into them.
    build.leafSurfaces.resize(build.file.leafs.size());
}

// Goes down both sides of each plane that the box spans. Each leaf has one parent, so none is
// found twice; their order has no meaning. The tree must have its root node.
std::vector<int32_t> leafsInBox(const bspFile_t& file, const bounds_t& box)
{
    std::vector<int32_t> leafs;
    std::vector<int32_t> pending = {0};
    while (!pending.empty()) {
        const int32_t child = pending.back();
        pending.pop_back();
        // Children below zero are leafs, and BSP_ChildLeaf turns the code back into the index,
        // just as it made it.
        if (child < 0) {
            leafs.push_back(BSP_ChildLeaf(child));
            continue;
        }
        const bspNode_t& node = file.nodes[child];
        clipPlane_t plane{file.planes[node.planeNum].normal, file.planes[node.planeNum].dist};
        Plane_SetSignBits(plane);
        const int sides = Plane_BoxSide(box, plane);
        if (sides & BOX_IN_FRONT)
            pending.push_back(node.children[0]);
        if (sides & BOX_BEHIND)
            pending.push_back(node.children[1]);
    }
    return leafs;
}
