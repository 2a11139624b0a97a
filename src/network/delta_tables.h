// The fields of the entity and player states in the order and widths in which they are sent: a change of any row
// changes the protocol. The fields that change most come first, since a delta ends at its last changed row.
#pragma once

#include "network/state.h"

// One 32-bit member of a record and its form on the wire. The coder in delta_state.cpp copies
// exactly four bytes at the offset, so a narrower or wider member cannot have a row, however few
// bits it would send.
struct deltaField_t {
    const char* name;
    size_t offset;
    // The sign matters only on reading: 16 bits of 0xFFFF come back as -1 from a width of -16 and
    // as 65535 from 16. Bits above the width are dropped on writing, so a width of 4 holds 0 to
    // 15.
    int bits; // negative for a signed integer, 0 for a float
};

// clang-format off
#define INTEGER_ROW(field, bits) {#field, offsetof(RECORD, field), bits}
// RECORD is looked up where a row is expanded, so each table defines it first. An axis of 2 adds 8
// bytes to the vector's offset.
#define FLOAT_ROW(vector, axis) {#vector "[" #axis "]", offsetof(RECORD, vector) + (axis) * sizeof(float), 0}

#define RECORD netEntityState_t
// entityNumber has no row because it travels ahead of the rows. If eType alone changed, the count
// is 12, its place in the table, and eleven 0 bits go before its own change bit.
inline constexpr deltaField_t entityFieldTable[] = {
    INTEGER_ROW(pos.trTime, 32),
    FLOAT_ROW(pos.trBase, 0),
    FLOAT_ROW(pos.trBase, 1),
    FLOAT_ROW(pos.trDelta, 0),
    FLOAT_ROW(pos.trDelta, 1),
    FLOAT_ROW(pos.trBase, 2),
    FLOAT_ROW(apos.trBase, 1),
    FLOAT_ROW(pos.trDelta, 2),
    FLOAT_ROW(apos.trBase, 0),
    INTEGER_ROW(event, 10),
    FLOAT_ROW(angles2, 1),
    INTEGER_ROW(eType, 8),
    INTEGER_ROW(torsoAnim, 8),
    INTEGER_ROW(eventParm, 8),
    INTEGER_ROW(legsAnim, 8),
    INTEGER_ROW(groundEntityNum, 10),
    INTEGER_ROW(pos.trType, 8),
    INTEGER_ROW(eFlags, 19),
    INTEGER_ROW(otherEntityNum, 10),
    INTEGER_ROW(weapon, 8),
    INTEGER_ROW(clientNum, 8),
    FLOAT_ROW(angles, 1),
    INTEGER_ROW(pos.trDuration, 32),
    INTEGER_ROW(apos.trType, 8),
    FLOAT_ROW(origin, 0),
    FLOAT_ROW(origin, 1),
    FLOAT_ROW(origin, 2),
    INTEGER_ROW(solid, 24),
    INTEGER_ROW(powerups, 16),
    INTEGER_ROW(modelindex, 8),
    INTEGER_ROW(otherEntityNum2, 10),
    INTEGER_ROW(loopSound, 8),
    INTEGER_ROW(generic1, 8),
    FLOAT_ROW(origin2, 2),
    FLOAT_ROW(origin2, 0),
    FLOAT_ROW(origin2, 1),
    INTEGER_ROW(modelindex2, 8),
    FLOAT_ROW(angles, 0),
    INTEGER_ROW(time, 32),
    INTEGER_ROW(apos.trTime, 32),
    INTEGER_ROW(apos.trDuration, 32),
    FLOAT_ROW(apos.trBase, 2),
    FLOAT_ROW(apos.trDelta, 0),
    FLOAT_ROW(apos.trDelta, 1),
    FLOAT_ROW(apos.trDelta, 2),
    INTEGER_ROW(time2, 32),
    FLOAT_ROW(angles, 2),
    FLOAT_ROW(angles2, 0),
    FLOAT_ROW(angles2, 2),
    INTEGER_ROW(constantLight, 32),
    INTEGER_ROW(frame, 16),
};
#undef RECORD

