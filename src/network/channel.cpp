/*
 * Frames outgoing messages as packets and turns incoming packets back into whole messages.
 * Netchan_Transmit sends a short message at once but keeps a copy of a long one, which further
 * calls of Netchan_TransmitNextFragment work through. Netchan_Receive checks the header and
 * sequence first, then gathers fragments until the last one completes the message. On both sides
 * the sequence moves on only with a whole message, which is what lets its fragments share one.
 * Netchan_InitCvars must run before a client sends, since the packet header reads net_vkport.
 */
#include "network/channel.h"

#include "core/common.h"
#include "core/error.h"
#include "core/print.h"

#include <algorithm>

// INT32_MIN is bit 31 alone, so a fragment of sequence 5 goes out as 0x80000005.
constexpr int32_t FRAGMENT_FLAG = INT32_MIN;
constexpr int SEQUENCE_BYTES = 4;

namespace {

struct packetHeader_t {
    int32_t sequence;
    bool isFragment;
    int32_t fragmentStart, fragmentLength;
};

} // namespace

static cvarRecord_t* showdrop;
static cvarRecord_t* net_vkport;

static const char* sideName(const netChannel_t& channel)
{
    return channel.side == SIDE_CLIENT ? "client" : "server";
}

static bool showsDrops()
{
    return Cvar_IsOn(showdrop) || Cvar_IsOn(showpackets);
}

void Netchan_InitCvars(int vkport)
{
    showpackets = Cvar_Get("showpackets", "0", CVF_TRANSIENT);
    showdrop = Cvar_Get("showdrop", "0", CVF_TRANSIENT);
    // Cut to the 16 bits that the packet header carries.
    net_vkport = Cvar_Get("net_vkport", Com_Fmt("%i", vkport & 0xFFFF), CVF_SETONCE);
}

void Netchan_Open(netSide_t side, netChannel_t& channel, const netAddress_t& peer, int vkport)
{
    // The address may be the channel's own.
    const netAddress_t peerAddress = peer;
    // Everything not named is zeroed, including any half-sent or half-gathered message. Sending
    // starts at 1 because a fresh receiver has inSequence 0 and accepts only what is greater.
    channel = {.side = side, .peerAddress = peerAddress, .vkport = vkport, .outSequence = 1};
}

// Returns the size of the packet.
static int sendPacket(const netChannel_t& channel, const packetHeader_t& header, byteSpan_t payload)
{
    uint8_t bytes[MAX_PACKET_BYTES];
    msg_t packet;
    MSG_InitBufferOOB(packet, bytes);

    MSG_WriteInt32(packet, header.isFragment ? header.sequence | FRAGMENT_FLAG : header.sequence);
    if (channel.side == SIDE_CLIENT)
        MSG_WriteInt16(packet, net_vkport->integer);
    if (header.isFragment) {
        MSG_WriteInt16(packet, header.fragmentStart);
        MSG_WriteInt16(packet, header.fragmentLength);
    }
    // Callers pass at most FRAGMENT_BYTES, and the header takes up to 4 + 2 + 2 + 2 = 10 bytes, so
    // a packet stays within 1310.
    std::ranges::copy(payload, bytes + packet.usedBytes);
    packet.usedBytes += static_cast<int32_t>(payload.size());

    NET_DispatchPacket(channel.side, MSG_Contents(packet), channel.peerAddress);
    return packet.usedBytes;
}

void Netchan_Transmit(netChannel_t& channel, byteSpan_t message)
{
    const auto length = static_cast<int32_t>(message.size());
    if (message.size() > MAX_MESSAGE_BYTES)
        Com_RaiseError(ERRLVL_DROP, "Netchan_Transmit: length = %i", length);
    channel.sendOffset = 0;

    // A message of exactly FRAGMENT_BYTES is split too, into a full fragment and an empty one. The
    // copy is needed because later fragments are sent after the caller's message may be gone.
    if (message.size() >= FRAGMENT_BYTES) {
        channel.sendingFragments = true;
        channel.sendLength = length;
        std::ranges::copy(message, channel.sendBuffer);
        Netchan_TransmitNextFragment(channel);
        return;
    }

    const int32_t sequence = channel.outSequence;
    // Wraps explicitly, as signed overflow would be undefined.
    channel.outSequence = Math_WrapAdd(sequence, 1);
    const int size = sendPacket(channel, {.sequence = sequence}, message);
    if (Cvar_IsOn(showpackets))
        Com_Print("%s send %4i : s=%i ack=%i\n", sideName(channel), size, sequence, channel.inSequence);
}

void Netchan_TransmitNextFragment(netChannel_t& channel)
{
    const int32_t start = channel.sendOffset;
    // A message of 3000 bytes goes out as 1300, 1300 and 400; one of 2600 as 1300, 1300 and 0.
    const int32_t length = std::min(FRAGMENT_BYTES, channel.sendLength - start);
    const int size = sendPacket(channel, {channel.outSequence, true, start, length},
                                {channel.sendBuffer + start, static_cast<size_t>(length)});
    if (Cvar_IsOn(showpackets))
        Com_Print("%s send %4i : s=%i fragment=%i,%i\n", sideName(channel), size, channel.outSequence, start, length);

    channel.sendOffset += length;
    // A short fragment tells the receiver that the message is complete. Only then does the
    // sequence advance; doing so earlier would give the remaining fragments another number, and
    // the receiver would start over.
    if (length < FRAGMENT_BYTES) {
        channel.outSequence = Math_WrapAdd(channel.outSequence, 1);
        channel.sendingFragments = false;
    }
}

