// What the application and the client call in the server. Main thread only.
// SV_PassCommandToGame and SV_FreeGameModule, which the core calls, are declared in core/host.h.
#pragma once

struct msg_t;
struct netAddress_t;

// Registers the server's commands and cvars and meets the bot library. No server runs until a map command.
void SV_InitServerSubsystem();

// Tells the clients the reason and frees everything; nothing happens when no server runs.
void SV_ShutdownServer(const char* reason);

// Banks the milliseconds, runs the game frames that they pay for and sends the clients their messages.
void SV_RunFrame(int msec);

// One datagram for a running server. It is expanded, reassembled and unscrambled in place, so its buffer must have
// room for a whole game message.
void SV_PacketEvent(const netAddress_t& from, msg_t& msg);
