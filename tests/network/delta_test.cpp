/*
 * Checks the delta coding of entities, player states and input commands. Fixed bytes pin the
 * format, small cases probe the borders between encodings, and bad input must end in the right
 * error. The last test sends random states over a lossy link, each as a delta from a state the
 * receiver already has. What should arrive is predicted by asReceived(), which cuts the sent
 * values to the widths in the field tables. Records are compared as 32-bit words, so that every
 * bit counts.
 */
#include "core/limits.h"
#include "network/channel.h"
#include "network/delta.h"
#include "network/delta_tables.h"
#include "tests/network/fixture.h"
#include "tests/support/scripted/network.h"

using Delta = networkTest_t;

// The cast to and from this array needs equal sizes, so a record whose size is not a multiple of 4
// fails to compile.
template <typename Record>
using words_t = std::array<uint32_t, sizeof(Record) / 4>;

// Comparing these words instead of floats lets a NaN equal itself and tells -0 from 0.
template <typename Record>
static words_t<Record> wordsOf(const Record& record)
{
    return std::bit_cast<words_t<Record>>(record);
}

// Every word different and wider than its row.
template <typename Record>
static Record patterned()
{
    words_t<Record> words;
    // Multiplying by an odd number modulo 2^32 never gives two indices the same word.
    for (uint32_t i = 0; i < words.size(); ++i)
        words[i] = (i + 1) * 0x9E3779B1u;
    return std::bit_cast<Record>(words);
}

// The entity number comes off the message first and is handed over separately. The state serves as
// base and as target, so fields that did not change keep their value.
static netEntityState_t readEntity(msg_t& msg, netEntityState_t state = {})
{
    MSG_ReadEntityDelta(msg, state, state, MSG_GetBits(msg, ENTITY_NUMBER_BITS));
    return state;
}

// The checksums are from a separate model, and pin the place, order and width of every field.
TEST_F(Delta, StatesGiveTheBytesThatPeersExpect)
{
    testMessage_t msg;
    netEntityState_t entity{.entityNumber = 5, .origin = {100}};
    MSG_WriteDeltaEntity(msg, nullptr, &entity, false);
    EXPECT_EQ(msg.bytes(), (bytes_t{0x6D, 0x1B, 0x03, 0x00, 0x00, 0x18, 0xE9, 0x03}));

    MSG_Reset(msg);
    entity = patterned<netEntityState_t>();
    // The writer treats a number out of range as fatal, so the pattern's own value cannot stay.
    entity.entityNumber = 5;
    MSG_WriteDeltaEntity(msg, nullptr, &entity, false);
    EXPECT_EQ(msg.bitOffset, 1502);
    EXPECT_EQ(crcOf(msg.bytes()), 0xF919C12Au);

    MSG_Reset(msg);
    MSG_WritePlayerDelta(msg, nullptr, patterned<netPlayerState_t>());
    EXPECT_EQ(msg.bitOffset, 2458);
    EXPECT_EQ(crcOf(msg.bytes()), 0xB70A85C6u);
}

TEST_F(Delta, CommandsGiveTheBytesThatPeersExpect)
{
    const inputCmd_t first{1000, {1, 0, 0xFFFE}, 0x801, 7, 127, -127, 3};
    testMessage_t msg;
    MSG_WriteInputCmdDeltaKeyed(msg, 0x12345678, {}, first);
    EXPECT_EQ(msg.bytes(), (bytes_t{0x92, 0x6C, 0x7D, 0xAC, 0xB8, 0x64, 0x18, 0x77, 0xB0, 0xB1, 0xBC, 0xFE, 0x58, 0x05,
                                    0xF7, 0x00}));
    inputCmd_t read;
    MSG_ReadInputCmdDeltaKeyed(msg.rewind(), 0x12345678, {}, read);
    EXPECT_EQ(read, first);

    inputCmd_t second = first;
    // Only the time differs and 16 fits the short form, so the whole command takes two bytes.
    second.cmdTime += 16;
    MSG_Reset(msg);
    MSG_WriteInputCmdDeltaKeyed(msg, 0x12345678, first, second);
    EXPECT_EQ(msg.bytes(), (bytes_t{0x4B, 0x00}));
    // The same object is base and target, which the reader must allow.
    MSG_ReadInputCmdDeltaKeyed(msg.rewind(), 0x12345678, read, read);
    EXPECT_EQ(read, second);
}

