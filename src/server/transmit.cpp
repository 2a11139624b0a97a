/*
 * Ends, scrambles, paces and sends messages to a client, and unscrambles those that come from it.
 * SV_TransmitClientMessage sends a finished message or queues it, then works out when the next is
 * due. While the channel has fragments left, messages wait in client.unsentQueue, and
 * SV_TransmitPendingFragment moves both along. Scrambling waits until the moment of sending,
 * because its key takes in the channel's sequence.
 */
#include "server/transmit.h"

#include "core/print.h"
#include "core/zone.h"
#include "network/scramble.h"
#include "network/static_code.h"
#include "network/system.h"
#include "server/state.h"

// A client reassembles a message behind the four bytes of its sequence, in a buffer of MAX_MESSAGE_BYTES.
constexpr int MAX_DELIVERABLE_BYTES = MAX_MESSAGE_BYTES - 4;

constexpr int INACTIVE_MESSAGE_MSEC = 1000;

// It is scrambled when its sequence is known, but with the text that belongs to the command number at its head.
struct unsentQueueEntry {
    unsentQueueEntry* next;
    commandText_t keyText;
    msg_t msg;
    uint8_t bytes[MAX_MESSAGE_BYTES];
};

serverMessage_t::serverMessage_t(const serverClient_t& client)
{
    restart(client);
}

void serverMessage_t::restart(const serverClient_t& client)
{
    MSG_InitBuffer(*this, bytes);
    canOverflow = true;
    MSG_WriteInt32(*this, client.lastCommandSequence);
}

bool serverMessage_t::fits(int moreBytes) const
{
    // The worst case is assumed: each further byte takes the longest code, and the end marker must
    // still follow. 807 bits give 807 / 8 + 1 = 101 bytes, and so do 800, as a full last byte
    // still counts one more.
    const int endBits = bitOffset + moreBytes * MAX_STATIC_CODE_BITS + staticHuffmanCode[svc_end].length;
    return !hasOverflowed && endBits / 8 + 1 <= MAX_DELIVERABLE_BYTES;
}

void SV_WarnOfOverflow(const serverClient_t& client)
{
    Com_Print("WARNING: msg overflowed for %s\n", client.name);
}

// For the sequence that the channel will use next.
static byteSpan_t SV_ScrambleOutgoing(const serverClient_t& client, const msg_t& msg, const commandText_t& keyText)
{
    // Works in the message's own buffer, so it may run only once for a message, right before
    // Netchan_Transmit uses the sequence.
    NET_ScrambleServerMessage(msg, client.challenge, client.channel.outSequence, keyText.view());
    return MSG_Contents(msg);
}

static void SV_UnscrambleIncoming(serverClient_t& client, const msg_t& msg)
{
    NET_UnscrambleClientMessage(msg, client.challenge,
                                [&](int32_t sequence) { return client.reliableCommand(sequence).c_str(); });
}

static zonePtr_t<unsentQueueEntry> takeOldestUnsent(serverClient_t& client)
{
    // The queue must not be empty, as its head is read for the next entry. The caller owns the
    // result.
    return zonePtr_t<unsentQueueEntry>(std::exchange(client.unsentQueue, client.unsentQueue->next));
}

void SV_DiscardUnsentMessages(serverClient_t& client)
{
    while (client.unsentQueue)
        takeOldestUnsent(client);
}

// Leaves messages waiting only behind unsent fragments, so that none is ever overtaken.
static void SV_Netchan_TransmitNextFragment(serverClient_t& client)
{
    Netchan_TransmitNextFragment(client.channel);
    // The fragment above may have been the last. Then waiting messages follow until one needs
    // fragments itself: of a short, a long and a short one, the third stays queued.
    while (client.unsentQueue && !client.channel.sendingFragments) {
        Com_DevPrint("Netchan_TransmitNextFragment: popping a queued message for transmit\n");
        const zonePtr_t<unsentQueueEntry> entry = takeOldestUnsent(client);
        Netchan_Transmit(client.channel, SV_ScrambleOutgoing(client, entry->msg, entry->keyText));
        Com_DevPrint("%s", client.unsentQueue ? "Netchan_TransmitNextFragment: remaining queued message\n"
                                              : "Netchan_TransmitNextFragment: emptied queue\n");
    }
}

