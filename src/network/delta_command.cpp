// A user command on the wire:
//     1, the time's difference in 8 bits | 0, the time in 32 bits
//     0 when nothing else changed | 1, then for each field: 0 | 1, the value XOR the key XOR the time
#include "network/delta.h"

#include "core/numeric.h"

constexpr int SHORT_TIME_BITS = 8;

// Visits the two commands' fields in the order sent.
template <typename Command>
static void forEachField(const inputCmd_t& from, Command& to, const auto& visit)
{
    for (int axis = 0; axis < 3; ++axis)
        visit(from.angleShorts[axis], to.angleShorts[axis], 16);
    visit(from.moveForward, to.moveForward, 8);
    visit(from.moveRight, to.moveRight, 8);
    visit(from.moveUp, to.moveUp, 8);
    visit(from.buttonBits, to.buttonBits, 16);
    visit(from.weaponNum, to.weaponNum, 8);
}

void MSG_WriteInputCmdDeltaKeyed(msg_t& msg, int32_t key, const inputCmd_t& from, const inputCmd_t& to)
{
    const int32_t elapsed = Math_WrapSub(to.cmdTime, from.cmdTime);
    const bool isShort = elapsed >= 0 && elapsed < 1 << SHORT_TIME_BITS;
    MSG_WriteBits(msg, isShort, 1);
    MSG_WriteBits(msg, isShort ? elapsed : to.cmdTime, isShort ? SHORT_TIME_BITS : 32);

    inputCmd_t repeated = from;
    repeated.cmdTime = to.cmdTime;
    MSG_WriteBits(msg, to != repeated, 1);
    if (to == repeated)
        return;

    key ^= to.cmdTime;
    forEachField(from, to, [&](int32_t old, int32_t value, int bits) {
        MSG_WriteBits(msg, value != old, 1);
        if (value != old)
            MSG_WriteBits(msg, value ^ key, bits);
    });
}

void MSG_ReadInputCmdDeltaKeyed(msg_t& msg, int32_t key, const inputCmd_t& from, inputCmd_t& to)
{
    to = from;
    const bool isShort = MSG_GetBits(msg, 1);
    to.cmdTime = isShort ? Math_WrapAdd(from.cmdTime, MSG_GetBits(msg, SHORT_TIME_BITS)) : MSG_GetBits(msg, 32);
    if (!MSG_GetBits(msg, 1))
        return;

    key ^= to.cmdTime;
    forEachField(from, to, [&]<typename Field>(int32_t, Field& value, int bits) {
        if (MSG_GetBits(msg, 1))
            value = static_cast<Field>(MSG_GetBits(msg, bits) ^ (key & ((1 << bits) - 1)));
    });
}
