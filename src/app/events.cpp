// The event loop, and the engine clock with the queue of events that it read past.
#include "app/app_cvars.h"
#include "app/journal.h"
#include "client/client.h"
#include "core/byte_reader.h"
#include "core/common.h"
#include "core/error.h"
#include "core/host.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/random.h"
#include "core/system.h"
#include "network/address.h"
#include "network/message.h"
#include "network/packet.h"
#include "server/server.h"

#include <utility>

// Carries events from the system to their handlers. Com_TimeMsec wants only the clock, which comes
// with the empty event at the end of the system's queue, so it stores what it reads on the way in
// a ring. Com_EventLoop empties that ring before it asks the system again, which keeps the events
// in order. An event owns its data until it is dispatched or dropped. When none is left, loopback
// packets are handled and the time is returned.
constexpr uint32_t EVENT_QUEUE_SIZE = 1024;
// Room for a full queue of ordinary packets. As many of the largest, which anyone can send, could exhaust the zone.
constexpr int32_t EVENT_QUEUE_BYTES = 2 << 20;
constexpr int SPEEDS_OF_PACKETS = 3;

static struct {
    comEvent_t slots[EVENT_QUEUE_SIZE];
    // Both run on and wrap at 2^32. As 1024 divides that evenly, the slot order stays right across
    // the wrap, and head - tail is still the count.
    uint32_t head, tail; // events pushed and taken
    int32_t dataBytes;
    // Whether the last push found no room, so that a run of overflows warns once.
    bool overflowing;
} comEventQueue;

static uint32_t dropSimulationSeed;

using eventData_t = zonePtr_t<uint8_t[]>;

// The queue must not be empty. The caller takes over the event's data.
static comEvent_t takeOldestEvent()
{
    auto& queue = comEventQueue;
    const comEvent_t event = queue.slots[queue.tail++ % EVENT_QUEUE_SIZE];
    queue.dataBytes -= event.dataLength;
    return event;
}

static bool hasRoomFor(const comEvent_t& event)
{
    const uint32_t count = comEventQueue.head - comEventQueue.tail;
    // An empty queue accepts any event, even one above the byte limit; otherwise the loop that
    // makes room in Com_PushEvent would take from an empty ring.
    return count == 0 || (count < EVENT_QUEUE_SIZE && comEventQueue.dataBytes + event.dataLength <= EVENT_QUEUE_BYTES);
}

static void Com_PushEvent(const comEvent_t& event)
{
    auto& queue = comEventQueue;
    const bool full = !hasRoomFor(event);
    if (!std::exchange(queue.overflowing, full) && full)
        Com_Print("WARNING: Com_PushEvent overflow\n");
    // One large packet may need the room of several small ones, so the oldest events go until it
    // fits.
    while (!hasRoomFor(event)) {
        if (const void* data = takeOldestEvent().data)
            Z_Free(data);
    }
    queue.slots[queue.head++ % EVENT_QUEUE_SIZE] = event;
    queue.dataBytes += event.dataLength;
}

static comEvent_t Com_NextEvent()
{
    return comEventQueue.head != comEventQueue.tail ? takeOldestEvent() : Com_ReadSystemEvent();
}

int32_t Com_TimeMsec()
{
    // Nothing is dispatched here, so asking for the time cannot start a handler in the middle of
    // other work.
    for (;;) {
        const comEvent_t event = Com_ReadSystemEvent();
        if (event.type == CE_NONE)
            return event.time;
        Com_PushEvent(event);
    }
}

static void Com_RunServerPacket(const netAddress_t& from, msg_t& msg)
{
    const int32_t start = com_speeds->integer ? Sys_ClockMsec() : 0;
    SV_PacketEvent(from, msg);
    if (com_speeds->integer == SPEEDS_OF_PACKETS)
        Com_Print("SV_PacketEvent time: %i\n", Math_WrapSub(Sys_ClockMsec(), start));
}

static void dispatchPacket(byteSpan_t data, std::span<uint8_t> storage)
{
    const float dropRate = appCvars.dropSimulation->value;
    if (dropRate > 0 && Math_Random(dropSimulationSeed) < dropRate)
        return;

    // The data holds the sender's address and then the packet, so only what remains after the
    // address is measured against the storage.
    byteReader_t reader(data);
    const auto from = reader.read<netAddress_t>();
    if (reader.failed() || reader.remaining() > storage.size()) {
        Com_Print("Com_EventLoop: oversize packet\n");
        return;
    }

    msg_t msg;
    MSG_InitBuffer(msg, storage);
    msg.usedBytes = static_cast<int>(reader.remaining());
    std::ranges::copy(reader.readBytes(msg.usedBytes), storage.begin());
    // While a server runs here, the local client talks to it over loopback, so packets from the
    // network are the server's.
    if (sv_running->integer)
        Com_RunServerPacket(from, msg);
    else
        CL_HandlePacket(from, msg);
}

static void dispatchEvent(const comEvent_t& event, std::span<uint8_t> storage)
{
    // Takes ownership, so the data is freed on every way out, also when a handler throws.
    const eventData_t data(static_cast<uint8_t*>(event.data));
    switch (event.type) {
    case CE_KEY: return CL_KeyPressEvent(event.value, event.value2 != 0, event.time);
    case CE_CHAR: return CL_TypedCharEvent(event.value);
    case CE_MOUSE: return CL_MouseMoveEvent(event.value, event.value2, event.time);
    case CE_JOYAXIS: return CL_JoystickEvent(event.value, event.value2, event.time);
    // The command buffer separates commands by line, so the newline keeps this text apart from
    // what is added next.
    case CE_CONSOLE: Cbuf_AddText(static_cast<const char*>(event.data)); return Cbuf_AddText("\n");
    case CE_PACKET: return dispatchPacket({data.get(), static_cast<size_t>(event.dataLength)}, storage);
    default: Com_RaiseError(ERRLVL_FATAL, "Com_EventLoop: bad event type %i", event.type);
    }
}

static void dispatchLoopbackPackets(std::span<uint8_t> storage)
{
    netAddress_t from;
    msg_t msg;
    const auto take = [&](netSide_t side) {
        MSG_InitBuffer(msg, storage);
        return NET_TakeLoopbackPacket(side, from, msg);
    };
    while (take(SIDE_CLIENT))
        CL_HandlePacket(from, msg);
    // Packets for the server are taken even when none is running, so that they are discarded
    // instead of waiting for the next one.
    while (take(SIDE_SERVER)) {
        if (sv_running->integer)
            Com_RunServerPacket(from, msg);
    }
}

int32_t Com_EventLoop()
{
    // On the stack, because a handler that blocks runs this loop again.
    uint8_t storage[MAX_MESSAGE_BYTES];
    for (;;) {
        const comEvent_t event = Com_NextEvent();
        if (event.type == CE_NONE) {
            dispatchLoopbackPackets(storage);
            return event.time;
        }
        dispatchEvent(event, storage);
    }
}
