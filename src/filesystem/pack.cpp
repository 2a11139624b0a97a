/*
 * Opens a pack, reads its central directory once and builds the hash table through which its
 * entries are found. readDirectory gathers offsets, lower-case names and checksums in ordinary
 * memory; only when fitsZone accepts their size does buildNameTable copy them into the zone. Both
 * checksums are folded from the entries' CRCs, so no file contents are read for them.
 * FS_PackFileChecksum goes the same way without building a table, and FS_FindInPack searches a
 * finished one.
 */
#include "filesystem/pack.h"

#include "core/error.h"
#include "core/print.h"
#include "filesystem/md4.h"

namespace {

// What a pack keeps of the central directory.
struct packDirectory_t {
    // One for each entry, in the same order as the names; the two are matched by position.
    std::vector<uint32_t> offsets;
    std::string names;          // in lower case, each with its terminator
    std::vector<uint32_t> crcs; // of the entries that are not empty

    // A view into crcs, valid only while this object lives and the vector does not grow.
    byteSpan_t checksumInput() const
    {
        return {reinterpret_cast<const uint8_t*>(crcs.data()), crcs.size() * sizeof(uint32_t)};
    }
};

} // namespace

static std::optional<packDirectory_t> readDirectory(zipReader_t& archive)
{
    packDirectory_t directory;
    // Only ZIP_NO_MORE_ENTRIES ends the loop normally; any other failure is caught inside it and
    // discards the whole directory.
    for (zipResult_t result = Zip_FirstEntry(archive); result != ZIP_NO_MORE_ENTRIES; result = Zip_NextEntry(archive)) {
        zipCentralHeader_t info;
        char name[MAX_ZIP_NAME];
        if (result != ZIP_OK || Zip_GetEntryInfo(archive, info, name) != ZIP_OK)
            return std::nullopt;
        directory.offsets.push_back(Zip_GetEntryOffset(archive));
        directory.names.append(VK_strtolower(name)).push_back('\0');
        // Entries without contents, such as directories, do not affect the checksum.
        if (const zipSizes_t sizes = info.sizes; sizes.uncompressed != 0)
            directory.crcs.push_back(uint32_t{sizes.crc});
    }
    return directory;
}

// Packs come from strangers, and running out of zone would end this and every later start.
static bool fitsZone(const packDirectory_t& directory)
{
    const size_t bytes = directory.offsets.size() * sizeof(fsPackEntry_t) + directory.names.size();
    // Half of the free zone is the limit, which leaves room for the bucket table, not counted
    // here, and for everything else.
    return bytes <= static_cast<size_t>(Z_FreeSpace()) / 2;
}

static void buildNameTable(fsPack_t& pack, const packDirectory_t& directory)
{
    const size_t count = directory.offsets.size();
    // A power of two above the count, up to the limit: 5 entries get 8 buckets, 8 get 16, and an
    // empty pack gets 1, so there is always a bucket to look in.
    const size_t bucketCount = std::min<size_t>(std::bit_ceil(count + 1), MAX_PACK_BUCKETS);
    pack.entryCount = static_cast<int>(count);
    pack.bucketCount = static_cast<int>(bucketCount);
    pack.entries = Z_NewArray<fsPackEntry_t>(count);
    pack.buckets = Z_NewArray<const fsPackEntry_t*>(bucketCount);
    pack.names = Z_NewArray<char>(directory.names.size());
    // The entries point into this copy, as the directory is gone once the pack is open.
    std::ranges::copy(directory.names, pack.names.get());

    const char* next = pack.names.get();
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = next;
        const fsPackEntry_t*& bucket = pack.buckets[FS_NameHash(name, pack.bucketCount)];
        // Each entry goes to the head of its chain, so of two entries with the same name the later
        // one in the archive is found.
        pack.entries[i] = {.name = next, .offset = directory.offsets[i], .nextInBucket = bucket};
        bucket = &pack.entries[i];
        next += name.size() + 1;
    }
}

// A file that cannot be opened as an archive, or is too big for the zone, gives null and can be
// passed over; a damaged directory is fatal.
zonePtr_t<fsPack_t> FS_OpenPack(const char* osPath, std::string_view fileName, int32_t checksumFeed)
{
    zonePtr_t<zipReader_t> archive = Zip_Open(osPath);
    if (!archive)
        return nullptr;
    const std::optional<packDirectory_t> directory = readDirectory(*archive);
    if (!directory)
        Com_RaiseError(ERRLVL_FATAL, "Corrupted pk3 file '%s'", osPath_t(fileName).c_str());
    if (!fitsZone(*directory)) {
        Com_Print("WARNING: not enough zone memory for %s\n", osPath);
        return nullptr;
    }

    // A name that is nothing but the extension is kept whole, so the base name does not become
    // empty.
    if (fileName.size() > PACK_EXTENSION.size() && VK_EndsWithNoCase(fileName, PACK_EXTENSION))
        fileName.remove_suffix(PACK_EXTENSION.size());

    auto pack = Z_New<fsPack_t>();
    pack->osPath = osPath_t(osPath);
    pack->baseName = osPath_t(fileName);
    pack->archive = std::move(archive);
    pack->checksum = MD4_FoldedChecksum(directory->checksumInput());
    // Takes the same input as the plain checksum, but with the feed in front, so it changes
    // whenever the feed does.
    pack->pureChecksum = MD4_FoldedChecksumKeyed(directory->checksumInput(), checksumFeed);
    buildNameTable(*pack, *directory);
    return pack;
}

// Gives the same value as the checksum of an opened pack, but answers nothing where FS_OpenPack
// would raise an error or print a warning.
std::optional<int32_t> FS_PackFileChecksum(const char* osPath)
{
    const zonePtr_t<zipReader_t> archive = Zip_Open(osPath);
    const std::optional<packDirectory_t> directory = archive ? readDirectory(*archive) : std::nullopt;
    if (!directory || !fitsZone(*directory))
        return std::nullopt;
    return MD4_FoldedChecksum(directory->checksumInput());
}

const fsPackEntry_t* FS_FindInPack(const fsPack_t& pack, const packQuery_t& query)
{
    // The mask replaces a division and works only because bucketCount is a power of two. It must
    // select the bucket that FS_NameHash chose when the table was built.
    const fsPackEntry_t* entry = pack.buckets[query.hash & (pack.bucketCount - 1)];
    // Different names can share a bucket, so each is compared in full; the end of the chain gives
    // null.
    while (entry && FS_PathsDiffer(entry->name, query.name))
        entry = entry->nextInBucket;
    return entry;
}
