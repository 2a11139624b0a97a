// A system event: what the platform produces and the event loop dispatches.
#pragma once

#include <cstdint>

enum comEventType_t : int32_t {
    CE_NONE,    // nothing is pending; the time is the clock's
    CE_KEY,     // value: key number; value2: 1 down, 0 up
    CE_CHAR,    // value: character
    CE_MOUSE,   // value, value2: motion in x and y
    CE_JOYAXIS, // value: axis; value2: position
    CE_CONSOLE, // data: a terminated line
    CE_PACKET,  // data: the sender's netAddress_t, then the payload
};

struct comEvent_t {
    int32_t time;
    comEventType_t type;
    int32_t value;
    int32_t value2;
    int32_t dataLength;
    void* data; // a zone block or null; whoever takes the event frees it
};
