// Serving packs over the game channel. A window of blocks goes out inside the regular messages; the client
// acknowledges each in turn, and after a second of silence the unacknowledged ones go again.
#pragma once

#include "server/transmit.h"

// The client's commands "download <name>", "nextdl <block>", "stopdl" and "donedl".
void SV_RequestDownload(serverClient_t& client);
void SV_AcknowledgeDownloadBlock(serverClient_t& client);
void SV_AbortDownload(serverClient_t& client);
void SV_FinishDownloads(serverClient_t& client);

// Adds what the client's rate allows and the message has room for.
void SV_WriteDownloadBlocks(serverClient_t& client, serverMessage_t& msg);

void SV_CloseDownload(serverClient_t& client);