TEST_F(Delta, CommandTimesGoShortOnlyWhenThatIsRight)
{
    // The time goes short when the step, taken modulo 2^32, lies in 0 to 255. From 1000, 1255 is a
    // step of 255 and 1256 one too many. INT32_MAX to INT32_MIN wraps to a step of 1, while the
    // way back is -1 and needs the full time.
    const struct {
        int32_t from, to;
        bool isShort;
    } cases[] = {{1000, 1000, true}, {1000, 1255, true},           {1000, 1256, false},
                 {1000, 999, false}, {INT32_MAX, INT32_MIN, true}, {INT32_MIN, INT32_MAX, false}};
    for (const auto& [fromTime, toTime, isShort] : cases) {
        const inputCmd_t from{.cmdTime = fromTime, .buttonBits = 3};
        testMessage_t msg;
        // -1 and 0x12345 lose their upper half on the way and come back without a sign, as 0xFFFF
        // and 0x2345.
        MSG_WriteInputCmdDeltaKeyed(msg, -77, from, {toTime, {-1, 0x12345}, 3});
        // The first bit tells which form of the time follows.
        EXPECT_EQ(MSG_GetBits(msg.rewind(), 1), isShort) << toTime;
        inputCmd_t read;
        MSG_ReadInputCmdDeltaKeyed(msg.rewind(), -77, from, read);
        EXPECT_EQ(read, (inputCmd_t{toTime, {0xFFFF, 0x2345}, 3})) << toTime;
    }
}

TEST_F(Delta, OnlySmallWholeFloatsGoIn13Bits)
{
    // 13 bits hold 8192 values, here -4096 to 4095. A fraction, a whole number outside that range,
    // a NaN or an infinity needs all 32 bits.
    const std::pair<float, bool> cases[] = {{100, true},    {-4096, true},     {4095, true},   {-0.0f, true},
                                            {100.5, false}, {4096, false},     {-4097, false}, {1e30f, false},
                                            {NAN, false},   {-INFINITY, false}};
    for (const auto& [value, isShort] : cases) {
        testMessage_t msg;
        MSG_WritePlayerDelta(msg, nullptr, {.origin = {value}});
        // The count covers the rows up to the last changed one, and origin.x is in the second.
        EXPECT_EQ(MSG_ReadU8(msg.rewind()), 2);
        // Lowest bit first: 0 for the unchanged first row, 1 for the changed second, then 0 for
        // the short form or 1 for the full float.
        EXPECT_EQ(MSG_GetBits(msg, 3), isShort ? 0b010 : 0b110) << value;

        netPlayerState_t read;
        MSG_ReadPlayerDelta(msg.rewind(), nullptr, read);
        // The short form has no negative zero, so -0 arrives as 0. Comparing words makes the NaN
        // case work.
        EXPECT_EQ(wordsOf(read.origin.x), wordsOf(value == 0 ? 0.0f : value)) << value;
    }
}

TEST_F(Delta, EntitiesAreLeftOutForcedOrRemoved)
{
    const netEntityState_t entity{.entityNumber = 900, .eType = 4};
    testMessage_t msg;
    // With no old and no new state there is nothing to say, even when forced. An unchanged entity
    // is likewise left out unless forced.
    MSG_WriteDeltaEntity(msg, nullptr, nullptr, true);
    MSG_WriteDeltaEntity(msg, &entity, &entity, false);
    EXPECT_EQ(msg.usedBytes, 0);

    MSG_WriteDeltaEntity(msg, &entity, &entity, true);
    MSG_WriteDeltaEntity(msg, &entity, nullptr, false);
    // The base has number 1, so the 900 can only come from the message, while eType is kept from
    // the base.
    EXPECT_EQ(wordsOf(readEntity(msg.rewind(), {.entityNumber = 1, .eType = 4})), wordsOf(entity));
    // A missing new state means removal, which the reader shows as number 1023 with all other
    // fields zero.
    EXPECT_EQ(wordsOf(readEntity(msg, entity)), wordsOf(netEntityState_t{.entityNumber = 1023}));
}

