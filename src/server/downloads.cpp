/*
 * Sends a pack to a client in blocks, through a ring of buffers that holds DOWNLOAD_WINDOW_BLOCKS
 * of them. A request only notes the name; SV_WriteDownloadBlocks later opens the file, fills the
 * ring and writes blocks into the outgoing message. Three counters keep the order acknowledged <=
 * send <= read, and they move when a block is confirmed, written and loaded. A block of length
 * zero marks the end, and its acknowledgement closes the download.
 */
#include "server/downloads.h"

#include "core/print.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "filesystem/paths.h"
#include "filesystem/pure.h"
#include "server/clients.h"
#include "server/state.h"

constexpr int32_t BLOCK_BYTES = 2048;
// That is 1 + 2 + 4 + 2 bytes. Only block 0 carries the file size, so this is the most an item
// needs.
constexpr int ITEM_HEADER_BYTES = 9; // the opcode, the block number, the file size and the block length
constexpr int32_t RESEND_MSEC = 1000;

// There are fewer file handles than client slots, and running out of them ends the map.
constexpr int HANDLES_KEPT_FREE = 16;

void SV_CloseDownload(serverClient_t& client)
{
    if (client.downloadHandle)
        FS_CloseHandle(client.downloadHandle);
    if (client.downloadWindow)
        Z_Free(client.downloadWindow);
    // Assigning through the base resets the download fields alone and leaves the rest of the
    // client as it was. A second call then finds no handle and no window to free.
    static_cast<clientDownload_t&>(client) = {};
}

void SV_RequestDownload(serverClient_t& client)
{
    // Closing comes first because it also clears downloadName, besides releasing what an
    // unfinished download still holds.
    SV_CloseDownload(client);
    VK_strncpyz(client.downloadName, Cmd_Arg(1));
}

void SV_AbortDownload(serverClient_t& client)
{
    if (client.isDownloading())
        Com_DevPrint("clientDownload: %d : file \"%s\" aborted\n", SV_SlotOf(client), client.downloadName);
    SV_CloseDownload(client);
}

// A player could otherwise use it to enter the world afresh.
void SV_FinishDownloads(serverClient_t& client)
{
    if (client.isBot() || client.movesRun)
        return;
    Com_DevPrint("clientDownload: %s Done\n", client.name);
    SV_SendClientGameState(client);
}

static int32_t& lengthOf(serverClient_t& client, int32_t block)
{
    // A block's place is its number modulo the window, so with a window of 8, block 10 would use
    // place 2. The place may be refilled only after its block has been acknowledged.
    return client.downloadBlockLength[block % DOWNLOAD_WINDOW_BLOCKS];
}

static uint8_t* bytesOf(const serverClient_t& client, int32_t block)
{
    return client.downloadWindow + block % DOWNLOAD_WINDOW_BLOCKS * BLOCK_BYTES;
}

void SV_AcknowledgeDownloadBlock(serverClient_t& client)
{
    const int32_t block = VK_atoi(Cmd_Arg(1));
    // Acknowledgements must come in order and only for blocks already read. Before the first read
    // both counters are 0, so even block 0 fails here; otherwise the zero length of an unfilled
    // place would pass for the end of the file.
    if (block != client.downloadAckedBlock || block >= client.downloadReadBlock) {
        SV_DropClient(client, "broken download");
        return;
    }

    Com_DevPrint("clientDownload: %d : client acknowledge of block %d\n", SV_SlotOf(client), block);
    if (lengthOf(client, block) == 0) {
        Com_Print("clientDownload: %d : file \"%s\" completed\n", SV_SlotOf(client), client.downloadName);
        SV_CloseDownload(client);
        return;
    }
    client.downloadLastSend = svs.time;
    client.downloadAckedBlock++;
    // After a resend has moved the send counter back, an acknowledgement of the earlier copy can
    // overtake it. With both at 4, confirming block 4 lifts both to 5, and a block whose place may
    // be refilled is not sent again.
    client.downloadSendBlock = std::max(client.downloadSendBlock, client.downloadAckedBlock);
}

// Ends the download with an error item.
static void refuse(serverClient_t& client, msg_t& msg, const char* text)
{
    MSG_WriteU8(msg, svc_download);
    // Block 0 is the one that carries a size, so the client reads the -1 in its place and finds a
    // text instead of data.
    MSG_WriteInt16(msg, 0);
    MSG_WriteInt32(msg, -1);
    MSG_WriteString(msg, text);
    SV_CloseDownload(client);
}

static const char* stockPackRefusal(const char* name)
{
    return FS_CanonicalPath(name).starts_with(BASE_GAME) ? Com_Fmt("Cannot autodownload Orvant pk3 file \"%s\"", name)
                                                         : Com_Fmt("Cannot autodownload Skelmir file \"%s\"", name);
}

