// Coding game state as its difference from a state that both ends hold, in a bit-mode message.
// Values are cut to their width on the wire. A reader's "from" and "to" may be the same record.
#pragma once

#include "core/cvar.h"
#include "network/message.h"
#include "network/state.h"

// The client registers it. The readers trace entities at -1, player states at -2, and both from 2 up.
inline cvarRecord_t* cl_shownet;

// The key is NET_InputCmdKey's.
void MSG_WriteInputCmdDeltaKeyed(msg_t& msg, int32_t key, const inputCmd_t& from, const inputCmd_t& to);
void MSG_ReadInputCmdDeltaKeyed(msg_t& msg, int32_t key, const inputCmd_t& from, inputCmd_t& to);

// Writes the entity's number and its changes. A null "from" is all zero; a null "to" removes the entity.
// An unchanged entity is left out unless forced.
void MSG_WriteDeltaEntity(msg_t& msg, const netEntityState_t* from, const netEntityState_t* to, bool force);

// The caller has read the number. A removed entity comes back cleared, with the number ENTITYNUM_NONE.
// A bad number or change count is a drop error.
void MSG_ReadEntityDelta(msg_t& msg, const netEntityState_t& from, netEntityState_t& to, int number);

// A null "from" is all zero. A bad change count is a drop error.
void MSG_WritePlayerDelta(msg_t& msg, const netPlayerState_t* from, const netPlayerState_t& to);
void MSG_ReadPlayerDelta(msg_t& msg, const netPlayerState_t* from, netPlayerState_t& to);

// The command "changeVectors".
void MSG_ChangeVectors_f();
