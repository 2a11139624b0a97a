// An opened .pk3: its archive, its checksums and the table that finds an entry by name.
#pragma once

#include "filesystem/zip.h"

constexpr std::string_view PACK_EXTENSION = ".pk3";
constexpr int MAX_PACK_BUCKETS = 2048;

struct fsPackEntry_t {
    const char* name; // in lower case
    uint32_t offset;  // for Zip_SetEntryOffset
    const fsPackEntry_t* nextInBucket;
};

struct fsPack_t {
    osPath_t osPath;
    osPath_t baseName; // without ".pk3"
    osPath_t gameDir;
    zonePtr_t<zipReader_t> archive;
    int32_t checksum;
    int32_t pureChecksum;
    int32_t references; // of pakReference_t

    int entryCount;
    int bucketCount;
    zonePtr_t<fsPackEntry_t[]> entries; // in the archive's order
    zonePtr_t<const fsPackEntry_t*[]> buckets;
    zonePtr_t<char[]> names;
};

// A game path that is hashed once for all the packs it is sought in.
struct packQuery_t {
    explicit packQuery_t(std::string_view gamePath) : name(gamePath), hash(FS_NameHash(gamePath, MAX_PACK_BUCKETS)) {}

    std::string_view name;
    int hash;
};

// Null when the file is no archive. One whose directory is damaged is a fatal error.
zonePtr_t<fsPack_t> FS_OpenPack(const char* osPath, std::string_view fileName, int32_t checksumFeed);

// None for whatever FS_OpenPack would not accept.
std::optional<int32_t> FS_PackFileChecksum(const char* osPath);

// Of entries with one name, the last.
const fsPackEntry_t* FS_FindInPack(const fsPack_t& pack, const packQuery_t& query);
