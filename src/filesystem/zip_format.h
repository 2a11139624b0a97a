// The records of a zip archive, which is what a .pk3 pack is. Offsets count from the archive's start, which lies
// behind whatever was put in front of it in the file.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZIP_LOCAL_SIGNATURE = 0x04034B50;
constexpr uint32_t ZIP_CENTRAL_SIGNATURE = 0x02014B50;
constexpr uint32_t ZIP_END_SIGNATURE = 0x06054B50;
constexpr uint32_t ZIP_DESCRIPTOR_SIGNATURE = 0x08074B50;

enum zipMethod_t : uint16_t { ZIP_STORED = 0, ZIP_DEFLATED = 8 };

// The local header's CRC and sizes are left out, and follow the data instead.
constexpr uint16_t ZIP_FLAG_DESCRIPTOR = 1 << 3;

#pragma pack(push, 1)

struct zipSizes_t {
    uint32_t crc;
    uint32_t compressed;
    uint32_t uncompressed;

    bool operator==(const zipSizes_t&) const = default;
};

// Followed by the name, the extra field and the data.
struct zipLocalHeader_t {
    uint32_t signature;
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint32_t dosTime;
    zipSizes_t sizes;
    uint16_t nameLength;
    uint16_t extraLength;
};

// Followed by the name, the extra field and the comment.
struct zipCentralHeader_t {
    uint32_t signature;
    uint16_t versionMadeBy;
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint32_t dosTime;
    zipSizes_t sizes;
    uint16_t nameLength;
    uint16_t extraLength;
    uint16_t commentLength;
    uint16_t firstDisk;
    uint16_t internalAttributes;
    uint32_t externalAttributes;
    uint32_t localOffset;
};

// Followed by the archive's comment.
struct zipEndRecord_t {
    uint32_t signature;
    uint16_t disk;
    uint16_t directoryDisk;
    uint16_t entriesOnDisk;
    uint16_t entryCount;
    uint32_t directorySize;
    uint32_t directoryOffset;
    uint16_t commentLength;
};

#pragma pack(pop)

static_assert(sizeof(zipLocalHeader_t) == 30 && offsetof(zipLocalHeader_t, sizes) == 14);
static_assert(sizeof(zipCentralHeader_t) == 46 && offsetof(zipCentralHeader_t, localOffset) == 42);
static_assert(sizeof(zipEndRecord_t) == 22 && offsetof(zipEndRecord_t, directoryOffset) == 16);
