// What the client and the server must agree on beyond the channel: opcodes, ports, ring sizes, flags and keys.
#pragma once

#include "core/limits.h"
#include "core/text.h"

constexpr int PORT_SERVER = 27960;
constexpr int PORT_MASTER = 27950;
constexpr int PORT_MOTD = 27951;

// A server message: the number of the last client command run in 32 bits, then these in 8 bits each with its body.
enum serverOpcode_t : int32_t {
    svc_bad,
    svc_nop,
    svc_gamestate,
    svc_configstring, // inside a gamestate only
    svc_baseline,     // inside a gamestate only
    svc_serverCommand,
    svc_download,
    svc_snapshot,
    svc_end,
};

// A client message: the server's identifier and the numbers of the last message and the last command received from it,
// in 32 bits each; then these. 0 and 1 are never sent.
enum clientOpcode_t : int32_t {
    clc_userMove = 2,
    clc_userMoveNoDelta, // asks for a snapshot that needs no earlier one
    clc_reliableCommand,
    clc_end,
};

enum snapshotFlag_t : int32_t {
    SNAPSHOT_RATE_LIMITED = 1, // the client's rate, not its snapshot interval, set the pace
    SNAPSHOT_NOT_ACTIVE = 2,   // the client has not entered the world
    SNAPSHOT_SPAWN_TOGGLE = 4, // flips at every map load and restart
};

constexpr int CONFIGSTRING_SERVERINFO = 0;
constexpr int CONFIGSTRING_SYSTEMINFO = 1;

constexpr int MAX_PACKET_USERCMDS = 32;

// Powers of two: a sequence number AND (size - 1) is the slot.
constexpr int SNAPSHOT_RING_SIZE = 32;
constexpr int COMMAND_RING_SIZE = 64;

// The latest reliable commands of one direction, which both ends hold. Any number names a slot.
struct commandRing_t {
    char texts[COMMAND_RING_SIZE][MAX_STRING_CHARS];

    const char* operator[](int32_t number) const { return texts[number & (COMMAND_RING_SIZE - 1)]; }
    void store(int32_t number, std::string_view text) { VK_strncpyz(texts[number & (COMMAND_RING_SIZE - 1)], text); }
};

// Keys are made from a command's text as its receiver holds it, which is as the string readers left it.
constexpr char NET_CharAsReceived(char c)
{
    return c < 0 || c == '%' ? '.' : c;
}

// Keys the user commands of a client message, from the server message and the server command that it acknowledges.
inline int32_t NET_InputCmdKey(int32_t checksumFeed, int32_t messageNumber, const char* serverCommand)
{
    constexpr int HASHED_CHARS = 32;
    fixedText_t<HASHED_CHARS + 1> held(serverCommand);
    for (char& c : held.chars)
        c = NET_CharAsReceived(c);
    return checksumFeed ^ messageNumber ^ Com_StringHash(held.c_str(), HASHED_CHARS);
}
