// The one funnel for system events, which can record them to journal.dat or replay them from it.
// The file is a run of records, each followed by its data. Empty events are recorded too: they carry the clock.
#pragma once

#include "core/event.h"

struct journalRecord_t {
    int32_t time;
    comEventType_t type;
    int32_t value;
    int32_t value2;
    int32_t dataLength;
    int32_t reserved;
};
static_assert(sizeof(journalRecord_t) == 24);

void Com_OpenJournal();
void Com_CloseJournal();

comEvent_t Com_ReadSystemEvent();
