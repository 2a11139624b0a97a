// Making a connection, keeping it alive and closing it.
//
//     CONN_CHALLENGING   "getchallenge"          answered by "challengeResponse <number>"
//     CONN_CONNECTING    "connect <userinfo>"    answered by "connectResponse"
//     CONN_CONNECTED     the channel is open
//
// Each request is repeated until it is answered. A local server needs no challenge.
#pragma once

#include "network/address.h"

#include <optional>

// The commands "connect" and "reconnect".
void CL_ConnectCommand();
void CL_ReconnectCommand();

// Once a frame.
void CL_CheckForResend();
void CL_WatchTimeout();
void CL_SendChangedUserinfo();

// The server's connectionless packets; their words are the command arguments.
void CL_HandleChallengeResponse(const netAddress_t& from);
void CL_HandleConnectResponse(const netAddress_t& from);
void CL_HandleServerDisconnect(const netAddress_t& from);

// The states from CONN_CONNECTED on are also those of a demo and a cinematic, which have no server behind them.
bool CL_HasOpenChannel();
bool CL_IsInLiveGame();

// With the default port where none is given. A failure is printed.
std::optional<netAddress_t> CL_ResolveServer(const char* name);
void CL_PrintResolved(const char* name, const netAddress_t& address);

void CL_StopLocalServer();

// Lifts the last server's limits on which packs may be read, unless it is a local one that still runs.
void CL_ForgetServerPaks();