#define RECORD netPlayerState_t
// The arrays of playerArrayTable follow these rows and have none here. weaponTime, pm_time and
// viewheight have negative widths, so that values below zero survive the trip.
inline constexpr deltaField_t playerFieldTable[] = {
    INTEGER_ROW(commandTime, 32),
    FLOAT_ROW(origin, 0),
    FLOAT_ROW(origin, 1),
    INTEGER_ROW(bobCycle, 8),
    FLOAT_ROW(velocity, 0),
    FLOAT_ROW(velocity, 1),
    FLOAT_ROW(viewangles, 1),
    FLOAT_ROW(viewangles, 0),
    INTEGER_ROW(weaponTime, -16),
    FLOAT_ROW(origin, 2),
    FLOAT_ROW(velocity, 2),
    INTEGER_ROW(legsTimer, 8),
    INTEGER_ROW(pm_time, -16),
    INTEGER_ROW(eventSequence, 16),
    INTEGER_ROW(torsoAnim, 8),
    INTEGER_ROW(movementDir, 4),
    INTEGER_ROW(events[0], 8),
    INTEGER_ROW(legsAnim, 8),
    INTEGER_ROW(events[1], 8),
    INTEGER_ROW(pm_flags, 16),
    INTEGER_ROW(groundEntityNum, 10),
    INTEGER_ROW(weaponstate, 4),
    INTEGER_ROW(eFlags, 16),
    INTEGER_ROW(externalEvent, 10),
    INTEGER_ROW(gravity, 16),
    INTEGER_ROW(speed, 16),
    INTEGER_ROW(delta_angles[1], 16),
    INTEGER_ROW(externalEventParm, 8),
    INTEGER_ROW(viewheight, -8),
    INTEGER_ROW(damageEvent, 8),
    INTEGER_ROW(damageYaw, 8),
    INTEGER_ROW(damagePitch, 8),
    INTEGER_ROW(damageCount, 8),
    INTEGER_ROW(generic1, 8),
    INTEGER_ROW(pm_type, 8),
    INTEGER_ROW(delta_angles[0], 16),
    INTEGER_ROW(delta_angles[2], 16),
    INTEGER_ROW(torsoTimer, 12),
    INTEGER_ROW(eventParms[0], 8),
    INTEGER_ROW(eventParms[1], 8),
    INTEGER_ROW(clientNum, 8),
    INTEGER_ROW(weapon, 5),
    FLOAT_ROW(viewangles, 2),
    FLOAT_ROW(grapplePoint, 0),
    FLOAT_ROW(grapplePoint, 1),
    FLOAT_ROW(grapplePoint, 2),
    INTEGER_ROW(jumppad_ent, 10),
    INTEGER_ROW(loopSound, 16),
};
#undef RECORD

#undef INTEGER_ROW
#undef FLOAT_ROW
// clang-format on

static_assert(std::size(entityFieldTable) == 51 && std::size(playerFieldTable) == 48);

// An array of PLAYER_ARRAY_SIZE elements sent by mask, where bit i says that element i follows.
// With elements 0 and 3 changed the mask is 9 and two values come after it.
struct deltaArray_t {
    const char* name;
    int32_t (netPlayerState_t::*elements)[PLAYER_ARRAY_SIZE];
    // Must be 16 or 32: readArray takes 32 as a full integer and anything else as a signed 16-bit
    // one.
    int bits;
};

// In the order sent, which is not the order stored.
inline constexpr deltaArray_t playerArrayTable[] = {
    {"PS_STATS", &netPlayerState_t::PS_STATS, 16},
    {"PS_PERSISTANT", &netPlayerState_t::PS_PERSISTANT, 16},
    {"PS_AMMO", &netPlayerState_t::PS_AMMO, 16},
    {"PS_POWERUPS", &netPlayerState_t::PS_POWERUPS, 32},
};
