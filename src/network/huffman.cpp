// Besides the tree, the nodes form a list by rising weight. Nodes of equal weight are a block, whose highest node is
// its leader. Every tie-break here decides bits on the wire.
#include "network/huffman.h"

#include <algorithm>
#include <utility>

constexpr int ESCAPE_SYMBOL = 256; // stands for every byte not seen yet, which then follows as 8 plain bits
constexpr int INTERNAL_SYMBOL = 257;
// The escape leaf, then a fork and a leaf for each of the 256 byte values: 1 + 2 * 256 = 513.
constexpr int MAX_HUFF_NODES = 2 * 256 + 1;
constexpr int SIZE_BYTES = 2;
constexpr int MAX_AREA_BYTES = 0xFFFF;

namespace {

struct huffNode_t;

// Shared by the nodes of a block.
struct leaderSlot_t {
    huffNode_t* leader;
    // Links the slots given back by leaveBlock. Without their reuse slotCount could run past the
    // array in a long message.
    leaderSlot_t* nextFree;
};

struct huffNode_t {
    huffNode_t *child0, *child1, *parent;
    huffNode_t *higher, *lower;
    leaderSlot_t* leaderSlot;
    int weight;
    int symbol;
};

// The pointers lead into its own arrays, so a copy of the struct would still refer to the
// original's nodes. The escape leaf is the root at first, which gives it an empty path.
struct huffState_t {
    huffNode_t nodes[MAX_HUFF_NODES] = {{.symbol = ESCAPE_SYMBOL}};
    int nodeCount = 1;
    leaderSlot_t slots[MAX_HUFF_NODES] = {};
    int slotCount = 0;
    leaderSlot_t* freeSlots = nullptr;

    huffNode_t* const escapeNode = &nodes[0]; // always of weight 0 and lowest in the list
    huffNode_t* root = escapeNode;
    huffNode_t* leafOf[256] = {};
};

// Over cleared bytes when writing. Beyond them bits are only counted, and read as 0.
struct bitStream_t {
    std::span<uint8_t> bytes;
    size_t bitCursor = SIZE_BYTES * 8;

    bool atEnd() const { return bitCursor / 8 >= bytes.size(); }

    void put(bool bit)
    {
        if (!atEnd())
            bytes[bitCursor / 8] |= static_cast<uint8_t>(bit << bitCursor % 8);
        ++bitCursor;
    }

    bool get()
    {
        const bool bit = !atEnd() && (bytes[bitCursor / 8] >> bitCursor % 8 & 1);
        ++bitCursor;
        return bit;
    }
};

} // namespace

static bool sameWeight(const huffNode_t* neighbour, const huffNode_t& node)
{
    return neighbour && neighbour->weight == node.weight;
}

// Expects the node to be linked at the low end of the block for its weight, so only the higher
// neighbour needs a look.
static void joinBlock(huffState_t& state, huffNode_t& node)
{
    if (sameWeight(node.higher, node)) {
        node.leaderSlot = node.higher->leaderSlot;
        return;
    }
    node.leaderSlot =
        state.freeSlots ? std::exchange(state.freeSlots, state.freeSlots->nextFree) : &state.slots[state.slotCount++];
    node.leaderSlot->leader = &node;
}

// The node is its block's highest.
static void leaveBlock(huffState_t& state, huffNode_t& node)
{
    // The next node down takes over the lead. If there is none, the block is gone and its slot
    // goes to the free list.
    if (sameWeight(node.lower, node))
        node.leaderSlot->leader = node.lower;
    else
        node.leaderSlot->nextFree = std::exchange(state.freeSlots, node.leaderSlot);
}

static huffNode_t*& placeOf(huffState_t& state, const huffNode_t& node)
{
    if (!node.parent)
        return state.root;
    return node.parent->child0 == &node ? node.parent->child0 : node.parent->child1;
}

// Siblings keep their sides.
static void Huff_SwapSubtrees(huffState_t& state, huffNode_t& a, huffNode_t& b)
{
    if (a.parent == b.parent)
        return;
    // The parents must change last, because placeOf finds the links through them.
    std::swap(placeOf(state, a), placeOf(state, b));
    std::swap(a.parent, b.parent);
}

static void linkNeighbours(huffNode_t& node)
{
    if (node.higher)
        node.higher->lower = &node;
    if (node.lower)
        node.lower->higher = &node;
}

static void Huff_SwapRanks(huffNode_t& a, huffNode_t& b)
{
    std::swap(a.higher, b.higher);
    std::swap(a.lower, b.lower);
    // When a lies just below b, the swaps leave b.higher = b and a.lower = a, so each such link is
    // turned to the other node.
    for (const auto& [node, other] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        if (node->higher == node)
            node->higher = other;
        if (node->lower == node)
            node->lower = other;
    }
    linkNeighbours(a);
    linkNeighbours(b);
}