TEST_F(Delta, RefusesBadNumbersAndCounts)
{
    netEntityState_t entity{.entityNumber = 1024};
    netPlayerState_t player;
    testMessage_t msg;
    // The message is still empty, so the number is passed in by hand. The player's change count
    // reads as -1 for the same reason.
    EXPECT_EQ(dropText([&] { MSG_ReadEntityDelta(msg, entity, entity, -1); }), "Bad delta entity number: -1");
    EXPECT_EQ(dropText([&] { MSG_ReadPlayerDelta(msg, nullptr, player); }), "Bad player state change count: -1");

    MSG_Reset(msg);
    // Lowest bit first, this says that the entity is not removed and that it has changes. One
    // message then serves both reads: 52 is the entity's count, and the player read goes on behind
    // it with 49.
    MSG_WriteBits(msg, 0b10, 2);
    MSG_WriteU8(msg, 52);
    MSG_WriteU8(msg, 49);
    EXPECT_EQ(dropText([&] { MSG_ReadEntityDelta(msg.rewind(), entity, entity, 0); }), "Bad entity change count: 52");
    EXPECT_EQ(dropText([&] { MSG_ReadPlayerDelta(msg, nullptr, player); }), "Bad player state change count: 49");

    // Set again because the failed reads had this record as their target.
    entity.entityNumber = 1024;
    EXPECT_EQ(fatalText([&] { MSG_WriteDeltaEntity(msg, nullptr, &entity, true); }),
              "MSG_WriteDeltaEntity: Bad entity number: 1024");
}

TEST_F(Delta, TracesWhatItReads)
{
    const netEntityState_t entity{.entityNumber = 5, .origin = {100}};
    testMessage_t msg;
    MSG_WriteDeltaEntity(msg, nullptr, &entity, false);
    MSG_WritePlayerDelta(msg, nullptr, {.origin = {0.5}, .weaponTime = -1, .PS_AMMO = {1}});
    // Reads the same message again at the given level and returns what was printed.
    const auto traceAt = [&](const char* level) {
        cl_shownet = Cvar_Set2("cl_shownet", level, true);
        return printedBy([&] {
            netPlayerState_t player;
            readEntity(msg.rewind());
            MSG_ReadPlayerDelta(msg, nullptr, player);
        });
    };

    const std::string entityLine = "  3: #5   origin[0]:100  (58 bits)\n";
    const std::string playerStart = "  8: playerstate origin[0]:0.500000 weaponTime:-1 ";
    // Level 1 prints nothing, -1 the entity alone, -2 the player alone, and 4 both, with the
    // changed arrays added.
    EXPECT_EQ(traceAt("1"), "");
    EXPECT_EQ(traceAt("-1"), entityLine);
    EXPECT_THAT(traceAt("-2"), testing::StartsWith(playerStart + " ("));
    EXPECT_THAT(traceAt("4"), testing::StartsWith(entityLine + playerStart + "PS_AMMO  ("));
}

namespace {

struct world_t {
    netPlayerState_t player;
    netEntityState_t entities[40];
};

} // namespace

// Overwrites random words, possibly the same one more than once, so the number of changed words is
// at most the number of changes.
template <typename Record>
static void disturb(Record& record, std::mt19937& random, int changes)
{
    auto words = wordsOf(record);
    while (changes-- > 0) {
        const auto any = static_cast<uint32_t>(random());
        // Whole numbers from -5000 to 4999 fall on both sides of the 13-bit limits.
        const float whole = static_cast<float>(any % 10000) - 5000;
        // 0x80000000 is negative zero in a float field and the lowest value in a signed one. The
        // small values fit narrow fields without being cut.
        const uint32_t choices[] = {0, 0x80000000, any, any % 200, std::bit_cast<uint32_t>(whole)};
        const size_t word = random() % words.size();
        words[word] = choices[random() % std::size(choices)];
    }
    record = std::bit_cast<Record>(words);
}

// Gives the value that a field arrives with. Zero bits stands for a float, where only negative
// zero changes; a negative width is a signed field. With -8 bits, 200 becomes 200 - 256 = -56,
// while with 8 bits it stays 200.
static uint32_t cutToWidth(uint32_t word, int bits)
{
    if (bits == 0)
        return word == 0x80000000 ? 0 : word;
    const int64_t range = int64_t{1} << std::abs(bits), cut = word % range;
    return static_cast<uint32_t>(bits < 0 && cut >= range / 2 ? cut - range : cut);
}

template <typename Record>
static Record cutToRows(const Record& record, std::span<const deltaField_t> rows)
{
    // Starts at zero, so a word that no row covers is expected to be zero on the other side.
    words_t<Record> words{};
    for (const deltaField_t& row : rows)
        words[row.offset / 4] = cutToWidth(wordsOf(record)[row.offset / 4], row.bits);
    return std::bit_cast<Record>(words);
}

static world_t asReceived(const world_t& sent)
{
    world_t world{cutToRows(sent.player, playerFieldTable)};
    // The arrays have a table of their own. Elements of 16 bits arrive with their sign extended,
    // so 40000 becomes -25536; others arrive whole.
    for (const deltaArray_t& array : playerArrayTable) {
        std::ranges::transform(sent.player.*array.elements, world.player.*array.elements,
                               [&](int32_t element) { return array.bits == 16 ? int16_t(element) : element; });
    }
    for (size_t i = 0; i < std::size(sent.entities); ++i) {
        world.entities[i] = cutToRows(sent.entities[i], entityFieldTable);
        // The number travels outside the rows and is not cut by them.
        world.entities[i].entityNumber = sent.entities[i].entityNumber;
    }
    return world;
}

