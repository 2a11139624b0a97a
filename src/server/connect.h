// The handshake: a challenge for whoever asks, and a slot for whoever comes back with it.
// The two requests' words are the current command arguments.
#pragma once

#include "network/address.h"

void SV_GiveChallenge(const netAddress_t& from);
void SVC_DirectConnect(const netAddress_t& from);

// The client at this address has gone.
void SV_ReleaseChallenge(const netAddress_t& address);

// For challenges and the checksum feed.
int32_t SV_RandomWord();
