// The MIDI thread queues events too, so the ring is behind a lock. Printing and the zone belong to the main thread:
// an overflow only notes what was lost, and the main thread reports and frees it.
#include "platform/events.h"

#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/sockets/sockets.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

constexpr uint32_t RING_EVENTS = 256;

static struct {
    std::mutex lock;
    comEvent_t events[RING_EVENTS];
    uint32_t head, tail; // events ever queued and ever taken

    std::atomic<int> unreportedLosses;
    // Only the main thread queues blocks, and it frees these each time, so there are at most a ringful and one.
    void* lostBlocks[RING_EVENTS + 1];
    int lostBlockCount;
} ring;

static const std::thread::id mainThread = std::this_thread::get_id();

bool Sys_OnMainThread()
{
    return std::this_thread::get_id() == mainThread;
}

static uint32_t timerAtStart()
{
    static const uint32_t value = Sys_ReadTimer();
    return value;
}

int32_t Sys_ClockMsec()
{
    const uint32_t start = timerAtStart();
    return static_cast<int32_t>(Sys_ReadTimer() - start);
}

// Times start small however long the machine has been up, and keep the timer's low 16 bits, which seed the vkport.
int32_t Sys_StampTime(uint32_t timerValue)
{
    return static_cast<int32_t>(timerValue - (timerAtStart() & ~0xFFFFu));
}

static void settleLosses()
{
    if (ring.unreportedLosses == 0)
        return;

    int losses;
    {
        const std::scoped_lock held(ring.lock);
        losses = ring.unreportedLosses.exchange(0);
        std::for_each_n(ring.lostBlocks, std::exchange(ring.lostBlockCount, 0), Z_Free);
    }
    while (losses-- > 0)
        Com_Print("Sys_QueEvent: overflow\n");
}

void Sys_QueEvent(int32_t time, comEventType_t type, int value, int value2, int dataLength, void* data)
{
    const comEvent_t event{time != 0 ? time : Sys_ClockMsec(), type, value, value2, dataLength, data};
    {
        const std::scoped_lock held(ring.lock);
        comEvent_t& slot = ring.events[ring.head % RING_EVENTS];
        if (ring.head - ring.tail == RING_EVENTS) {
            if (slot.data)
                ring.lostBlocks[ring.lostBlockCount++] = slot.data;
            ++ring.unreportedLosses;
            ++ring.tail;
        }
        slot = event;
        ++ring.head;
    }
    if (Sys_OnMainThread())
        settleLosses();
}

void Sys_QueKey(int key, bool down)
{
    Sys_QueEvent(winGlobals.messageTime, CE_KEY, key, down);
}

void Sys_QueConsoleText(std::string_view text, int dataLength)
{
    auto* block = static_cast<char*>(Z_Malloc(dataLength));
    VK_strncpyz({block, static_cast<size_t>(dataLength)}, text);
    Sys_QueEvent(0, CE_CONSOLE, 0, 0, dataLength, block);
}

void Sys_QueQuit()
{
    Sys_QueConsoleText("quit", sizeof("quit"));
}

static std::optional<comEvent_t> takeEvent()
{
    const std::scoped_lock held(ring.lock);
    if (ring.head == ring.tail)
        return std::nullopt;
    return ring.events[ring.tail++ % RING_EVENTS];
}

static void queueTypedLines()
{
    const std::string_view lines = Sys_ConsoleLine();
    // The last line feed is left out of the text, but journals record a length that counts it.
    if (!lines.empty())
        Sys_QueConsoleText(lines.substr(0, lines.size() - 1), static_cast<int>(lines.size()) + 1);
}

static void queueOnePacket()
{
    static uint8_t buffer[MAX_MESSAGE_BYTES];
    msg_t message;
    netAddress_t sender;
    MSG_InitBuffer(message, buffer);
    if (!NET_GetPacket(sender, message))
        return;

    const auto payload = std::span(buffer).first(message.usedBytes).subspan(message.readOffset);
    const size_t length = sizeof(sender) + payload.size();
    auto* block = static_cast<uint8_t*>(Z_TagMalloc(length, ZTAG_GENERAL));
    std::memcpy(block, &sender, sizeof(sender));
    std::ranges::copy(payload, block + sizeof(sender));
    Sys_QueEvent(0, CE_PACKET, 0, 0, static_cast<int>(length), block);
}

comEvent_t Sys_NextEvent()
{
    settleLosses();
    if (const auto event = takeEvent())
        return *event;

    Sys_PumpMessages();
    queueTypedLines();
    queueOnePacket();
    if (const auto event = takeEvent())
        return *event;
    return {.time = Sys_StampTime(Sys_ReadTimer()), .type = CE_NONE};
}
