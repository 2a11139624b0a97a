/*
 * Locates a zip archive inside a file, walks its central directory and delivers the data of its
 * entries, copied or inflated. Zip_Open works back from the end record to where the archive
 * starts, and the offsets read later are added to that start. The reader holds one current entry,
 * set by the walk or by an offset, and Zip_OpenEntry makes a stream from it. The streams share the
 * reader's file through readAt, while each keeps its own place in the input.
 */
#include "filesystem/zip.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

constexpr int END_SEARCH_LIMIT = 65535;
constexpr int END_SEARCH_STEP = 1024;
constexpr uint32_t REFILL_BYTES = 65536;

// zlib accepts every version of the same major number, and this one has all that is used here.
constexpr char ZLIB_VERSION_NEEDED[] = "1.1.3";

// The two counters run separately: inputLeft is what has yet to be read from the file, outputLeft
// what has yet to be delivered. A non-null input buffer is also the mark of a deflated entry, by
// which Zip_ReadEntry and Zip_CloseEntry choose their path.
struct zipEntryStream_t {
    zipReader_t* reader;
    int64_t nextInput; // position in the file
    uint32_t inputLeft;
    uint32_t outputLeft;
    uint32_t size;

    // For a deflated entry only.
    zonePtr_t<uint8_t[]> input;
    z_stream inflater;
};

static bool readAt(zipReader_t& reader, int64_t position, void* dest, size_t length)
{
    if (position > reader.file.length)
        return false;
    std::FILE* stream = reader.file.stream.get();
    // Consecutive reads skip the seek. An unknown position is -1, which matches no real one and so
    // forces a seek.
    const bool placed =
        position == reader.filePosition || std::fseek(stream, static_cast<long>(position), SEEK_SET) == 0;
    const bool complete = placed && std::fread(dest, 1, length, stream) == length;
    // A failed seek or read leaves the stream at an uncertain place, so the position is forgotten.
    reader.filePosition = complete ? position + static_cast<int64_t>(length) : -1;
    return complete;
}

template <typename T>
static bool readRecord(zipReader_t& reader, int64_t archiveOffset, T& record)
{
    return readAt(reader, reader.archiveStart + archiveOffset, &record, sizeof record);
}

// The position of the last end signature in the file; 0 for none. Windows overlap, so that none is missed on an edge.
static int Zip_FindDirectoryEnd(zipReader_t& reader)
{
    constexpr int SIGNATURE_BYTES = sizeof ZIP_END_SIGNATURE;
    char window[END_SEARCH_STEP + SIGNATURE_BYTES];

    const int limit = std::min(reader.file.length, END_SEARCH_LIMIT);
    for (int back = SIGNATURE_BYTES; back < limit;) {
        // The first window reaches 4 + 1024 = 1028 bytes back and the second 2052, each reading
        // 1028 bytes, so neighbours share 4 bytes. The search runs from the back, which makes the
        // first hit the last signature.
        back = std::min(back + END_SEARCH_STEP, limit);
        const int start = reader.file.length - back;
        const size_t length = std::min(sizeof window, static_cast<size_t>(back));
        if (!readAt(reader, start, window, length))
            break;
        if (const size_t found = std::string_view(window, length).rfind("PK\5\6"); found != std::string_view::npos)
            return start + static_cast<int>(found);
    }
    return 0;
}

zonePtr_t<zipReader_t> Zip_Open(const char* osPath)
{
    auto reader = Z_New<zipReader_t>();
    reader->file = FS_OpenOSFile(osPath);
    const int endPosition = reader->file ? Zip_FindDirectoryEnd(*reader) : 0;
    zipEndRecord_t& end = reader->end;
    if (endPosition == 0 || !readRecord(*reader, endPosition, end))
        return nullptr;

    // The directory ends where the end record begins. With that record at 5000, a directory of 300
    // bytes and a stated offset of 4600, the archive starts at 100. The sum is done in 64 bits so
    // that inconsistent values turn negative, and are refused below, instead of wrapping.
    reader->archiveStart = int64_t{endPosition} - end.directoryOffset - end.directorySize;
    const bool singleDisk = end.disk == 0 && end.directoryDisk == 0 && end.entriesOnDisk == end.entryCount;
    return singleDisk && reader->archiveStart >= 0 ? std::move(reader) : nullptr;
}

