// Writes .pk3 packs. The same entries always give the same bytes.
//     engine.putFile("pak0.pk3", packWriter_t().add("default.cfg", "echo hello").add("maps/a.bsp", map).build());
#pragma once

#include "filesystem/zip_format.h"
#include "tools/common/bytes.h"

#include <string>

struct packStyle_t {
    zipMethod_t method = ZIP_DEFLATED;
    bool descriptor = false; // the CRC and sizes follow the data
};

class packWriter_t {
public:
    packWriter_t& add(const std::string& name, std::span<const uint8_t> contents, packStyle_t style = {});
    packWriter_t& add(const std::string& name, std::string_view text, packStyle_t style = {});

    bytes_t build() const;

    // What the engine will compute for the pack.
    int32_t checksum() const;
    int32_t pureChecksum(int32_t feed) const;

    // Everything below is written as it stands, so a test may spoil any field after adding the entries.
    struct entry_t {
        std::string name;
        bytes_t data; // as it lies in the archive
        zipLocalHeader_t local;
        zipCentralHeader_t central;
    };
    std::vector<entry_t> entries;
    zipEndRecord_t end = {.signature = ZIP_END_SIGNATURE};
    std::string prefix;  // in front of the archive
    std::string comment; // behind it

private:
    bytes_t checksumInput() const;
};

// A deflate stream without a header.
bytes_t deflateRaw(std::span<const uint8_t> contents);
