// Fetching the pack of a missing map over HTTP, one transfer at a time.
#pragma once

enum dlActivity_t : int { DL_IDLE, DL_BLOCKING, DL_BACKGROUND };

void DL_Initialize();
void DL_Shutdown();

// 1 when a transfer is set up, 0 when the map is there already, -1 after printing why not.
int DL_BeginMapDownload(const char* map, bool background);

// 1 while a background transfer runs, 0 when a transfer has ended well, -1 when it failed. A blocking one runs whole.
// In CONN_CONNECTED a failure is a drop error, and a success queues "donedl".
int DL_Poll();

dlActivity_t DL_IsActive();

// Ends the transfer, if there is one, as a failure.
void DL_Abort();

// The connection is closing, and cls.state is still what it was: ends a transfer that was begun in CONN_CONNECTED,
// without a command or an error, as another may be under way. One that the player asked for in the menu goes on.
void DL_ConnectionClosed();
