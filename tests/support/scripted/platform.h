// The platform that the tests run the engine on: a clock that they move, events that they queue, output that they read.
#pragma once

#include "core/event.h"

#include <atomic>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

// Thrown where the real platform would end the process.
struct processExit_t : std::runtime_error {
    explicit processExit_t(int exitCode, const std::string& text = "")
        : runtime_error(text), code(exitCode), errorText(text)
    {
    }

    int code;
    std::string errorText;
};

struct scriptedPlatform_t {
    // Both clocks. So that a waiting loop ends, it also moves by 1 after every few hundred idle reads.
    int32_t now = 1000;
    std::deque<comEvent_t> events;
    // Asked for more when no event is queued; the in-memory network delivers its packets here.
    std::function<void()> pollDevices;

    std::string output; // of the system console
    int consoleLevel = 1;
    bool quitOnClose = false;
    std::string clipboard;
    bool lowMemory = false;
    // No error then counts as a repeat of the last. The render thread reads the clock while the tests set this.
    std::atomic<bool> spaceErrorsApart = false;

    // Stamps the event with the clock and copies the data into the zone.
    void queueEvent(comEventType_t type, int value, int value2, std::string_view data = {});
    void typeLine(std::string_view line);
    std::string takeOutput();
};

inline scriptedPlatform_t scripted;
