// The server's end of a client's channel: scrambling, the queue behind a fragmented message, and the pace.
#pragma once

#include "server/client_record.h"

// A message to a client, which begins with the number of the last of its commands that was run.
struct serverMessage_t : msg_t {
    explicit serverMessage_t(const serverClient_t& client);
    serverMessage_t(const serverMessage_t&) = delete;

    void restart(const serverClient_t& client);

    // Whether the client can still take it once it is ended, after that many more bytes whatever their codes.
    bool fits(int moreBytes = 0) const;

private:
    uint8_t bytes[MAX_MESSAGE_BYTES];
};

void SV_WarnOfOverflow(const serverClient_t& client);

// Ends and sends the message, and sets the time of the next one.
void SV_TransmitClientMessage(msg_t& msg, serverClient_t& client);

// For a client whose channel is sending fragments: sends the next, and sets the time of whatever follows.
void SV_TransmitPendingFragment(serverClient_t& client);

void SV_DiscardUnsentMessages(serverClient_t& client);

// True when msg now holds a whole new message, unscrambled.
bool SV_ChannelReceive(serverClient_t& client, msg_t& msg);

// Bytes a second: the client's wish, capped by sv_maxRate.
int32_t SV_AllowedRate(const serverClient_t& client);
