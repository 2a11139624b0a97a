// The least that the platform layer and the core need of the other subsystems, with a record of what they were asked.
#pragma once

#include "network/address.h"

#include <deque>
#include <functional>
#include <string>

struct waitingPacket_t {
    netAddress_t sender;
    std::string bytes;
    int headerBytes;
};

struct neighbours_t {
    int catcherBits;
    std::deque<waitingPacket_t> packets;
    std::function<void()> onKeysReleased;

    int keyReleases, soundShutdowns, stateCacheClears;
    // How many more times the colour mappings say that what the renderer has lit needs a new start to fit the display.
    int overbrightChanges;
    std::function<void(const char*)> onPrint;
};

inline neighbours_t neighbours;

// Starts the core and registers what the application and the renderer would, the windowMode command included.
void startCore(std::string_view commandLine);
