// One end of a sequenced connection: drops old and repeated packets, counts lost ones, and splits and reassembles long
// messages. Nothing is ever sent again. Main thread only.
//
// A packet, little-endian:
//     32 bits   sequence; bit 31 marks a fragment, and all fragments of a message carry the same one
//     16 bits   vkport, from the client only: it tells apart the clients behind one address
//     16 bits   start of the fragment    } in fragments only; the first one shorter than
//     16 bits   length of the fragment   } FRAGMENT_BYTES, even an empty one, ends the message
//     payload
#pragma once

#include "network/packet.h"

constexpr int FRAGMENT_BYTES = 1300;

struct netChannel_t {
    netSide_t side;
    int32_t lostCount; // packets missing just before the last accepted one
    netAddress_t peerAddress;
    int32_t vkport;
    int32_t inSequence;  // of the last accepted message
    int32_t outSequence; // of the next message to send

    int32_t assemblySequence;
    int32_t assemblyLength;
    uint8_t assemblyBuffer[MAX_MESSAGE_BYTES];

    bool sendingFragments;
    int32_t sendOffset;
    int32_t sendLength;
    uint8_t sendBuffer[MAX_MESSAGE_BYTES];
};

void Netchan_InitCvars(int vkport);
void Netchan_Open(netSide_t side, netChannel_t& channel, const netAddress_t& peer, int vkport);

// Sends the message, or its first fragment when it has FRAGMENT_BYTES or more.
void Netchan_Transmit(netChannel_t& channel, byteSpan_t message);

// The owner calls this, and sends nothing new, while sendingFragments is set.
void Netchan_TransmitNextFragment(netChannel_t& channel);

// True when msg now holds a whole new message: the sequence in its first 4 bytes, out-of-band mode, and the read
// position at the payload.
bool Netchan_Receive(netChannel_t& channel, msg_t& msg);
