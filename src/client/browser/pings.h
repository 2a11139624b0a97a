// Measuring servers with "getinfo", a few at a time. The answer also fills in the server's entries in all lists.
// Any source and any slot number is safe.
#pragma once

#include <cstdint>
#include <span>

// Starts as many pings as there are free slots, and frees those that have finished. False when all is done.
bool CL_PingVisibleServers(int source);

int CL_PendingPingCount();
void CL_ReleasePing(int slot);

// The time is 0 while the ping waits; one that has waited cl_maxPing reports how long. A free slot has no address.
void CL_PingResult(int slot, std::span<char> address, int32_t& time);
void CL_PingInfoString(int slot, std::span<char> dest);
