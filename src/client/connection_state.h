// How far the client has come toward a game. The user interface sees these numbers; it includes nothing, so that a
// freestanding module can share it.
#pragma once

enum clConnectionState_t : int {
    CONN_UNSET, // the client is not started
    CONN_DISCONNECTED,
    CONN_WAITING,     // never entered, but the modules count with it
    CONN_CHALLENGING, // sending "getchallenge"
    CONN_CONNECTING,  // sending "connect"
    CONN_CONNECTED,   // the channel is open; waiting for the gamestate, or downloading
    CONN_LOADING,
    CONN_PRIMED, // the client game runs; waiting for the first snapshot
    CONN_ACTIVE,
    CONN_CINEMATIC,
};
