// What the probe user interface and the probe client game have in common. They do the least that their jobs need,
// print their entry calls on request, and make any system call on command. A test reads and writes their memory in
// place.
#pragma once

#include "client/modules/records.h"

// Entry calls beyond the client's own.
constexpr int PROBE_ENTRY_MEMORY = 100; // returns the address of the clientProbe_t
constexpr int PROBE_ENTRY_CALL = 101;   // makes the stored system call

// Bits of the cvars ui_trace and cg_trace, which are read when the module starts. The low ones are the entry calls.
constexpr int TRACE_SERVER_COMMANDS = 1 << 16;
constexpr int TRACE_SNAPSHOTS = 1 << 17;

constexpr int PROBE_ENTRIES = 16;

struct clientProbe_t {
    int32_t traced;
    int32_t answers[PROBE_ENTRIES]; // of the entry calls that have no answer of their own
    int32_t menu;                   // the user interface's

    int32_t callWords[12];
    int32_t pointerWords;  // a bit for each word that is an offset into this record
    int32_t callAtEntries; // a bit for each entry call that makes the system call too
    int32_t callResult;
    alignas(4) uint8_t scratch[131072];
};

// Of all that a server decides: not the ping, which a demo does not know.
inline uint32_t snapshotDigest(const cgSnapshot_t& snapshot)
{
    const auto* words = reinterpret_cast<const int32_t*>(&snapshot);
    const auto* end = reinterpret_cast<const int32_t*>(snapshot.entities + snapshot.entityCount);
    auto digest = static_cast<uint32_t>(snapshot.flags);
    for (words += offsetof(cgSnapshot_t, serverTime) / sizeof *words; words != end; words++)
        digest = digest * 31 + static_cast<uint32_t>(*words);
    return digest;
}