static const char* disabledRefusal(const char* name)
{
    if (sv_pure->integer) {
        return Com_Fmt("Could not download \"%s\" because autodownloading is disabled on the server.\n\n"
                       "You will need to get this file elsewhere before you can connect to this pure server.\n",
                       name);
    }
    return Com_Fmt("Could not download \"%s\" because autodownloading is disabled on the server.\n\n"
                   "The server you are connecting to is not a pure server, set autodownload to No in your settings "
                   "and you might be able to join the game anyway.\n",
                   name);
}

// Null, or why the client cannot have the file.
static const char* openDownload(serverClient_t& client)
{
    const int slot = SV_SlotOf(client);
    const char* name = client.downloadName;
    Com_Print("clientDownload: %d : begining \"%s\"\n", slot, name);
    if (FS_IsStockPak(name)) {
        Com_Print("clientDownload: %d : \"%s\" cannot download Orvant pk3 files\n", slot, name);
        return stockPackRefusal(name);
    }
    if (!sv_allowDownload->integer) {
        Com_Print("clientDownload: %d : \"%s\" download disabled", slot, name);
        return disabledRefusal(name);
    }

    // A missing file and an empty one are refused alike. If a handle was opened all the same, the
    // caller's refuse closes it.
    client.downloadSize = FS_OpenPakForDownload(name, &client.downloadHandle);
    if (client.downloadSize <= 0) {
        Com_Print("clientDownload: %d : \"%s\" file not found on server\n", slot, name);
        return Com_Fmt("File \"%s\" not found on server for autodownloading.\n", name);
    }
    // The window is allocated only once the file is open, so the caller can take a set handle to
    // mean that the window is there too.
    client.downloadWindow = Z_NewArray<uint8_t>(DOWNLOAD_WINDOW_BLOCKS * BLOCK_BYTES).release();
    return nullptr;
}

// Behind the file's last byte comes one block of no length. False when the file does not hold what its size promised.
static bool fillWindow(serverClient_t& client)
{
    while (!client.downloadEndQueued && client.downloadReadBlock - client.downloadAckedBlock < DOWNLOAD_WINDOW_BLOCKS) {
        const int32_t block = client.downloadReadBlock++;
        // A file of 5000 bytes gives lengths of 2048, 2048, 904 and 0. One of 4096 gives 2048,
        // 2048 and 0, so the end is a separate block there as well.
        const int32_t length = std::min(client.downloadSize - client.downloadBytesRead, BLOCK_BYTES);
        if (FS_Read(bytesOf(client, block), length, client.downloadHandle) != length)
            return false;
        lengthOf(client, block) = length;
        client.downloadBytesRead += length;
        client.downloadEndQueued = length == 0;
    }
    return true;
}

// Both ends count blocks in 32 bits; the low 16 go on the wire.
static void writeBlock(serverClient_t& client, msg_t& msg)
{
    const int32_t block = client.downloadSendBlock++;
    const int32_t length = lengthOf(client, block);
    MSG_WriteU8(msg, svc_download);
    MSG_WriteInt16(msg, block);
    // The test uses the full count: block 65536 also goes on the wire as 0, but without a size.
    if (block == 0)
        MSG_WriteInt32(msg, client.downloadSize);
    MSG_WriteInt16(msg, length);
    MSG_WriteBytes(msg, {bytesOf(client, block), static_cast<size_t>(length)});
    Com_DevPrint("clientDownload: %d : writing block %d\n", SV_SlotOf(client), block);
    client.downloadLastSend = svs.time;
}

static bool hasRoomForItem(const serverMessage_t& msg)
{
    // Room is asked for the largest possible item, even when the next block is shorter.
    return msg.fits(ITEM_HEADER_BYTES + BLOCK_BYTES);
}

void SV_WriteDownloadBlocks(serverClient_t& client, serverMessage_t& msg)
{
    if (!client.isDownloading() || !hasRoomForItem(msg))
        return;
    if (!client.downloadHandle) {
        if (FS_OpenHandleCount() >= MAX_FILE_HANDLES - HANDLES_KEPT_FREE)
            return; // it waits its turn
        if (const char* refusal = openDownload(client)) {
            refuse(client, msg, refusal);
            return;
        }
    }
    if (!fillWindow(client)) {
        Com_Print("clientDownload: %d : \"%s\" could not be read\n", SV_SlotOf(client), client.downloadName);
        refuse(client, msg, Com_Fmt("File \"%s\" could not be read on the server.\n", client.downloadName));
        return;
    }

    // The extra one lets a slow client get at least one block per message. At 100000 bytes a
    // second and an interval of 50, 5000 / 2048 + 1 gives 3 blocks.
    const int32_t allowedBlocks = SV_AllowedRate(client) * client.snapshotInterval / 1000 / BLOCK_BYTES + 1;
    for (int32_t written = 0; written < allowedBlocks && hasRoomForItem(msg); written++) {
        // Everything read has been sent. fillWindow leaves at least one block unacknowledged, so
        // going back after the silence always finds something to write.
        if (client.downloadSendBlock == client.downloadReadBlock) {
            if (svs.time - client.downloadLastSend <= RESEND_MSEC)
                return;
            client.downloadSendBlock = client.downloadAckedBlock;
        }
        writeBlock(client, msg);
    }
}
