// Writes journals for the engine to replay.
#pragma once

#include "app/journal.h"
#include "tools/common/bytes.h"

inline void appendJournalEvent(bytes_t& journal, journalRecord_t record, std::string_view data = {})
{
    record.dataLength = static_cast<int32_t>(data.size());
    appendRecord(journal, record);
    appendBytes(journal, toBytes(data));
}

// The events after the two readings of the clock, at time 0, that a dedicated server's start-up takes.
inline bytes_t journalOfStartUp(std::span<const uint8_t> events)
{
    bytes_t journal(2 * sizeof(journalRecord_t));
    appendBytes(journal, events);
    return journal;
}

// Records the three configuration files of start-up as missing.
inline bytes_t journalDataOfStartUp()
{
    return bytes_t(3 * sizeof(int32_t));
}
