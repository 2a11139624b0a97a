/*
 * Turns one queued event into a short line of text that a test can compare.
 */
#pragma once

#include "core/event.h"
#include "core/zone.h"

#include <string>

// Frees the event's data.
inline std::string consumeAsText(const comEvent_t& event)
{
    // Taken over before the switch, so the block is freed on each path, also for types that don't
    // read it.
    const zonePtr_t<char[]> data(static_cast<char*>(event.data));
    const std::string value = std::to_string(event.value);
    switch (event.type) {
    case CE_KEY: return std::string(event.value2 ? "+" : "-").append(value);
    case CE_CHAR: return std::string("char ").append(value);
    case CE_MOUSE: return std::string("move ").append(value).append(" ").append(std::to_string(event.value2));
    case CE_CONSOLE: return std::string("line ").append(data.get());
    default: return "other";
    }
}
