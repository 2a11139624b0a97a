// The reader of zip archives: one disk, stored or deflated entries, no check of the data's CRC.
// Any number of entries may be open on one reader, since every read says where in the file it starts.
#pragma once

#include "core/zone.h"
#include "filesystem/stream.h"
#include "filesystem/zip_format.h"

// Reads answer a byte count, one of these, or one of zlib's error codes.
enum zipResult_t : int {
    ZIP_OK = 0,
    ZIP_IO_ERROR = -1,
    ZIP_NO_MORE_ENTRIES = -100,
    ZIP_NOT_OPEN = -102,
    ZIP_MALFORMED = -103,
};

constexpr int MAX_ZIP_NAME = 256;

struct zipReader_t {
    openedFile_t file;
    int64_t filePosition = -1; // where the stream stands, when that is known
    int64_t archiveStart = 0;  // bytes in the file before the archive
    zipEndRecord_t end{};

    // The current entry of the central directory.
    bool hasEntry = false;
    int entryIndex = 0;
    uint32_t entryOffset = 0;
    zipCentralHeader_t entry{};
};

// Null unless the file is an archive that can be read.
zonePtr_t<zipReader_t> Zip_Open(const char* osPath);

// A second reader of the same archive, on a stream of its own.
zonePtr_t<zipReader_t> Zip_Reopen(const char* osPath, const zipReader_t& original);

zipResult_t Zip_FirstEntry(zipReader_t& reader);
zipResult_t Zip_NextEntry(zipReader_t& reader);

// The current entry's header and name; a name that does not fit is cut.
zipResult_t Zip_GetEntryInfo(zipReader_t& reader, zipCentralHeader_t& info, std::span<char> name);

// An entry's place in the central directory, by which it can be made current again.
uint32_t Zip_GetEntryOffset(const zipReader_t& reader);
zipResult_t Zip_SetEntryOffset(zipReader_t& reader, uint32_t offset);

struct zipEntryStream_t;
void Zip_CloseEntry(zipEntryStream_t* entry);

struct zipEntryCloser_t {
    void operator()(zipEntryStream_t* entry) const { Zip_CloseEntry(entry); }
};

// Must not be read once its reader is gone.
using zipEntry_t = std::unique_ptr<zipEntryStream_t, zipEntryCloser_t>;

// Opens the current entry; on failure none is left open.
zipResult_t Zip_OpenEntry(zipReader_t& reader, zipEntry_t& opened);
int Zip_ReadEntry(const zipEntry_t& entry, std::span<uint8_t> buffer);

// The bytes delivered so far.
int Zip_EntryTell(const zipEntry_t& entry);
