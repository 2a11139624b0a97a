/*
 * Tests the event queue and what feeds it: console text, typed lines, packets, mouse and MIDI
 * input. Events are queued by the platform's own calls and taken out again, and their order, text
 * and length are compared. Zone memory is compared before and after, because a lost event must
 * free the data it carried.
 */
#include "platform/console.h"
#include "platform/events.h"
#include "platform/input/input.h"
#include "tests/platform/logic/common.h"

static size_t overflowsIn(std::string_view printed)
{
    // Divides lengths, so it counts correctly only while nothing but overflow messages is printed.
    return printed.size() / std::string_view("Sys_QueEvent: overflow\n").size();
}

TEST(EventRing, LosesAndFreesTheOldestWhenFull)
{
    startPlatform();
    const int usedBefore = Z_Usage().mainBytes;
    const std::string printed = printsOf([] {
        for (int number = 1; number <= 300; ++number)
            Sys_QueConsoleText(std::to_string(number), 4);
    });
    // The ring holds 256 events, so 300 lose the first 44 and number 45 is the oldest left.
    EXPECT_EQ(overflowsIn(printed), 44u);

    const eventTexts_t events = takeEvents();
    ASSERT_EQ(events.size(), 256u);
    EXPECT_EQ(events.front(), "line 45");
    EXPECT_EQ(events.back(), "line 300");
    EXPECT_EQ(Z_Usage().mainBytes, usedBefore);
}

TEST(EventRing, KeepsBothClocksSmallOnAMachineThatHasRunForWeeks)
{
    machine.timer = 0xFFFF'FF00;
    EXPECT_EQ(Sys_ClockMsec(), 0);
    // The 32-bit timer wraps to 0x200, which is 0x300 past the start. The empty event's 0x10200 is
    // the distance from 0xFFFF0000 instead.
    machine.timer += 0x300;
    Sys_QueEvent(0, CE_MOUSE, 1, 1);
    EXPECT_EQ(Sys_NextEvent().time, 0x300);
    EXPECT_EQ(Sys_NextEvent().time, 0x1'0200);
}

TEST(EventPump, HandsOverTypedLinesAsOneEvent)
{
    startPlatform();
    const std::string longLine(600, 'x');
    // Lines are joined and cut at 507 characters: "a", a line end and 505 of the 600, with no room
    // left for "b".
    const struct {
        std::vector<std::string> typed;
        std::string text;
    } cases[] = {
        {{"map w", "say hi"}, "map w\nsay hi"},
        {{""}, ""},
        {{"a", longLine, "b"}, "a\n" + longLine.substr(0, 505)},
    };
    for (const auto& [typed, text] : cases) {
        std::ranges::for_each(typed, Sys_AddTypedLine);
        const comEvent_t event = Sys_NextEvent();
        ASSERT_EQ(event.type, CE_CONSOLE);
        EXPECT_EQ(static_cast<const char*>(event.data), text);
        EXPECT_EQ(event.dataLength, std::ssize(text) + 2);
        EXPECT_THAT(takeEvents(), IsEmpty());
    }
}

TEST(EventPump, PutsTheSenderInFrontOfEachPacketsPayload)
{
    startPlatform();
    const netAddress_t sender{ADDR_IP, {10, 0, 0, 7}};
    // The number is how many leading bytes to skip: "relay-head" has 10. An empty packet still
    // gives an event, with the address alone.
    neighbours.packets = {{sender, "relay-headpayload", 10}, {sender, "", 0}};
    const std::string address(reinterpret_cast<const char*>(&sender), 20);
    for (const std::string& expected : {address + "payload", address}) {
        const comEvent_t event = Sys_NextEvent();
        ASSERT_EQ(event.type, CE_PACKET);
        EXPECT_EQ(std::string(static_cast<const char*>(event.data), event.dataLength), expected);
    }
}

TEST(ThreadedEvents, AMidiFloodIsCountedAndCleanedUpOnTheMainThread)
{
    constexpr int NOTES = 100'000;
    constexpr int LINES = 1000;
    startPlatform("+set in_midi 1");
    const int usedBefore = Z_Usage().mainBytes;
    size_t lost = 0, taken = 0;
    neighbours.onPrint = [&](const char* text) {
        EXPECT_TRUE(Sys_OnMainThread());
        lost += overflowsIn(text);
    };

    std::atomic<int> played = 0;
    std::thread player([&] {
        for (; played < NOTES; ++played)
            IN_MidiMessage(0x40'3C'90);
    });
    // Each round adds one quit event. "1" and "01" are different texts for the same channel, so
    // the cvar keeps changing without dropping a note. Every hundredth round waits for up to 600
    // notes, over twice what the ring holds, to force losses.
    for (int line = 0; line < LINES; ++line) {
        Sys_QueQuit();
        Cvar_SetForced("in_midichannel", line % 2 ? "1" : "01");
        IN_Frame();
        // Now and then the ring is left to run over.
        for (const int from = played; line % 100 == 0 && played < std::min(from + 600, NOTES);)
            std::this_thread::yield();
        taken += takeEvents().size();
    }
    player.join();
    taken += takeEvents().size();

    EXPECT_GT(lost, 0u);
    // Each note and each quit is either reported lost or taken, 101000 in all.
    EXPECT_EQ(lost + taken, size_t{NOTES + LINES});
    EXPECT_EQ(Z_Usage().mainBytes, usedBefore);
}
