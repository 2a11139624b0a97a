// The client's end of the channel, with the scrambling of both directions.
#pragma once

#include "network/channel.h"

// Ends the message with clc_end, scrambles it in place and sends it, or its first fragment.
void CL_ChannelTransmit(netChannel_t& channel, msg_t& msg);
void CL_ChannelTransmitNextFragment(netChannel_t& channel);

// True when msg now holds a whole new message, unscrambled.
bool CL_ChannelProcess(netChannel_t& channel, msg_t& msg);
