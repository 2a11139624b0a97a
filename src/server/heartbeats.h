// Telling the master servers that a public server is there.
#pragma once

// Sends them when they are due: every five minutes, or at once after SV_HeartbeatCommand.
void SV_SendHeartbeats();
void SV_HeartbeatCommand();

// The masters answer a heartbeat with a query, and so find that the server has gone.
void SV_MasterFarewell();