// Takes the start and end record from the original instead of searching again, so the path must
// lead to the same file. The new reader has no current entry until one is set.
zonePtr_t<zipReader_t> Zip_Reopen(const char* osPath, const zipReader_t& original)
{
    auto reader = Z_New<zipReader_t>();
    reader->file = FS_OpenOSFile(osPath);
    reader->archiveStart = original.archiveStart;
    reader->end = original.end;
    return reader->file ? std::move(reader) : nullptr;
}

uint32_t Zip_GetEntryOffset(const zipReader_t& reader)
{
    return reader.entryOffset;
}

zipResult_t Zip_SetEntryOffset(zipReader_t& reader, uint32_t offset)
{
    reader.entryOffset = offset;
    const bool present = readRecord(reader, offset, reader.entry);
    // A failure leaves no current entry, so Zip_NextEntry, Zip_GetEntryInfo and Zip_OpenEntry then
    // refuse. The index is not touched here; it belongs to the walk.
    reader.hasEntry = present && reader.entry.signature == ZIP_CENTRAL_SIGNATURE;
    return reader.hasEntry ? ZIP_OK : present ? ZIP_MALFORMED : ZIP_IO_ERROR;
}

zipResult_t Zip_FirstEntry(zipReader_t& reader)
{
    reader.entryIndex = 0;
    return reader.end.entryCount > 0 ? Zip_SetEntryOffset(reader, reader.end.directoryOffset) : ZIP_NO_MORE_ENTRIES;
}

zipResult_t Zip_NextEntry(zipReader_t& reader)
{
    if (!reader.hasEntry || reader.entryIndex + 1 >= reader.end.entryCount)
        return ZIP_NO_MORE_ENTRIES;
    const zipCentralHeader_t& entry = reader.entry;
    // Must be worked out before the call below, which overwrites the header that entry refers to.
    // A 20-byte name with no extra field or comment gives 46 + 20 = 66 bytes to the next header.
    const uint32_t length = uint32_t{sizeof entry} + entry.nameLength + entry.extraLength + entry.commentLength;
    ++reader.entryIndex;
    return Zip_SetEntryOffset(reader, reader.entryOffset + length);
}

zipResult_t Zip_GetEntryInfo(zipReader_t& reader, zipCentralHeader_t& info, std::span<char> name)
{
    if (!reader.hasEntry)
        return ZIP_NOT_OPEN;
    info = reader.entry;
    // The span needs room for at least the terminator, as an empty one would make the subtraction
    // wrap. A 300-byte name in a span of 256 is cut to 255.
    const size_t length = std::min(size_t{reader.entry.nameLength}, name.size() - 1);
    const int64_t position = reader.archiveStart + reader.entryOffset + int64_t{sizeof reader.entry};
    name[length] = '\0';
    return readAt(reader, position, name.data(), length) ? ZIP_OK : ZIP_IO_ERROR;
}

static bool headersAgree(const zipLocalHeader_t& local, const zipCentralHeader_t& central)
{
    // When the descriptor flag is set the local sizes say nothing, so they are not compared and
    // the central ones are used.
    return local.signature == ZIP_LOCAL_SIGNATURE && local.method == central.method &&
           local.nameLength == central.nameLength &&
           ((local.flags & ZIP_FLAG_DESCRIPTOR) || local.sizes == central.sizes);
}

static bool isReadable(const zipCentralHeader_t& entry)
{
    const zipSizes_t sizes = entry.sizes;
    // Byte counts are returned as int, with negative values kept for errors, so larger entries
    // cannot be expressed.
    if (sizes.compressed > INT32_MAX || sizes.uncompressed > INT32_MAX)
        return false;
    // readStored takes one byte of input for each byte of output, so a stored entry must not
    // promise more than it holds.
    return entry.method == ZIP_DEFLATED || (entry.method == ZIP_STORED && sizes.uncompressed <= sizes.compressed);
}

// Should this fail, the inflater stays unusable and reads answer zlib's error.
static void startInflating(zipEntryStream_t& entry)
{
    // At least one byte is allocated even for empty input, since the buffer marks the entry as
    // deflated. A 500-byte entry gets 500 bytes, and refills fit because inputLeft only shrinks.
    const size_t inputBytes = std::clamp(entry.inputLeft, 1u, REFILL_BYTES);
    entry.input.reset(static_cast<uint8_t*>(Z_TagMalloc(inputBytes, ZTAG_GENERAL)));
    entry.inflater.zalloc = [](void*, uInt count, uInt size) {
        return Z_TagMalloc(size_t{count} * size, ZTAG_GENERAL);
    };
    entry.inflater.zfree = [](void*, void* block) { Z_Free(block); };
    // Negative window bits select raw deflate data, which is what a zip holds, without zlib's
    // header and checksum.
    inflateInit2_(&entry.inflater, -MAX_WBITS, ZLIB_VERSION_NEEDED, sizeof entry.inflater);
}

