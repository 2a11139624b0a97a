// Game files: read along the search path of packs and directories, written under the home root. Main thread only.
// A game path ignores letter case, takes '\' and ':' for '/', and is refused everywhere when it holds ".." or "::".
// Path rules are in paths.h, listings in listing.h, and what client and server agree on in pure.h.
#pragma once

#include "core/format.h"
#include "filesystem/file_buffer.h"
#include "filesystem/handle.h"

#include <utility>

constexpr char BASE_GAME[] = "basevk";

void FS_InitAtStartup();
void FS_TearDown();
bool FS_IsReady();

// Builds the search path anew. The modules' read handles close, and shared handles on packs fail from then on.
// Without a default.cfg the last sound path is restored and a drop error raised.
void FS_RestartForGame(int32_t checksumFeed);

// Restarts, and answers true, when fs_game or the feed has changed.
bool FS_RestartIfGameChanged(int32_t checksumFeed);

// The game directory that writes go to.
const char* FS_GameDirName();

// Whole files. Reads of names that hold ".cfg" are journaled.

fileBuffer_t FS_LoadFile(const char* gamePath);

// The length, or -1 and a null buffer. Without a buffer pointer it only answers the length.
int FS_ReadFile(const char* gamePath, void** buffer);
void FS_FreeFile(void* buffer);
// False, after saying why, when the file could not be created or not all of it was written.
bool FS_WriteFile(const char* gamePath, const void* buffer, int length);

// Handles. Running out of them, or passing one that is out of range, is a drop error.

// The length, or -1 and handle 0. A unique handle has its own stream on the pack, and so outlives a restart.
// Without a handle pointer it answers 1 or 0 for whether the file exists, pure or not.
int FS_FOpenFileRead(const char* gamePath, fsHandle_t* handle, bool unique);

// 0 on failure. Both refuse the names of FS_IsProtectedName.
fsHandle_t FS_FOpenFileWrite(const char* gamePath);
fsHandle_t FS_FOpenFileAppend(const char* gamePath);

// The bytes read; negative when a pack entry is damaged or its pack is gone.
int FS_Read(void* buffer, int length, fsHandle_t handle);

// The length, or 0 on failure.
int FS_Write(const void* buffer, int length, fsHandle_t handle);
PRINTF_LIKE(2) void FS_WriteFormatted(fsHandle_t handle, const char* format, ...); // 4095 characters

// A loose file answers 0 on success. A pack entry ignores the origin, rewinds and answers how many bytes it then
// skipped; more than 65535 is fatal. So the engine's own readers skip by reading.
int FS_Seek(fsHandle_t handle, int offset, int origin);
int FS_FilePosition(fsHandle_t handle);
int FS_OpenFileLength(fsHandle_t handle); // loose files only
bool FS_FlushHandle(fsHandle_t handle);   // false when some of what was written did not reach the disk
void FS_SetUnbuffered(fsHandle_t handle);
void FS_CloseHandle(fsHandle_t handle); // one that is not open is left alone
int FS_OpenHandleCount();

// Closes its handle when it goes out of scope.
class ownedHandle_t {
public:
    ownedHandle_t() = default;
    explicit ownedHandle_t(fsHandle_t opened) : handle(opened) {}
    ownedHandle_t(ownedHandle_t&& other) noexcept : handle(other.release()) {}
    ownedHandle_t& operator=(ownedHandle_t&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~ownedHandle_t() { reset(); }

    explicit operator bool() const { return handle != 0; }
    fsHandle_t get() const { return handle; }
    fsHandle_t release() { return std::exchange(handle, 0); }

    void reset(fsHandle_t opened = 0)
    {
        if (const fsHandle_t old = std::exchange(handle, opened); old && FS_IsReady())
            FS_CloseHandle(old);
    }

    // For the calls that hand their handle back through a pointer.
    fsHandle_t* out()
    {
        reset();
        return &handle;
    }

private:
    fsHandle_t handle = 0;
};

// The modules' file calls. To these, a handle that FSH_FOpenFile did not open is not open.

// Reading answers as FS_FOpenFileRead does; the other modes answer 0 or -1.
int FSH_FOpenFile(const char* gamePath, fsHandle_t* handle, int mode);
int FS_ReadForModule(void* buffer, int length, fsHandle_t handle);
int FS_WriteForModule(const void* buffer, int length, fsHandle_t handle);
int FS_SeekForModule(fsHandle_t handle, int offset, int origin);
void FS_CloseForModule(fsHandle_t handle);

// Files named from a root, not from a game directory. None of these creates a native library or a program.

fsHandle_t FS_SV_FOpenFileWrite(const char* name);

// Tries the home, base and CD roots. The length; 0 and handle 0 when the file is missing.
int FS_SV_FOpenFileRead(const char* name, fsHandle_t* handle);

// Under the home root; replaces a file of the new name.
bool FS_SV_Rename(const char* from, const char* to);

// Under the home root; refuses the stock packs and whatever is not inside a game directory.
bool FS_DeleteGameFile(const char* name);

bool FS_HomePathExists(const char* name);
bool FS_HomeFileExists(const char* gamePath); // in the current game directory
