/*
 * Wraps the network channel for the client, scrambling whole messages on their way out and
 * unscrambling them once received, keyed by the connection's challenge and command texts.
 */
#include "client/connection/channel.h"

#include "client/state.h"
#include "network/scramble.h"

static void CL_NetchanScramble(const msg_t& msg)
{
    NET_ScrambleClientMessage(msg, conn.challengeNum, conn.serverCmdTexts);
}

static void CL_NetchanUnscramble(const msg_t& msg)
{
    NET_UnscrambleServerMessage(msg, conn.challengeNum, conn.cmdTexts);
}

void CL_ChannelTransmit(netChannel_t& channel, msg_t& msg)
{
    // The end mark must precede the scrambling, which covers the finished message.
    MSG_WriteU8(msg, clc_end);
    CL_NetchanScramble(msg);
    Netchan_Transmit(channel, MSG_Contents(msg));
}

void CL_ChannelTransmitNextFragment(netChannel_t& channel)
{
    Netchan_TransmitNextFragment(channel);
}

bool CL_ChannelProcess(netChannel_t& channel, msg_t& msg)
{
    if (!Netchan_Receive(channel, msg))
        return false;
    CL_NetchanUnscramble(msg);
    return true;
}
