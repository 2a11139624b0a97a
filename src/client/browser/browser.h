// The server browser as the rest of the client sees it. What the user interface calls is in the other headers here.
#pragma once

struct msg_t;
struct netAddress_t;

// The commands "localservers", "globalservers", "ping" and "serverstatus".
void CL_LocalServersCommand();
void CL_GlobalServersCommand();
void CL_PingCommand();
void CL_ServerStatusCommand();

// The read position is behind the packet's first line.
void CL_HandleInfoResponse(const netAddress_t& from, msg_t& msg);
void CL_HandleStatusResponse(const netAddress_t& from, msg_t& msg);
void CL_ServersResponsePacket(const netAddress_t& from, msg_t& msg);

void CL_ClearBrowser();