zipResult_t Zip_OpenEntry(zipReader_t& reader, zipEntry_t& opened)
{
    opened.reset();
    if (!reader.hasEntry)
        return ZIP_NOT_OPEN;
    const zipCentralHeader_t& central = reader.entry;
    zipLocalHeader_t local;
    if (!readRecord(reader, central.localOffset, local))
        return ZIP_IO_ERROR;
    if (!headersAgree(local, central) || !isReadable(central))
        return ZIP_MALFORMED;

    opened.reset(Z_New<zipEntryStream_t>().release());
    opened->reader = &reader;
    // Reading the local header left filePosition just behind it, so no other read may come
    // between. The local lengths count here, because the extra field may differ from the central
    // one: a header at 1000 with a 20-byte name and 8 extra bytes puts the data at 1058.
    opened->nextInput = reader.filePosition + local.nameLength + local.extraLength;
    opened->inputLeft = central.sizes.compressed;
    opened->outputLeft = opened->size = central.sizes.uncompressed;
    if (central.method == ZIP_DEFLATED)
        startInflating(*opened);
    return ZIP_OK;
}

void Zip_CloseEntry(zipEntryStream_t* entry)
{
    const zonePtr_t<zipEntryStream_t> owned(entry);
    // zlib's own memory has to be given back before owned destroys the stream that refers to it.
    if (owned->input)
        inflateEnd(&owned->inflater);
}

static bool takeInput(zipEntryStream_t& entry, uint8_t* dest, uint32_t length)
{
    if (!readAt(*entry.reader, entry.nextInput, dest, length))
        return false;
    entry.nextInput += length;
    entry.inputLeft -= length;
    return true;
}

static int readStored(zipEntryStream_t& entry, uint8_t* dest, uint32_t length)
{
    if (!takeInput(entry, dest, length))
        return ZIP_IO_ERROR;
    entry.outputLeft -= length;
    return static_cast<int>(length);
}

static int readDeflated(zipEntryStream_t& entry, uint8_t* dest, uint32_t length)
{
    z_stream& inflater = entry.inflater;
    inflater.next_out = dest;
    inflater.avail_out = length;

    int result = Z_OK;
    // Ends when the buffer is full, at the end of the deflate stream, or on an error. Truncated
    // input cannot loop forever: inflate answers Z_BUF_ERROR once it can make no progress.
    while (result == Z_OK && inflater.avail_out > 0) {
        // Input that zlib has not used yet stays in the buffer between calls, so a refill waits
        // until it is all consumed.
        if (inflater.avail_in == 0 && entry.inputLeft > 0) {
            const uint32_t refill = std::min(entry.inputLeft, REFILL_BYTES);
            if (!takeInput(entry, entry.input.get(), refill)) {
                result = ZIP_IO_ERROR;
                break;
            }
            inflater.next_in = entry.input.get();
            inflater.avail_in = refill;
        }
        result = inflate(&inflater, Z_SYNC_FLUSH);
    }

    const uint32_t produced = length - inflater.avail_out;
    entry.outputLeft -= produced;
    return result < 0 ? result : static_cast<int>(produced);
}

int Zip_ReadEntry(const zipEntry_t& entry, std::span<uint8_t> buffer)
{
    if (!entry)
        return ZIP_NOT_OPEN;
    // The size in the directory caps the output, even if the deflate stream would go on. With 100
    // bytes left, a buffer of 4096 gets at most 100.
    const auto length = static_cast<uint32_t>(std::min<size_t>(buffer.size(), entry->outputLeft));
    if (length == 0)
        return 0;
    return entry->input ? readDeflated(*entry, buffer.data(), length) : readStored(*entry, buffer.data(), length);
}

int Zip_EntryTell(const zipEntry_t& entry)
{
    return entry ? static_cast<int>(entry->size - entry->outputLeft) : ZIP_NOT_OPEN;
}