static void queueMessage(serverClient_t& client, const msg_t& msg)
{
    zonePtr_t<unsentQueueEntry> entry = Z_New<unsentQueueEntry>();
    // Copied, since lastCommandText may belong to a later command by the time this message is
    // sent.
    entry->keyText = client.lastCommandText;
    MSG_Copy(entry->msg, entry->bytes, msg);

    unsentQueueEntry** tail = &client.unsentQueue;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry.release();
}

static void SV_Netchan_Transmit(serverClient_t& client, msg_t& msg)
{
    MSG_WriteU8(msg, svc_end);
    if (!client.channel.sendingFragments) {
        Netchan_Transmit(client.channel, SV_ScrambleOutgoing(client, msg, client.lastCommandText));
        return;
    }
    Com_DevPrint("SV_Netchan_Transmit: unsent fragments, stacked\n");
    queueMessage(client, msg);
    // If this sends the last fragment, the message just queued can still go out in the same call.
    SV_Netchan_TransmitNextFragment(client);
}

int32_t SV_AllowedRate(const serverClient_t& client)
{
    if (sv_maxRate->integer == 0)
        return client.rate;
    if (sv_maxRate->integer < 1000)
        Cvar_SetForced("sv_MaxRate", "1000");
    return std::min(client.rate, sv_maxRate->integer);
}

// The milliseconds that the client's line needs for one packet of a message.
static int32_t SV_RateDelay(const serverClient_t& client, int32_t size)
{
    // A longer message is charged as one packet, since SV_TransmitPendingFragment charges for the
    // rest as it goes. At a rate of 5000, 1000 bytes take 1048 * 1000 / 5000 = 209 ms.
    constexpr int32_t LARGEST_PACKET = 1500, HEADER_BYTES = 48;
    return (std::min(size, LARGEST_PACKET) + HEADER_BYTES) * 1000 / SV_AllowedRate(client);
}

static void scheduleNextMessage(serverClient_t& client, int32_t sentBytes)
{
    if (client.isLoopback() || (sv_lanForceRate->integer && Sys_OnLocalNetwork(client.channel.peerAddress))) {
        // A time already past, so that pacing does not hold the next message back.
        client.nextSnapshotTime = svs.time - 1;
        return;
    }

    const int32_t rateDelay = SV_RateDelay(client, sentBytes);
    // With an interval of 50 ms, a rate delay of 41 leaves the wait at 50, while one of 104 sets
    // it to 104 and marks the client as rate limited.
    client.rateLimited = rateDelay >= client.snapshotInterval;
    int32_t delay = std::max(rateDelay, client.snapshotInterval);
    if (client.state != CS_ACTIVE && !client.isDownloading())
        delay = std::max(delay, INACTIVE_MESSAGE_MSEC);
    client.nextSnapshotTime = svs.time + delay;
}

void SV_TransmitClientMessage(msg_t& msg, serverClient_t& client)
{
    sentSnapshot_t& record = client.currentSnapshot();
    record.sentTime = svs.time;
    record.ackTime = -1;
    SV_Netchan_Transmit(client, msg);
    // Read after the send, so that usedBytes includes the end marker written there.
    scheduleNextMessage(client, msg.usedBytes);
}

void SV_TransmitPendingFragment(serverClient_t& client)
{
    // Set before the send, while sendOffset still counts the coming fragment as unsent.
    client.nextSnapshotTime = svs.time + SV_RateDelay(client, client.channel.sendLength - client.channel.sendOffset);
    SV_Netchan_TransmitNextFragment(client);
}

bool SV_ChannelReceive(serverClient_t& client, msg_t& msg)
{
    if (!Netchan_Receive(client.channel, msg))
        return false;
    SV_UnscrambleIncoming(client, msg);
    return true;
}
