// The table of open files, and what can be done with a handle once it is open.
#include "core/error.h"
#include "core/print.h"
#include "filesystem/state.h"

#include <algorithm>
#include <cstring>

constexpr int PACK_SKIP_BUFFER = 65536;

// Answers the lowest free handle without claiming it: until the caller sets inUse, a second call
// gives the same one.
fsHandle_t FS_HandleForFile()
{
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle)
        if (!fs.files[handle].inUse)
            return handle;
    Com_RaiseError(ERRLVL_DROP, "FS_HandleForFile: none free");
}

// Checks the range only. Handle 0 passes, but FS_HandleForFile never gives it out, so
// FS_OpenRecord refuses it as not in use.
fsOpenFile_t& FS_RecordForHandle(fsHandle_t handle)
{
    if (handle < 0 || handle >= MAX_FILE_HANDLES)
        Com_RaiseError(ERRLVL_DROP, "FS_FileForHandle: out of reange");
    return fs.files[handle];
}

fsOpenFile_t& FS_OpenRecord(fsHandle_t handle, bool moduleOnly)
{
    fsOpenFile_t& file = FS_RecordForHandle(handle);
    if (!file.inUse || (moduleOnly && !file.forModule))
        Com_RaiseError(ERRLVL_DROP, "FS_FileForHandle: NULL");
    return file;
}

static std::FILE* FS_FileForHandle(fsHandle_t handle)
{
    const fsOpenFile_t& file = FS_OpenRecord(handle);
    if (!file.stream)
        Com_RaiseError(ERRLVL_DROP, "FS_FileForHandle: can't get FILE on zip file");
    return file.stream.get();
}

int FS_OpenHandleCount()
{
    return static_cast<int>(std::ranges::count(fs.files, true, &fsOpenFile_t::inUse));
}

fsHandle_t FS_AdoptFile(openedFile_t file, std::string_view name)
{
    const fsHandle_t handle = FS_HandleForFile();
    fs.files[handle] = {.inUse = true, .name = osPath_t(name), .length = file.length, .stream = std::move(file.stream)};
    return handle;
}

fsHandle_t FS_CreateFile(const osPath_t& osPath, fsMode_t mode, std::string_view name)
{
    if (!FS_CreatePath(osPath.c_str()))
        return 0;
    const fsHandle_t handle = FS_HandleForFile(); // before the old contents are lost
    stream_t stream = Sys_OpenFile(osPath.c_str(), mode);
    // No record is claimed yet, so a failed open has nothing to undo.
    if (!stream)
        return 0;
    fs.files[handle] = {.inUse = true, .name = osPath_t(name), .writable = true, .stream = std::move(stream)};
    return handle;
}

void FS_CloseHandle(fsHandle_t handle)
{
    FS_RequireReady();
    fsOpenFile_t& file = FS_RecordForHandle(handle);
    if (file.streamed)
        Sys_StreamCloseHint(handle);
    // Replacing the record releases what it owned and frees the handle, so the streaming hint has
    // to come before it.
    file = {};
}

// Module read handles are closed. The others stay open, but one that shares a pack's archive loses
// its entry, so a later rewind answers ZIP_NOT_OPEN; loose files and handles with their own
// archive go on working.
void FS_DetachHandles()
{
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle) {
        fsOpenFile_t& file = fs.files[handle];
        if (file.forModule && !file.writable) {
            FS_CloseHandle(handle);
        } else if (!file.ownArchive) {
            file.entry.reset();
            file.archive = nullptr;
        }
    }
}

// Repeats a transfer until all is moved; one try that moves nothing is forgiven.
template <typename Transfer>
static int transferAll(int length, Transfer transfer)
{
    int moved = 0;
    // Empty tries are counted over the whole transfer, not in a row, so the second one ends it and
    // the answer can fall short of length.
    for (int stalls = 0; moved < length && stalls < 2;) {
        const auto count = static_cast<int>(transfer(moved, static_cast<size_t>(length - moved)));
        moved += count;
        stalls += count == 0;
    }
    return moved;
}

int FS_Read(void* buffer, int length, fsHandle_t handle)
{
    FS_RequireReady();
    if (handle == 0)
        return 0;
    const fsOpenFile_t& file = FS_OpenRecord(handle);
    if (length < 0 || file.writable)
        return 0;

    auto* bytes = static_cast<uint8_t*>(buffer);
    std::FILE* stream = file.stream.get();
    if (!stream)
        return Zip_ReadEntry(file.entry, {bytes, static_cast<size_t>(length)});

    const int count =
        transferAll(length, [=](int done, size_t rest) { return std::fread(bytes + done, 1, rest, stream); });
    // A short count alone is just the end of the file; only a stream error is fatal.
    if (count < length && std::ferror(stream))
        Com_RaiseError(ERRLVL_FATAL, "FS_Read: -1 bytes read");
    return count;
}

