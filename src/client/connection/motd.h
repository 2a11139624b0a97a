// The message of the day, asked of cl_motdServer at each "connect" while cl_motd is on.
#pragma once

struct netAddress_t;

void CL_AskMotd();
void CL_HandleMotdReply(const netAddress_t& from);
