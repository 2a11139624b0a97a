/*
 * Carries single datagrams out of the process or across it. The two out-of-band senders put the
 * marker before a text or packed data and hand the result to NET_DispatchPacket, which picks a
 * loopback queue or the socket by address type. Both sides share the static queues: putting fills
 * the opposite side's queue, taking empties one's own.
 */
#include "network/packet.h"

#include "core/common.h"
#include "core/print.h"
#include "network/huffman.h"
#include "network/system.h"

#include <algorithm>

constexpr uint32_t LOOPBACK_SLOTS = 16;

namespace {

struct loopbackSlot_t {
    uint8_t data[MAX_PACKET_BYTES];
    int32_t length;
};

// The counts run on and are reduced to a slot only when indexing, so their difference is the
// number waiting. Wrapping does no harm, because 16 divides 2^32.
struct loopbackQueue_t {
    loopbackSlot_t slots[LOOPBACK_SLOTS];
    uint32_t putCount, takeCount;
};

} // namespace

static loopbackQueue_t loopbackQueues[2]; // by the side that takes

void NET_PutLoopbackPacket(netSide_t side, byteSpan_t packet)
{
    const auto length = static_cast<int32_t>(packet.size());
    if (length > MAX_PACKET_BYTES) {
        Com_Print("WARNING: loopback packet of %i bytes dropped\n", length);
        return;
    }
    loopbackQueue_t& queue = loopbackQueues[side ^ 1];
    loopbackSlot_t& slot = queue.slots[queue.putCount++ % LOOPBACK_SLOTS];
    std::ranges::copy(packet, slot.data);
    slot.length = length;
}

bool NET_TakeLoopbackPacket(netSide_t side, netAddress_t& from, msg_t& msg)
{
    loopbackQueue_t& queue = loopbackQueues[side];
    // Skips what newer packets have overwritten. With 20 put and 1 taken, 19 exceeds 16, so taking
    // resumes at count 4, the oldest that still has its slot.
    if (queue.putCount - queue.takeCount > LOOPBACK_SLOTS)
        queue.takeCount = queue.putCount - LOOPBACK_SLOTS;

    while (queue.takeCount != queue.putCount) {
        const loopbackSlot_t& slot = queue.slots[queue.takeCount++ % LOOPBACK_SLOTS];
        // A packet too long for the caller's buffer is lost, not kept for later, and the next one
        // gets its turn.
        if (slot.length > msg.capacity)
            continue;
        std::copy_n(slot.data, slot.length, msg.buffer);
        msg.usedBytes = slot.length;
        from = {.addrType = ADDR_LOOPBACK};
        return true;
    }
    return false;
}

void NET_DispatchPacket(netSide_t side, byteSpan_t packet, const netAddress_t& to)
{
    if (Cvar_IsOn(showpackets) && NET_IsOOBPacket(packet))
        Com_Print("send packet %4i\n", static_cast<int>(packet.size()));

    if (to.addrType == ADDR_LOOPBACK)
        NET_PutLoopbackPacket(side, packet);
    else if (to.addrType != ADDR_BOT && to.addrType != ADDR_BAD)
        Sys_SendPacket(packet, to);
}

void NET_SendOOBText(netSide_t side, const netAddress_t& to, const char* format, ...)
{
    char packet[MAX_MESSAGE_BYTES + 1]; // the terminator is not sent
    std::memset(packet, 0xFF, OOB_MARKER_BYTES);

    va_list arguments;
    va_start(arguments, format);
    const int textLength = VK_vsnprintf(std::span(packet).subspan(OOB_MARKER_BYTES), format, arguments);
    va_end(arguments);

    // The clamp covers a negative result and one beyond the buffer: 20000 gives 4 + 16380 = 16384
    // bytes.
    const int length = OOB_MARKER_BYTES + std::clamp(textLength, 0, MAX_MESSAGE_BYTES - OOB_MARKER_BYTES);
    NET_DispatchPacket(side, Bytes_Of(packet).first(static_cast<size_t>(length)), to);
}

void NET_SendOOBData(netSide_t side, const netAddress_t& to, byteSpan_t data)
{
    uint8_t packet[2 * MAX_MESSAGE_BYTES];
    msg_t msg;
    MSG_InitBufferOOB(msg, packet);
    MSG_WriteInt32(msg, -1);
    MSG_WriteBytes(msg, data);

    if (!msg.hasOverflowed && Huff_PackMessage(msg, OOB_PLAIN_BYTES))
        NET_DispatchPacket(side, MSG_Contents(msg), to);
    else
        Com_Print("WARNING: NET_SendOOBData: %i bytes do not fit in a packet\n", static_cast<int>(data.size()));
}
