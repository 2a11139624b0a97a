// Answers to server browsers and master servers. Argument 1 of the request is echoed as the key "challenge".
#pragma once

#include "network/address.h"

// A single-player game, which strangers can neither find nor join.
bool SV_IsPrivateGame();

void SV_ReplyStatus(const netAddress_t& from);
void SV_ReplyInfo(const netAddress_t& from);
