// The ring through which all input reaches the engine.
#pragma once

#include "core/event.h"

#include <string_view>

// Any thread. A time of 0 means now. The event owns the data, a zone block; a full ring loses its oldest event.
void Sys_QueEvent(int32_t time, comEventType_t type, int value, int value2, int dataLength = 0, void* data = nullptr);

// Any thread. A key event at the time of the last window message.
void Sys_QueKey(int key, bool down);

void Sys_QueConsoleText(std::string_view text, int dataLength);
void Sys_QueQuit();

// The event time for a reading of the system's timer, such as the stamp of a window message.
int32_t Sys_StampTime(uint32_t timerValue);

bool Sys_OnMainThread();