// None when the packet ends inside its header.
static std::optional<packetHeader_t> readHeader(const netChannel_t& channel, msg_t& msg)
{
    MSG_StartReadOOB(msg);
    const int32_t word = MSG_ReadInt32(msg);
    packetHeader_t header{.sequence = word & ~FRAGMENT_FLAG, .isFragment = (word & FRAGMENT_FLAG) != 0};
    // Only clients write this field, so only the server skips it. Reading it on the wrong side
    // would shift all that follows.
    if (channel.side == SIDE_SERVER)
        MSG_ReadInt16(msg); // the vkport has already led the packet to this channel
    if (header.isFragment) {
        header.fragmentStart = MSG_ReadInt16(msg);
        header.fragmentLength = MSG_ReadInt16(msg);
    }
    // One test after the last read covers a packet cut short at any point of the header.
    return MSG_ReadPastEnd(msg) ? std::nullopt : std::optional(header);
}

static void showReceived(const netChannel_t& channel, const packetHeader_t& header, int size)
{
    if (header.isFragment)
        Com_Print("%s recv %4i : s=%i fragment=%i,%i\n", sideName(channel), size, header.sequence, header.fragmentStart,
                  header.fragmentLength);
    else
        Com_Print("%s recv %4i : s=%i\n", sideName(channel), size, header.sequence);
}

static bool acceptSequence(netChannel_t& channel, int32_t sequence)
{
    // inSequence stays put while a message is being gathered, so its later fragments still pass. A
    // repeated fragment passes as well and is caught by its start in appendFragment.
    if (sequence <= channel.inSequence) {
        if (showsDrops())
            Com_Print("%s:Out of order packet %i at %i\n", NET_AddressText(channel.peerAddress).c_str(), sequence,
                      channel.inSequence);
        return false;
    }
    // With 7 accepted last and 10 arriving, 10 - 8 = 2 packets were lost.
    channel.lostCount = sequence - (channel.inSequence + 1);
    if (channel.lostCount > 0 && showsDrops())
        Com_Print("%s:Dropped %i packets at %i\n", NET_AddressText(channel.peerAddress).c_str(), channel.lostCount,
                  sequence);
    return true;
}

// A misplaced fragment is refused, but what has been gathered stays: the missing one may yet come.
static bool appendFragment(netChannel_t& channel, const packetHeader_t& header, const msg_t& msg)
{
    // A fragment of another sequence abandons whatever was gathered of the previous message.
    if (header.sequence != channel.assemblySequence) {
        channel.assemblySequence = header.sequence;
        channel.assemblyLength = 0;
    }
    // Fragments must arrive in order and without gaps. With 1300 bytes gathered only a start of
    // 1300 fits; a repeat at 0 or a jump to 2600 is refused.
    if (header.fragmentStart != channel.assemblyLength) {
        if (showsDrops())
            Com_Print("%s:Dropped a message fragment\n", NET_AddressText(channel.peerAddress).c_str());
        return false;
    }

    // The length is the sender's claim, so it is checked against the bytes really in the packet
    // and then against the room in the assembly buffer.
    const auto fragment = Bytes_Slice(MSG_Contents(msg), msg.readOffset, header.fragmentLength);
    if (!fragment || channel.assemblyLength + header.fragmentLength > MAX_MESSAGE_BYTES) {
        if (showsDrops())
            Com_Print("%s:illegal fragment length\n", NET_AddressText(channel.peerAddress).c_str());
        return false;
    }
    std::ranges::copy(*fragment, channel.assemblyBuffer + channel.assemblyLength);
    channel.assemblyLength += header.fragmentLength;
    return true;
}

// The whole message replaces its last fragment, behind a header of the sequence alone.
static bool deliverAssembly(netChannel_t& channel, msg_t& msg)
{
    if (SEQUENCE_BYTES + channel.assemblyLength > msg.capacity) {
        Com_Print("%s:fragmentLength %i > msg->maxsize\n", NET_AddressText(channel.peerAddress).c_str(),
                  channel.assemblyLength);
        return false;
    }
    // The stored sequence has the fragment bit already masked off, so the result looks like a
    // packet that was never split.
    std::memcpy(msg.buffer, &channel.assemblySequence, SEQUENCE_BYTES);
    std::copy_n(channel.assemblyBuffer, channel.assemblyLength, msg.buffer + SEQUENCE_BYTES);
    msg.usedBytes = SEQUENCE_BYTES + channel.assemblyLength;
    msg.readOffset = SEQUENCE_BYTES;
    // The byte and bit positions must name the same place: 4 bytes, or 32 bits.
    msg.bitOffset = SEQUENCE_BYTES * 8;
    channel.assemblyLength = 0;
    return true;
}

bool Netchan_Receive(netChannel_t& channel, msg_t& msg)
{
    const auto header = readHeader(channel, msg);
    if (!header)
        return false;
    if (Cvar_IsOn(showpackets))
        showReceived(channel, *header, msg.usedBytes);
    if (!acceptSequence(channel, header->sequence))
        return false;

    if (header->isFragment) {
        // A full-length fragment promises another one, even if that turns out empty.
        const bool isLast = header->fragmentLength != FRAGMENT_BYTES;
        // The order matters: each fragment is stored before it is asked whether it is the last,
        // and only the last leads to delivery. Until then the caller gets false.
        if (!appendFragment(channel, *header, msg) || !isLast || !deliverAssembly(channel, msg))
            return false;
    }
    // Reached only with a whole message in msg. Advancing on a mere fragment would make
    // acceptSequence refuse the rest of its message as old.
    channel.inSequence = header->sequence;
    return true;
}
