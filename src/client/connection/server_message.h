// Parsing a message of the server, from the channel or from a demo. Whatever is malformed is a drop error.
#pragma once

struct msg_t;

// A gamestate loads its level before this returns, and the connection may be closed by then.
void CL_ParseServerMessage(msg_t& msg);

// A line of the trace that cl_shownet prints from 2 up.
void CL_TraceMessage(const msg_t& msg, const char* text);
