/*
 * Works through conn.packQueue one pack at a time. CL_StartNextPack asks for a pack,
 * CL_ParseDownload passes each expected block to storeBlock, and the acknowledgement sent there
 * brings the next. An empty block leads to finishPack, which checks and renames the file and
 * starts the next pack; when the queue is empty, the level load goes on. The progress is kept in
 * conn: a nonempty dlTempPath means that a pack was asked for, a nonzero dlHandle that its file
 * has been created.
 */
#include "client/connection/pack_download.h"

#include "client/connection/level_load.h"
#include "client/input/input.h"
#include "client/state.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/paths.h"
#include "filesystem/pure.h"

#include <string>
#include <utility>

constexpr char QUEUE_SEPARATOR = '@';
constexpr int BLOCK_NUMBER_MASK = 0xFFFF;

static void setNumberCvar(const char* name, int32_t value)
{
    Cvar_SetForced(name, Com_Fmt("%i", value));
}

static void forgetNames()
{
    conn.dlTempPath[0] = conn.dlFinalPath[0] = conn.dlRemoteName[0] = '\0';
    Cvar_SetForced("cl_downloadName", "");
}

void CL_AbandonPackDownload()
{
    if (conn.dlHandle) {
        FS_CloseHandle(std::exchange(conn.dlHandle, 0));
        FS_DeleteGameFile(conn.dlTempPath);
    }
    if (conn.dlTempPath[0]) // otherwise the cvar may tell of a transfer by HTTP
        forgetNames();
    conn.packQueue[0] = '\0';
}

static void CL_BeginDownload(const std::string& localName, const std::string& remoteName)
{
    Com_DevPrint("***** CL_BeginDownload *****\nLocalname: %s\nRemotename: %s\n****************************\n",
                 localName.c_str(), remoteName.c_str());

    const std::string tempName = localName + ".tmp";
    // The name comes from the server, so it is checked before it is stored or used as a path. A
    // temporary name as long as the array would leave no room for the terminator, hence >=.
    if (!FS_IsPlainPakName(localName) || !localName.ends_with(".pk3") || tempName.size() >= sizeof conn.dlTempPath)
        Com_RaiseError(ERRLVL_DROP, "The server names a pack that cannot be stored: %s", remoteName.c_str());
    if (FS_HomePathExists(localName.c_str()))
        Com_RaiseError(ERRLVL_DROP, "Cannot download %s: %s exists already", remoteName.c_str(), localName.c_str());

    VK_strncpyz(conn.dlFinalPath, localName);
    VK_strncpyz(conn.dlTempPath, tempName);
    VK_strncpyz(conn.dlRemoteName, remoteName);
    conn.dlExpectedBlock = conn.dlBytes = conn.dlTotal = 0;

    Cvar_SetForced("cl_downloadName", conn.dlRemoteName);
    Cvar_SetForced("cl_downloadSize", "0");
    Cvar_SetForced("cl_downloadCount", "0");
    setNumberCvar("cl_downloadTime", cls.clientTime);
    Cvar_SetForced("cl_downloadMotd", "");
    CL_QueueReliableCommand(Com_Fmt("download %s", conn.dlRemoteName));
}

// Empty when there is none.
static std::string takeQueuedName()
{
    std::string_view queue = conn.packQueue;
    if (queue.starts_with(QUEUE_SEPARATOR))
        queue.remove_prefix(1);
    // The queue alternates remote and local names: "@a@b@c@d" gives "a" and leaves "@b@c@d".
    // Without a further separator the whole rest is the name, and the queue becomes empty.
    std::string name(queue.substr(0, queue.find(QUEUE_SEPARATOR)));
    VK_strncpyz(conn.packQueue, queue.substr(name.size()));
    return name;
}

void CL_StartNextPack()
{
    const std::string remoteName = takeQueuedName();
    const std::string localName = takeQueuedName();
    // A remote name without its local partner also counts as the end of the queue.
    if (localName.empty())
        CL_FinishLevelLoad();
    else
        CL_BeginDownload(localName, remoteName);
}

[[noreturn]] static void failDownload(const char* why)
{
    // With the handle at 0, a later CL_AbandonPackDownload does not close it again.
    FS_CloseHandle(std::exchange(conn.dlHandle, 0));
    FS_DeleteGameFile(conn.dlTempPath);
    Com_RaiseError(ERRLVL_DROP, "The download of %s failed: %s", conn.dlRemoteName, why);
}