// Entities are forced, so unchanged ones are written too. readWorld() relies on this, as it reads
// one delta for each entity in the same order.
static void writeWorld(msg_t& msg, const world_t& from, const world_t& to)
{
    MSG_WritePlayerDelta(msg, &from.player, to.player);
    for (size_t i = 0; i < std::size(to.entities); ++i)
        MSG_WriteDeltaEntity(msg, &from.entities[i], &to.entities[i], true);
}

// Takes the base as a copy and turns it into the new world in place, leaving the caller's stored
// state as it was.
static world_t readWorld(msg_t& msg, world_t world)
{
    MSG_ReadPlayerDelta(msg, &world.player, world.player);
    for (netEntityState_t& entity : world.entities)
        entity = readEntity(msg, entity);
    return world;
}

// Each step changes the world and sends it as a delta from the newest state the receiver took. The
// test looks that sequence up directly instead of waiting for an acknowledgement. Both sides keep
// all their states, so any base can be found again.
TEST_F(Delta, AStreamOfStatesSurvivesABadLink)
{
    scriptedNetwork.loss = scriptedNetwork.duplication = scriptedNetwork.reordering = 0.15f;
    testPeer_t peer("10.0.0.2:5000");
    static netChannel_t sender, receiver;
    Netchan_Open(SIDE_SERVER, sender, peer.address, 0);
    Netchan_Open(SIDE_CLIENT, receiver, scriptedNetwork.engineAddress, 0);

    std::mt19937 random;
    std::map<int, world_t> sent{{0, {}}}, received{{0, {}}};
    int fragmented = 0;
    for (int sequence = 1; sequence <= 300; ++sequence) {
        // The reference stays valid when the map grows, since std::map does not move its elements.
        world_t& world = sent[sequence] = sent[sequence - 1];
        disturb(world.player, random, 12);
        for (int number = 0; netEntityState_t & entity : world.entities) {
            // Usually a third of the entities stay unchanged. Every tenth step changes all of them
            // heavily, to make messages that need fragments.
            disturb(entity, random, sequence % 10 == 0 ? 30 : number % 3);
            // Set after the disturbance, which may have overwritten the number. The highest is 25
            // * 39 = 975, clear of the 1023 that stands for a removed entity.
            entity.entityNumber = 25 * number++;
        }

        testMessage_t out;
        // Names the base in front of the delta, so that the receiver can look up the same state.
        MSG_WriteInt32(out, receiver.inSequence);
        writeWorld(out, sent[receiver.inSequence], world);
        for (Netchan_Transmit(sender, out.bytes()); sender.sendingFragments;)
            Netchan_TransmitNextFragment(sender);

        while (const auto packet = peer.receive()) {
            testMessage_t in(*packet, MAX_MESSAGE_BYTES);
            // Passes over fragments that do not complete a message, and packets that come late or
            // twice.
            if (!Netchan_Receive(receiver, in))
                continue;
            // A message that came in one packet is shorter than this, so the count proves that
            // reassembly took part.
            fragmented += in.usedBytes > FRAGMENT_BYTES + 4;
            // The channel reads its header as raw bytes, while the payload was written in bits.
            MSG_SetBitMode(in);
            const world_t read = readWorld(in, received.at(MSG_ReadInt32(in)));
            // One message a step keeps the channel's sequence equal to the loop's, so it finds the
            // state that was sent.
            ASSERT_EQ(wordsOf(read), wordsOf(asReceived(sent[receiver.inSequence]))) << receiver.inSequence;
            // A failed insertion would mean that a sequence was delivered twice.
            ASSERT_TRUE(received.emplace(receiver.inSequence, read).second);
        }
    }
    // The lower bound shows that the stream kept going, the upper one that the link really lost
    // messages. The starting state is included in the size.
    EXPECT_THAT(received.size(), testing::AllOf(testing::Gt(100u), testing::Lt(280u)));
    EXPECT_GT(fragmented, 10);

    testMessage_t msg;
    // Both map entries exist already, so looking them up allocates nothing and the count is that
    // of the coding alone.
    EXPECT_EQ(allocationsBy([&] {
                  writeWorld(msg, sent[0], sent[300]);
                  readWorld(msg.rewind(), {});
              }),
              0);
}
