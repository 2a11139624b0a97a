// Entity and player states on the wire:
//     entity   the number in 10 bits; 1 when removed | 0, then 0 when unchanged | 1, rows
//     player   rows; 0 when no array changed | 1, then for each array: 0 | 1, a 16-bit mask, the masked elements
//     rows     their count up to the last changed one in 8 bits, then for each: 0 | 1, the value
//     value    in an entity first 0 for zero | 1; then an integer in its row's width, or a float:
//              0, a small whole number plus 4096 in 13 bits | 1, the 32-bit pattern
#include "network/delta.h"

#include <algorithm>

#include "core/error.h"
#include "core/limits.h"
#include "core/numeric.h"
#include "core/print.h"
#include "network/delta_tables.h"
#include "network/static_code.h"

constexpr int WHOLE_FLOAT_BITS = 13;
constexpr int WHOLE_FLOAT_BIAS = 1 << (WHOLE_FLOAT_BITS - 1);

namespace {

struct rowFormat_t {
    std::span<const deltaField_t> fields;
    bool hasZeroFlag;
    int soleTraceLevel; // the value of cl_shownet that traces this record alone
    const char* name;
};

} // namespace

constexpr rowFormat_t ENTITY_ROWS = {entityFieldTable, true, -1, "entity"};
constexpr rowFormat_t PLAYER_ROWS = {playerFieldTable, false, -2, "player state"};

constexpr netEntityState_t ZERO_ENTITY{};
constexpr netPlayerState_t ZERO_PLAYER{};

static int traceLevel()
{
    return cl_shownet ? cl_shownet->integer : 0;
}

static bool isTraced(const rowFormat_t& format)
{
    return traceLevel() >= 2 || traceLevel() == format.soleTraceLevel;
}

// Floats are handled as their bit patterns, so every NaN survives and 0.0 differs from -0.0.
static int32_t loadField(const void* record, const deltaField_t& field)
{
    int32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(record) + field.offset, sizeof word);
    return word;
}

static void storeField(void* record, const deltaField_t& field, int32_t word)
{
    std::memcpy(static_cast<uint8_t*>(record) + field.offset, &word, sizeof word);
}

static size_t countRowsToSend(const rowFormat_t& format, const void* from, const void* to)
{
    size_t count = format.fields.size();
    while (count > 0 && loadField(from, format.fields[count - 1]) == loadField(to, format.fields[count - 1]))
        --count;
    return count;
}

static void writeFloat(msg_t& msg, int32_t pattern)
{
    const float value = std::bit_cast<float>(pattern);
    const int32_t whole = Math_FloatToInt(value);
    const bool isShort = whole >= -WHOLE_FLOAT_BIAS && whole < WHOLE_FLOAT_BIAS && static_cast<float>(whole) == value;
    MSG_WriteBits(msg, !isShort, 1);
    if (isShort)
        MSG_WriteBits(msg, whole + WHOLE_FLOAT_BIAS, WHOLE_FLOAT_BITS);
    else
        MSG_WriteInt32(msg, pattern);
}

static void writeField(msg_t& msg, const rowFormat_t& format, const deltaField_t& field, int32_t word)
{
    if (format.hasZeroFlag) {
        const bool isZero = field.bits == 0 ? std::bit_cast<float>(word) == 0.0f : word == 0;
        MSG_WriteBits(msg, !isZero, 1);
        if (isZero)
            return;
    }
    if (field.bits == 0)
        writeFloat(msg, word);
    else
        MSG_WriteBits(msg, word, field.bits);
}

static void writeRows(msg_t& msg, const rowFormat_t& format, size_t count, const void* from, const void* to)
{
    MSG_WriteU8(msg, static_cast<int32_t>(count));
    for (const deltaField_t& field : format.fields.first(count)) {
        const int32_t word = loadField(to, field);
        const bool changed = word != loadField(from, field);
        MSG_WriteBits(msg, changed, 1);
        if (changed)
            writeField(msg, format, field, word);
    }
}

static int32_t readField(msg_t& msg, const rowFormat_t& format, const deltaField_t& field)
{
    if (format.hasZeroFlag && !MSG_GetBits(msg, 1))
        return 0;

    const bool isFloat = field.bits == 0;
    if (isFloat && MSG_GetBits(msg, 1)) {
        const int32_t pattern = MSG_GetBits(msg, 32);
        if (isTraced(format))
            Com_Print("%s:%f ", field.name, std::bit_cast<float>(pattern));
        return pattern;
    }

    const int32_t whole =
        isFloat ? MSG_GetBits(msg, WHOLE_FLOAT_BITS) - WHOLE_FLOAT_BIAS : MSG_GetBits(msg, field.bits);
    if (isTraced(format))
        Com_Print("%s:%i ", field.name, whole);
    return isFloat ? std::bit_cast<int32_t>(static_cast<float>(whole)) : whole;
}

static size_t readRowCount(msg_t& msg, const rowFormat_t& format)
{
    const int count = MSG_ReadU8(msg);
    if (count < 0 || count > std::ssize(format.fields))
        Com_RaiseError(ERRLVL_DROP, "Bad %s change count: %i", format.name, count);
    return static_cast<size_t>(count);
}

static void readRows(msg_t& msg, const rowFormat_t& format, size_t count, void* record)
{
    for (const deltaField_t& field : format.fields.first(count)) {
        if (MSG_GetBits(msg, 1))
            storeField(record, field, readField(msg, format, field));
    }
}

static void traceSize(const msg_t& msg, const rowFormat_t& format, int firstBit)
{
    if (isTraced(format))
        Com_Print(" (%i bits)\n", msg.bitOffset - firstBit);
}

