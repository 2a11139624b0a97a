// Fetching packs through the channel. "download <name>" asks for one, and "nextdl <number>" acknowledges each block:
//     16 bits    the low half of the block's number
//     32 bits    in block 0 only: the size of the file; if negative, a text that says why not ends the item
//     16 bits    the length of the block, and then its bytes; an empty block ends the file
// A file gets its name only when it has proved to be the pack that the server announced, and never replaces another.
#pragma once

struct msg_t;

// Asks for the next pack of conn.packQueue, or else goes on with the level.
void CL_StartNextPack();

void CL_ParseDownload(msg_t& msg);

// Empties the queue and removes the unfinished file.
void CL_AbandonPackDownload();
