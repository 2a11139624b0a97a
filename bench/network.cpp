// The static Huffman code beside a bit-by-bit coder, and the coding of a snapshot.
#include "bench/support/goals.h"
#include "core/limits.h"
#include "network/delta.h"
#include "network/static_code.h"
#include "tests/support/test_message.h"

#include <random>

namespace {

// A node of the decoding tree. Children are indexes into the tree; 0 means none, since the root at
// 0 is nobody's child. The value stays -1 except in a leaf, which is how a reader knows that a
// code has ended.
struct treeNode_t {
    int children[2] = {};
    int value = -1;
};

} // namespace

static bytes_t plain, coded;
static std::vector<treeNode_t> tree(1);

static netPlayerState_t players[2];
static netEntityState_t entities[2][128];

static void writeByTable(msg_t& msg)
{
    MSG_Reset(msg);
    for (const uint8_t byte : plain)
        MSG_WriteU8(msg, byte);
}

static void writeBitByBit(msg_t& msg)
{
    MSG_Reset(msg);
    for (const uint8_t byte : plain) {
        const huffCode_t word = staticHuffmanCode[byte];
        for (int i = 0; i < word.length; ++i) {
            const int bit = msg.bitOffset++;
            // The first bit to fall in a byte clears it, because the bits are ORed in and the
            // buffer still holds the last pass.
            if ((bit & 7) == 0)
                msg.buffer[bit >> 3] = 0;
            // Codes go out lowest bit first, and fill a byte from its lowest bit: bit 10 of the
            // message is bit 2 of byte 1.
            msg.buffer[bit >> 3] |= static_cast<uint8_t>((word.code >> i & 1) << (bit & 7));
        }
        // One more than the number of full bytes: 3 after 17 bits, but also 3 after 16, when the
        // third byte holds nothing yet.
        msg.usedBytes = (msg.bitOffset >> 3) + 1;
    }
}

static uint8_t readByTable(msg_t& msg)
{
    return static_cast<uint8_t>(MSG_ReadU8(msg));
}

static uint8_t readBitByBit(msg_t& msg)
{
    const treeNode_t* node = &tree[0];
    // Takes one bit per step down from the root. The test comes before the step, so a leaf uses up
    // no further bit and the offset is left at the start of the next code.
    for (; node->value < 0; ++msg.bitOffset)
        node = &tree[node->children[msg.buffer[msg.bitOffset >> 3] >> (msg.bitOffset & 7) & 1]];
    msg.readOffset = (msg.bitOffset >> 3) + 1;
    return static_cast<uint8_t>(node->value);
}

template <void (*writeAll)(msg_t&)>
static void writing(benchmark::State& state)
{
    testMessage_t msg(coded.size() + 8);
    for (auto _ : state) {
        writeAll(msg);
        benchmark::DoNotOptimize(msg);
    }
    // Checked after the loop, outside the timing. The last byte is left out: writeBitByBit may
    // count one in which no bit has fallen, and which it has therefore not cleared.
    if (!std::equal(coded.begin(), coded.end() - 1, msg.buffer))
        state.SkipWithError("wrong code");
}

template <uint8_t (*readOne)(msg_t&)>
static void reading(benchmark::State& state)
{
    testMessage_t msg(coded);
    bytes_t bytes(plain.size());
    for (auto _ : state) {
        msg.rewind();
        // Nothing in the coded bytes marks their end; the size of the plain text says how many
        // codes to read.
        for (uint8_t& byte : bytes)
            byte = readOne(msg);
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes != plain)
        state.SkipWithError("wrong bytes");
}

static void codeSnapshot(testMessage_t& msg)
{
    MSG_Reset(msg);
    MSG_WritePlayerDelta(msg, &players[0], players[1]);
    for (const netEntityState_t& entity : entities[1])
        MSG_WriteDeltaEntity(msg, &entities[0][entity.entityNumber], &entity, false);
    // Ends the list of entities. The reading loop below stops at this number and would otherwise
    // run on past the message.
    MSG_WriteBits(msg, ENTITYNUM_NONE, ENTITY_NUMBER_BITS);

    netPlayerState_t player;
    netEntityState_t entity;
    MSG_ReadPlayerDelta(msg.rewind(), &players[0], player);
    // The number read here picks the old state that the delta applies to, which must be the one it
    // was written against.
    for (int number; (number = MSG_GetBits(msg, ENTITY_NUMBER_BITS)) != ENTITYNUM_NONE;)
        MSG_ReadEntityDelta(msg, entities[0][number], entity, number);
}

static void snapshot(benchmark::State& state)
{
    testMessage_t msg;
    for (auto _ : state)
        codeSnapshot(msg);
}

BENCHMARK(writing<writeByTable>)->Name("writeByTable");
BENCHMARK(writing<writeBitByBit>)->Name("writeBitByBit");
BENCHMARK(reading<readByTable>)->Name("readByTable");
BENCHMARK(reading<readBitByBit>)->Name("readBitByBit");
BENCHMARK(snapshot);

static void growTree()
{
    for (int value = 0; value < 256; ++value) {
        int node = 0;
        for (int i = 0; i < staticHuffmanCode[value].length; ++i) {
            const int bit = staticHuffmanCode[value].code >> i & 1;
            if (!tree[node].children[bit]) {
                // The size before the insertion is the index of the new node. Nodes are referred
                // to by index, as emplace_back may move them all.
                tree[node].children[bit] = static_cast<int>(tree.size());
                tree.emplace_back();
            }
            node = tree[node].children[bit];
        }
        tree[node].value = value;
    }
}

void setUpBenchmarks(testEngine_t& engine)
{
    engine.boot();
    growTree();

    // Bytes as often as the code expects them, and too many for the branch predictor to learn.
    std::vector<double> weights;
    // A code of n bits gets the weight 2^-n, so one of 3 bits is drawn four times as often as one
    // of 5.
    for (const huffCode_t& word : staticHuffmanCode)
        weights.push_back(std::ldexp(1.0, -word.length));
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    // Left at its default seed, so that runs work on the same bytes.
    std::mt19937 random;
    std::generate_n(std::back_inserter(plain), 200000, [&] { return static_cast<uint8_t>(pick(random)); });
    testMessage_t msg(2 * plain.size());
    writeByTable(msg);
    // The table's output becomes the reference for both writers, and the input of both readers.
    coded = msg.bytes();

    // One entity in four moves.
    players[1] = {.commandTime = 50, .origin = {10.5f, 20.25f, 24}, .velocity = {300, 20}, .PS_AMMO = {9}};
    for (int number = 0; number < std::ssize(entities[0]); ++number) {
        entities[0][number] = entities[1][number] = {.entityNumber = number, .eType = 1};
        // The other entities are equal in both snapshots, so their deltas have no change to carry.
        if (number % 4 == 0)
            entities[1][number].pos = {1, 50, 0, {0.3f * static_cast<float>(number), 70.1f, 24}, {320, -15}};
    }
}

void reportGoals()
{
    reportAtLeast("static code: writing, times as fast as bit by bit",
                  secondsOf("writeBitByBit") / secondsOf("writeByTable"), 4);
    reportAtLeast("static code: reading, times as fast as bit by bit",
                  secondsOf("readBitByBit") / secondsOf("readByTable"), 4);

    testMessage_t msg;
    reportAtMost("allocations in coding a snapshot", static_cast<double>(allocationsBy([&] { codeSnapshot(msg); })), 0);
    reportFigure("microseconds to write and read a snapshot of 128 entities", secondsOf("snapshot") * 1e6);
}