static bool isEntityNumber(int number)
{
    return number >= 0 && number < MAX_ENTITIES;
}

// What an entity's number takes on the wire: its odd bits and one coded byte.
static int codedNumberBits(int number)
{
    constexpr int ODD_BITS = ENTITY_NUMBER_BITS - 8;
    return ODD_BITS + staticHuffmanCode[number >> ODD_BITS].length;
}

void MSG_WriteDeltaEntity(msg_t& msg, const netEntityState_t* from, const netEntityState_t* to, bool force)
{
    if (!to) {
        if (from) {
            MSG_WriteBits(msg, from->entityNumber, ENTITY_NUMBER_BITS);
            MSG_WriteBits(msg, 1, 1);
        }
        return;
    }
    if (!isEntityNumber(to->entityNumber))
        Com_RaiseError(ERRLVL_FATAL, "MSG_WriteDeltaEntity: Bad entity number: %i", to->entityNumber);
    if (!from)
        from = &ZERO_ENTITY;

    // Most entities of a snapshot have not changed, and comparing them whole is much quicker than row by row. The
    // rows compare bit patterns too, floats included, and the record has no padding, so the answer is the same.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    const size_t count = std::memcmp(from, to, sizeof *to) == 0 ? 0 : countRowsToSend(ENTITY_ROWS, from, to);
    if (count == 0 && !force)
        return;
    MSG_WriteBits(msg, to->entityNumber, ENTITY_NUMBER_BITS);
    MSG_WriteBits(msg, 0, 1);
    MSG_WriteBits(msg, count != 0, 1);
    if (count != 0)
        writeRows(msg, ENTITY_ROWS, count, from, to);
}

void MSG_ReadEntityDelta(msg_t& msg, const netEntityState_t& from, netEntityState_t& to, int number)
{
    if (!isEntityNumber(number))
        Com_RaiseError(ERRLVL_DROP, "Bad delta entity number: %i", number);
    const int firstBit = msg.bitOffset - codedNumberBits(number);

    if (MSG_GetBits(msg, 1)) {
        to = {.entityNumber = ENTITYNUM_NONE};
        if (isTraced(ENTITY_ROWS))
            Com_Print("%3i: #%-3i remove\n", msg.readOffset, number);
        return;
    }

    to = from;
    to.entityNumber = number;
    if (!MSG_GetBits(msg, 1))
        return;

    const size_t count = readRowCount(msg, ENTITY_ROWS);
    if (isTraced(ENTITY_ROWS))
        Com_Print("%3i: #%-3i ", msg.readOffset, number);
    readRows(msg, ENTITY_ROWS, count, &to);
    traceSize(msg, ENTITY_ROWS, firstBit);
}

static int32_t changedElements(const deltaArray_t& array, const netPlayerState_t& from, const netPlayerState_t& to)
{
    int32_t mask = 0;
    for (int i = 0; i < PLAYER_ARRAY_SIZE; ++i)
        mask |= ((from.*array.elements)[i] != (to.*array.elements)[i]) << i;
    return mask;
}

static void writeArray(msg_t& msg, const deltaArray_t& array, int32_t mask, const netPlayerState_t& to)
{
    MSG_WriteBits(msg, mask != 0, 1);
    if (mask == 0)
        return;
    MSG_WriteBits(msg, mask, PLAYER_ARRAY_SIZE);
    for (int i = 0; i < PLAYER_ARRAY_SIZE; ++i) {
        if (mask >> i & 1)
            MSG_WriteBits(msg, (to.*array.elements)[i], array.bits);
    }
}

static void readArray(msg_t& msg, const deltaArray_t& array, netPlayerState_t& to)
{
    if (!MSG_GetBits(msg, 1))
        return;
    if (traceLevel() == 4)
        Com_Print("%s ", array.name);
    const int32_t mask = MSG_GetBits(msg, PLAYER_ARRAY_SIZE);
    for (int i = 0; i < PLAYER_ARRAY_SIZE; ++i) {
        if (mask >> i & 1)
            (to.*array.elements)[i] = array.bits == 32 ? MSG_ReadInt32(msg) : MSG_ReadInt16(msg);
    }
}

void MSG_WritePlayerDelta(msg_t& msg, const netPlayerState_t* from, const netPlayerState_t& to)
{
    if (!from)
        from = &ZERO_PLAYER;
    writeRows(msg, PLAYER_ROWS, countRowsToSend(PLAYER_ROWS, from, &to), from, &to);

    std::array<int32_t, std::size(playerArrayTable)> masks;
    std::ranges::transform(playerArrayTable, masks.begin(),
                           [&](const deltaArray_t& array) { return changedElements(array, *from, to); });
    const bool anyChanged = masks != decltype(masks){};
    MSG_WriteBits(msg, anyChanged, 1);
    for (size_t i = 0; anyChanged && i < masks.size(); ++i)
        writeArray(msg, playerArrayTable[i], masks[i], to);
}

void MSG_ReadPlayerDelta(msg_t& msg, const netPlayerState_t* from, netPlayerState_t& to)
{
    const int firstBit = msg.bitOffset;
    to = from ? *from : ZERO_PLAYER;
    if (isTraced(PLAYER_ROWS))
        Com_Print("%3i: playerstate ", msg.readOffset);

    readRows(msg, PLAYER_ROWS, readRowCount(msg, PLAYER_ROWS), &to);
    if (MSG_GetBits(msg, 1)) {
        for (const deltaArray_t& array : playerArrayTable)
            readArray(msg, array, to);
    }
    traceSize(msg, PLAYER_ROWS, firstBit);
}

// The coders keep no counts of the changes they see, so the command has nothing to list.
void MSG_ChangeVectors_f() {}