// Raises a node by 1 and then its ancestors, keeping the list sorted: the node first trades places
// with the leader of its block, so nothing of its old weight is left above it.
static void Huff_BumpWeight(huffState_t& state, huffNode_t& node)
{
    if (sameWeight(node.higher, node)) {
        huffNode_t& leader = *node.leaderSlot->leader;
        // A node whose sibling is the escape leaf weighs as much as its parent, and a subtree
        // cannot trade places with its own ancestor. Then only the ranks change.
        if (&leader != node.parent)
            Huff_SwapSubtrees(state, leader, node);
        Huff_SwapRanks(leader, node);
    }
    // leaveBlock compares by the old weight and joinBlock by the new, so the increment stands
    // between them. After a swap the slot still names the old leader, which leaveBlock corrects.
    leaveBlock(state, node);
    ++node.weight;
    joinBlock(state, node);

    if (!node.parent)
        return;
    Huff_BumpWeight(state, *node.parent);
    // The parent has caught up with this node's weight and must rank above it again.
    if (node.lower == node.parent) {
        Huff_SwapRanks(node, *node.parent);
        if (node.leaderSlot->leader == &node)
            node.leaderSlot->leader = node.parent;
    }
}

// With weight 1, directly above the escape leaf in the list.
static huffNode_t& addNode(huffState_t& state, int symbol)
{
    huffNode_t& node = state.nodes[state.nodeCount++];
    node = {.higher = state.escapeNode->higher, .lower = state.escapeNode, .weight = 1, .symbol = symbol};
    linkNeighbours(node);
    joinBlock(state, node);
    return node;
}

static void Huff_CountSymbol(huffState_t& state, uint8_t symbol)
{
    if (huffNode_t* known = state.leafOf[symbol]) {
        Huff_BumpWeight(state, *known);
        return;
    }

    huffNode_t& escape = *state.escapeNode;
    // The fork goes in first so that the leaf ends up below it: escape, leaf, fork from the lowest
    // rank up.
    huffNode_t& fork = addNode(state, INTERNAL_SYMBOL);
    huffNode_t& leaf = addNode(state, symbol);
    state.leafOf[symbol] = &leaf;

    // Has to run while the escape leaf still has its old parent.
    placeOf(state, escape) = &fork;
    fork.parent = escape.parent;
    fork.child0 = &escape;
    fork.child1 = &leaf;
    escape.parent = leaf.parent = &fork;
    // The fork already carries the new byte's weight of 1, so counting goes on one level up.
    if (fork.parent)
        Huff_BumpWeight(state, *fork.parent);
}

static void Huff_EmitPath(const huffNode_t& node, bitStream_t& out)
{
    if (!node.parent)
        return;
    Huff_EmitPath(*node.parent, out);
    out.put(node.parent->child1 == &node);
}

static void Huff_EncodeSymbol(const huffState_t& state, uint8_t symbol, bitStream_t& out)
{
    if (const huffNode_t* known = state.leafOf[symbol]) {
        Huff_EmitPath(*known, out);
        return;
    }
    Huff_EmitPath(*state.escapeNode, out);
    for (int bit = 7; bit >= 0; --bit)
        out.put(symbol >> bit & 1);
}

static uint8_t Huff_DecodeSymbol(const huffState_t& state, bitStream_t& in)
{
    const huffNode_t* node = state.root;
    // Past the end of the data every bit is 0, so the descent still reaches a leaf.
    while (node->symbol == INTERNAL_SYMBOL)
        node = in.get() ? node->child1 : node->child0;
    if (node->symbol != ESCAPE_SYMBOL)
        return static_cast<uint8_t>(node->symbol);

    int symbol = 0;
    for (int bit = 0; bit < 8; ++bit)
        symbol = symbol << 1 | in.get();
    return static_cast<uint8_t>(symbol);
}

static void replaceArea(msg_t& msg, int offset, byteSpan_t bytes)
{
    std::ranges::copy(bytes, msg.buffer + offset);
    msg.usedBytes = offset + static_cast<int32_t>(bytes.size());
}

// Each byte is coded with the tree as it stood before that byte, since the reader cannot count a
// byte it has not decoded yet. For "aa" the first takes 8 plain bits and the second a single 1.
bool Huff_PackMessage(msg_t& msg, int offset)
{
    const int count = msg.usedBytes - offset;
    if (count <= 0)
        return true;
    if (count > MAX_AREA_BYTES)
        return false;

    uint8_t packed[MAX_AREA_BYTES + 1] = {static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    bitStream_t out{packed};
    huffState_t state;
    for (const uint8_t symbol : MSG_Contents(msg).subspan(static_cast<size_t>(offset))) {
        Huff_EncodeSymbol(state, symbol, out);
        Huff_CountSymbol(state, symbol);
    }

    // Counts the byte the cursor stands in even when it holds no bits yet: a one-byte message ends
    // at bit 24 and takes 4 bytes.
    const size_t size = out.bitCursor / 8 + 1;
    if (out.atEnd() || size > static_cast<size_t>(msg.capacity - offset))
        return false;
    replaceArea(msg, offset, {packed, size});
    return true;
}

void Huff_ExpandMessage(msg_t& msg, int offset)
{
    if (msg.usedBytes <= offset)
        return;

    bitStream_t in{MSG_Contents(msg).subspan(static_cast<size_t>(offset))};
    const int statedSize = in.bytes[0] << 8 | (in.bytes.size() > 1 ? in.bytes[1] : 0);
    const auto size = static_cast<size_t>(std::min(statedSize, msg.capacity - offset));

    // Decoding needs a buffer of its own because the code is read from the very area that the
    // result replaces.
    uint8_t expanded[MAX_AREA_BYTES] = {};
    huffState_t state;
    for (size_t i = 0; i < size && !in.atEnd(); ++i) {
        expanded[i] = Huff_DecodeSymbol(state, in);
        Huff_CountSymbol(state, expanded[i]);
    }
    replaceArea(msg, offset, {expanded, size});
}
