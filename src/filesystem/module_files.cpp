// The file calls of the modules and the bot library. A module can make up any handle, so it is kept from the engine's
// own: the log, the journal, a demo or a download.
#include "core/error.h"
#include "filesystem/state.h"

constexpr int MODULE_READ_AHEAD = 16384;

// Asks for a unique file, so that a module's reads do not share the pack's reader. With a null
// handle it only tests for existence.
static int openForReading(const char* gamePath, fsHandle_t* handle)
{
    const int length = FS_FOpenFileRead(gamePath, handle, true);
    if (handle && *handle) {
        fsOpenFile_t& file = fs.files[*handle];
        // The first mark lets the module close the file later, the second sends its reads through
        // Sys_StreamFread.
        file.forModule = file.streamed = true;
        Sys_StreamOpenHint(*handle, MODULE_READ_AHEAD);
    }
    return length;
}

// Answers 0 on success and -1 on failure. A null path counts as a failed open.
static int openForWriting(const char* gamePath, fsHandle_t* handle, int mode)
{
    if (!handle)
        return -1;
    *handle = !gamePath ? 0 : mode == FS_WRITE ? FS_FOpenFileWrite(gamePath) : FS_FOpenFileAppend(gamePath);
    if (!*handle)
        return -1;
    fsOpenFile_t& file = fs.files[*handle];
    file.forModule = true;
    // FS_APPEND_SYNC opens just as an append does; only this mark sets it apart.
    file.sync = mode == FS_APPEND_SYNC;
    return 0;
}

int FSH_FOpenFile(const char* gamePath, fsHandle_t* handle, int mode)
{
    FS_RequireReady();
    // The mode is a plain number from the module, so it is checked before being used. The test
    // relies on FS_READ and FS_APPEND_SYNC being the ends of the range.
    if (mode < FS_READ || mode > FS_APPEND_SYNC)
        Com_RaiseError(ERRLVL_FATAL, "FSH_FOpenFile: bad mode");
    return mode == FS_READ ? openForReading(gamePath, handle) : openForWriting(gamePath, handle, mode);
}

int FS_ReadForModule(void* buffer, int length, fsHandle_t handle)
{
    FS_RequireReady();
    // Handle 0 has no record to look up and goes on to FS_Read.
    if (handle != 0 && FS_OpenRecord(handle, true).streamed)
        return Sys_StreamFread(buffer, length, 1, handle);
    return FS_Read(buffer, length, handle);
}

int FS_WriteForModule(const void* buffer, int length, fsHandle_t handle)
{
    // Called for its check of the handle; the record itself is not needed.
    if (handle != 0)
        FS_OpenRecord(handle, true);
    return FS_Write(buffer, length, handle);
}

int FS_SeekForModule(fsHandle_t handle, int offset, int origin)
{
    FS_OpenRecord(handle, true);
    return FS_Seek(handle, offset, origin);
}

void FS_CloseForModule(fsHandle_t handle)
{
    // A handle that is not marked as a module's is left open without an error.
    if (FS_RecordForHandle(handle).forModule)
        FS_CloseHandle(handle);
}
