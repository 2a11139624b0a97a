/*
 * Builds a ZIP archive in memory, with the entries in the order they were added. add() prepares an
 * entry's data and both its headers and advances the running totals in the end record; build()
 * then strings the parts together. Offsets count from the first local header, not from the prefix.
 * The checksums come from the CRCs in the central headers, not from the archive's bytes.
 */
#include "tools/pack/pack_writer.h"

#include "filesystem/md4.h"

#include <stdexcept>

#define ZLIB_CONST
#include <zlib.h>

constexpr uint16_t ZIP_VERSION = 20;
// The date is the high half: year 0 after 1980, month 1 << 5 and day 1 make 0x21.
constexpr uint32_t DOS_EPOCH = 0x00210000; // 1 January 1980

bytes_t deflateRaw(std::span<const uint8_t> contents)
{
    z_stream stream{};
    // Negative window bits make zlib leave out its own header and trailing checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start deflating");

    // The bound covers the worst case, so one Z_FINISH call has room for the whole stream.
    bytes_t deflated(deflateBound(&stream, static_cast<uLong>(contents.size())));
    stream.next_in = contents.data();
    stream.avail_in = static_cast<uInt>(contents.size());
    stream.next_out = deflated.data();
    stream.avail_out = static_cast<uInt>(deflated.size());
    const int result = deflate(&stream, Z_FINISH);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    // Tested after deflateEnd, so zlib's memory is released before the throw.
    if (result != Z_STREAM_END)
        throw std::runtime_error("cannot deflate");
    return deflated;
}

// add() measures this result and build() writes it, so the offsets hold as long as the entry keeps
// its length in between.
static bytes_t localPart(const packWriter_t::entry_t& entry)
{
    bytes_t part;
    appendRecord(part, entry.local);
    appendBytes(part, toBytes(entry.name));
    appendBytes(part, entry.data);
    // With a descriptor the local header holds zero sizes, so the real ones come from the central
    // header.
    if (entry.local.flags & ZIP_FLAG_DESCRIPTOR) {
        appendRecord(part, ZIP_DESCRIPTOR_SIGNATURE);
        appendRecord(part, entry.central.sizes);
    }
    return part;
}

packWriter_t& packWriter_t::add(const std::string& name, std::span<const uint8_t> contents, packStyle_t style)
{
    bytes_t data = style.method == ZIP_DEFLATED ? deflateRaw(contents) : bytes_t(contents.begin(), contents.end());
    const zipSizes_t sizes = {.crc = static_cast<uint32_t>(crc32_z(0, contents.data(), contents.size())),
                              .compressed = static_cast<uint32_t>(data.size()),
                              .uncompressed = static_cast<uint32_t>(contents.size())};
    const uint16_t flags = style.descriptor ? ZIP_FLAG_DESCRIPTOR : 0;
    const auto nameLength = static_cast<uint16_t>(name.size());

    entries.push_back({.name = name,
                       .data = std::move(data),
                       .local = {.signature = ZIP_LOCAL_SIGNATURE,
                                 .versionNeeded = ZIP_VERSION,
                                 .flags = flags,
                                 .method = style.method,
                                 .dosTime = DOS_EPOCH,
                                 .sizes = style.descriptor ? zipSizes_t{} : sizes,
                                 .nameLength = nameLength},
                       .central = {.signature = ZIP_CENTRAL_SIGNATURE,
                                   .versionMadeBy = ZIP_VERSION,
                                   .versionNeeded = ZIP_VERSION,
                                   .flags = flags,
                                   .method = style.method,
                                   .dosTime = DOS_EPOCH,
                                   .sizes = sizes,
                                   .nameLength = nameLength,
                                   .localOffset = end.directoryOffset}});

    end.entriesOnDisk = end.entryCount = static_cast<uint16_t>(entries.size());
    // Must follow the push_back, where localOffset took the old value. If the first entry is
    // "a.cfg" with 10 stored bytes, it fills 30 + 5 + 10 = 45, and the second begins at 45.
    end.directoryOffset += static_cast<uint32_t>(localPart(entries.back()).size());
    end.directorySize += static_cast<uint32_t>(sizeof(zipCentralHeader_t) + name.size());
    return *this;
}

packWriter_t& packWriter_t::add(const std::string& name, std::string_view text, packStyle_t style)
{
    return add(name, toBytes(text), style);
}

bytes_t packWriter_t::build() const
{
    bytes_t pack = toBytes(prefix);
    for (const entry_t& entry : entries)
        appendBytes(pack, localPart(entry));
    for (const entry_t& entry : entries) {
        appendRecord(pack, entry.central);
        appendBytes(pack, toBytes(entry.name));
    }
    // The length is filled in on a copy at this point, since the comment may be set after the last
    // add().
    zipEndRecord_t record = end;
    record.commentLength = static_cast<uint16_t>(comment.size());
    appendRecord(pack, record);
    appendBytes(pack, toBytes(comment));
    return pack;
}

// Empty entries add no CRC, and the others keep archive order, so reordering them changes the
// checksum.
bytes_t packWriter_t::checksumInput() const
{
    bytes_t crcs;
    for (const entry_t& entry : entries)
        if (entry.central.sizes.uncompressed != 0)
            appendRecord(crcs, uint32_t{entry.central.sizes.crc});
    return crcs;
}

int32_t packWriter_t::checksum() const
{
    return MD4_FoldedChecksum(checksumInput());
}

int32_t packWriter_t::pureChecksum(int32_t feed) const
{
    return MD4_FoldedChecksumKeyed(checksumInput(), feed);
}