// The message goes to the log as well, which may be the very file that cannot be written.
static void reportFailedWrite(bool streamError)
{
    static bool reporting;
    // Without the flag, a log that cannot be written would bring Com_Print back here without end.
    if (std::exchange(reporting, true))
        return;
    Com_Print(streamError ? "FS_Write: -1 bytes written\n" : "FS_Write: 0 bytes written\n");
    reporting = false;
}

int FS_Write(const void* buffer, int length, fsHandle_t handle)
{
    FS_RequireReady();
    if (handle == 0)
        return 0;
    std::FILE* stream = FS_FileForHandle(handle);
    if (length <= 0)
        return 0;

    const fsOpenFile_t& file = fs.files[handle];
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto write = [=](int done, size_t rest) { return std::fwrite(bytes + done, 1, rest, stream); };
    // The tests run in this order, so nothing is written to a read handle, and a sync handle is
    // flushed only after a complete write. The answer is all or nothing: 0 can still mean that
    // part of the data went out.
    if (file.writable && transferAll(length, write) == length && (!file.sync || std::fflush(stream) == 0))
        return length;
    reportFailedWrite(!file.writable || std::ferror(stream));
    return 0;
}

void FS_WriteFormatted(fsHandle_t handle, const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    FS_Write(text, static_cast<int>(std::strlen(text)), handle);
}

bool FS_FlushHandle(fsHandle_t handle)
{
    std::FILE* stream = FS_FileForHandle(handle);
    // Read handles answer true untouched, as fflush is not defined for input streams. ferror also
    // brings up a failure from an earlier write.
    return !fs.files[handle].writable || (std::fflush(stream) == 0 && !std::ferror(stream));
}

void FS_SetUnbuffered(fsHandle_t handle)
{
    // What is already buffered goes out now; from here on FS_Write flushes after each complete
    // write.
    FS_FlushHandle(handle);
    fs.files[handle].sync = true;
}

zipResult_t FS_RewindEntry(fsOpenFile_t& file)
{
    if (!file.archive)
        return ZIP_NOT_OPEN;
    Zip_SetEntryOffset(*file.archive, file.entryOffset);
    return Zip_OpenEntry(*file.archive, file.entry);
}

// A pack entry is only read forward from its start, so a seek rewinds and skips, a buffer at a time, up to the offset
// or the entry's end; the count skipped is the answer. No move can go back before the start.
static int seekInPack(fsOpenFile_t& file, int offset)
{
    if (offset < 0)
        return -1;
    if (const zipResult_t result = FS_RewindEntry(file); result != ZIP_OK)
        return result;

    uint8_t skipped[PACK_SKIP_BUFFER];
    // An offset of 100000 takes a full read of 65536 bytes and then 34464 more. If the entry ends
    // sooner, the smaller total is the answer; a failed read passes on its negative result.
    int total = 0;
    while (total < offset) {
        const size_t wanted = std::min<size_t>(sizeof skipped, static_cast<size_t>(offset - total));
        const int read = Zip_ReadEntry(file.entry, {skipped, wanted});
        if (read <= 0)
            return read < 0 ? read : total;
        total += read;
    }
    return total;
}

static int seekInStream(std::FILE* stream, int offset, int origin)
{
    // These origins are numbered in another order than stdio's, so they cannot be handed to fseek
    // as they are.
    switch (origin) {
    case FS_SEEK_CURRENT: return std::fseek(stream, offset, SEEK_CUR);
    case FS_SEEK_END: return std::fseek(stream, offset, SEEK_END);
    case FS_SEEK_START: return std::fseek(stream, offset, SEEK_SET);
    }
    Com_RaiseError(ERRLVL_FATAL, "Bad origin in FS_Seek\n");
}

int FS_Seek(fsHandle_t handle, int offset, int origin)
{
    FS_RequireReady();
    fsOpenFile_t& file = FS_OpenRecord(handle);
    // The flag is down during the call, so the nested FS_Seek moves the file itself; left up, the
    // two would call each other without end.
    if (std::exchange(file.streamed, false)) { // the adapter comes back here
        const int result = Sys_StreamFseek(handle, offset, origin);
        file.streamed = true;
        return result;
    }
    // In a pack the origin is dropped: from position 500, FS_SEEK_CURRENT with 100 ends at 100,
    // not 600.
    return file.stream ? seekInStream(file.stream.get(), offset, origin) : seekInPack(file, offset);
}

int FS_FilePosition(fsHandle_t handle)
{
    const fsOpenFile_t& file = FS_OpenRecord(handle);
    return file.stream ? static_cast<int>(std::ftell(file.stream.get())) : Zip_EntryTell(file.entry);
}

int FS_OpenFileLength(fsHandle_t handle)
{
    // A pack entry has no stream, so asking for its length here is a drop error.
    return FS_StreamLength(FS_FileForHandle(handle));
}