static void finishPack()
{
    if (conn.dlBytes != conn.dlTotal)
        failDownload("it is shorter than announced");
    // Buffered bytes may fail to reach the disk only now, so this is tested before the file is
    // closed and its checksum read.
    if (!FS_FlushHandle(conn.dlHandle))
        failDownload("it could not be written");
    FS_CloseHandle(std::exchange(conn.dlHandle, 0));

    const auto checksum = FS_HomePakChecksum(conn.dlTempPath);
    if (!checksum || !FS_IsMissingPak(conn.dlRemoteName, *checksum))
        failDownload("it is not the pack that was announced");
    // Tested a second time, since a file of that name may have appeared since the download began.
    if (FS_HomePathExists(conn.dlFinalPath) || !FS_SV_Rename(conn.dlTempPath, conn.dlFinalPath))
        failDownload("it could not be given its name");

    // Only now: a fresh gamestate for packs that cannot be stored would ask for them again, for ever.
    conn.packsFetched = true;
    forgetNames();

    // The server waits for the last acknowledgement, and what follows may take long.
    CL_SendUserPacket();
    // A second copy, in case the first is lost.
    CL_SendUserPacket();
    CL_StartNextPack();
}

static void storeBlock(byteSpan_t bytes)
{
    // Created with the first block and not with the request, so a refused pack leaves no file
    // behind.
    if (!conn.dlHandle)
        conn.dlHandle = FS_SV_FOpenFileWrite(conn.dlTempPath);
    if (!conn.dlHandle) {
        Com_Print("Could not create %s\n", conn.dlTempPath);
        // Gives up this pack alone and goes on with the queue, whereas failDownload ends
        // everything with an error. The names must be cleared before the next pack sets its own.
        CL_QueueReliableCommand("stopdl");
        forgetNames();
        CL_StartNextPack();
        return;
    }

    const auto length = static_cast<int32_t>(bytes.size());
    // dlBytes never passes dlTotal, so the difference is not negative: with 4096 of 5000 bytes
    // stored, a block of up to 904 is taken.
    if (length > conn.dlTotal - conn.dlBytes)
        failDownload("it is longer than announced");
    if (length > 0 && FS_Write(bytes.data(), length, conn.dlHandle) != length)
        failDownload("it could not be written");

    // Queued before the count moves on, so it names the block just stored. The empty last block is
    // acknowledged too, and finishPack relies on that being queued already.
    CL_QueueReliableCommand(Com_Fmt("nextdl %d", conn.dlExpectedBlock));
    conn.dlExpectedBlock = Math_WrapAdd(conn.dlExpectedBlock, 1);
    conn.dlBytes += length;
    setNumberCvar("cl_downloadCount", conn.dlBytes);
    if (length == 0)
        finishPack();
}

static void refuseUnrequested()
{
    Com_Print("Server sending download, but no download was requested\n");
    CL_QueueReliableCommand("stopdl");
}

// An item that was not asked for is read all the same, so that the rest of the message can be.
void CL_ParseDownload(msg_t& msg)
{
    const bool requested = conn.dlTempPath[0] != '\0';
    // The 16 bits are read as a signed number, so block 40000 arrives as -25536 and the mask
    // restores it.
    const int block = MSG_ReadInt16(msg) & BLOCK_NUMBER_MASK;

    // Far into a file the number 0 comes round again.
    if (block == 0 && conn.dlExpectedBlock <= BLOCK_NUMBER_MASK / 2) {
        // A repeat of block 0 while block 3 is expected has this field too, and it must be read to
        // reach the length. Block 65536 also shows as 0, but is expected at 65536, above 32767,
        // and has no such field.
        const int32_t size = MSG_ReadInt32(msg);
        if (size < 0) {
            const char* const refusal = MSG_ReadText(msg);
            if (requested)
                Com_RaiseError(ERRLVL_DROP, "%s", refusal);
            return refuseUnrequested();
        }
        // A repeated block 0 must not change the total that the stored bytes are measured against.
        if (requested && conn.dlExpectedBlock == 0) {
            conn.dlTotal = size;
            setNumberCvar("cl_downloadSize", size);
        }
    }

    uint8_t room[MAX_MESSAGE_BYTES];
    const int length = MSG_ReadInt16(msg);
    if (length < 0 || length > MAX_MESSAGE_BYTES)
        Com_RaiseError(ERRLVL_DROP, "CL_ParseDownload: Invalid size %d for download chunk.", length);
    const std::span<uint8_t> bytes(room, static_cast<size_t>(length));
    MSG_ReadBytes(msg, bytes);

    // A block out of turn is neither stored nor acknowledged, so a repeat cannot be written twice.
    // One cut short by the end of the message is dropped as well.
    if (!requested)
        refuseUnrequested();
    else if (block != (conn.dlExpectedBlock & BLOCK_NUMBER_MASK))
        Com_DevPrint("CL_ParseDownload: Expected block %d, got %d\n", conn.dlExpectedBlock, block);
    else if (!MSG_ReadPastEnd(msg))
        storeBlock(bytes);
}
