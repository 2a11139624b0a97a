/*
 * Loads the navigation world in stages, and each stage can end the load: the whole file into
 * memory, its header, the bounds of its lumps, the records in scratch vectors, a soundness check,
 * and last the copy into aasworld. The arrays of aasworld are filled only in that last stage, but
 * its map checksum is set while the header is read. Writing goes straight from aasworld to the
 * file, the header first and the lumps after it.
 */
#include "botlib/aas/world_file.h"

#include "botlib/aas/validation.h"
#include "botlib/aas/world.h"
#include "botlib/file.h"
#include "botlib/variables.h"
#include "core/byte_reader.h"
#include "core/text.h"

// Of a file, and of its lumps together, which may overlap.
constexpr size_t MAX_WORLD_BYTES = 128 << 20;

using scratchLumps_t = aas_lumps_t<std::vector>;

static botError_t refuseUnreadable(const char* path)
{
    AAS_Fatal("can't read %s\n", path);
    return BOTERR_AAS_LUMP;
}

// Whole, because seeking inside a pack is limited.
static botError_t readFile(const char* path, std::vector<uint8_t>& bytes)
{
    const botFile_t file(path, BOTFILE_READ);
    if (!file.isOpen()) {
        AAS_Fatal("can't open %s\n", path);
        return BOTERR_AAS_OPEN;
    }
    // Tested before the resize, so that an oversized file costs no memory. A file of exactly 128
    // << 20 = 134217728 bytes still passes.
    if (file.length() > MAX_WORLD_BYTES)
        return refuseUnreadable(path);
    bytes.resize(file.length());
    return file.read(std::as_writable_bytes(std::span(bytes))) ? BOTERR_NONE : refuseUnreadable(path);
}

static botError_t readHeader(const char* path, byteSpan_t bytes, aas_fileheader_t& header)
{
    byteReader_t reader(bytes);
    if (reader.read<decltype(header.magic)>() != AAS_MAGIC) {
        AAS_Fatal("%s is not an AAS file\n", path);
        return BOTERR_AAS_FORMAT;
    }
    const auto version = reader.read<int32_t>();
    if (version != AAS_VERSION_PREVIOUS && version != AAS_VERSION_CURRENT) {
        AAS_Fatal("aas file %s is version %i, not %i\n", path, version, AAS_VERSION_CURRENT);
        return BOTERR_AAS_VERSION;
    }

    // Read again from the start as one struct, with the two checked fields in it. A file shorter
    // than the header fails here.
    header = reader.seek(0).read<aas_fileheader_t>();
    if (reader.failed())
        return refuseUnreadable(path);
    // AAS_WriteWorldFile applies the same function before it writes, so a second application has
    // to restore the header. The previous version is taken as it stands.
    if (version == AAS_VERSION_CURRENT)
        AAS_HeaderScramble(header);

    // From the text: the checksum is signed and has more bits than a float.
    aasworld.mapChecksum = VK_atoi(BotVar_Text("sv_mapChecksum"));
    // The server's checksum stays in aasworld even when this test fails, and AAS_WriteWorldFile
    // puts it into the header that it writes.
    if (header.mapChecksum != aasworld.mapChecksum) {
        AAS_Fatal("aas file %s is out of date\n", path);
        return BOTERR_AAS_VERSION;
    }
    return BOTERR_NONE;
}

// A gap or a changed order only warns; a lump that leaves the file fails. The sum has its own
// limit because overlapping lumps can each fit: two of 100 MB in a file of 110 MB make 200 MB of
// records and are refused.
static bool lumpsLieInFile(const aas_fileheader_t& header, byteSpan_t bytes)
{
    int32_t position = sizeof header;
    size_t total = 0;
    for (const auto& [offset, length] : header.lumps) {
        if (length == 0)
            continue;
        if (offset != position)
            BotLibPrint(BOTPRINT_WARNING, "AAS file not sequentially read\n");
        if (!Bytes_Slice(bytes, offset, length))
            return false;
        position = offset + length;
        total += static_cast<size_t>(length);
    }
    return total <= MAX_WORLD_BYTES;
}

static botError_t readLumps(const char* path, scratchLumps_t& lumps)
{
    std::vector<uint8_t> bytes;
    aas_fileheader_t header;
    if (const botError_t error = readFile(path, bytes))
        return error;
    if (const botError_t error = readHeader(path, bytes, header))
        return error;
    // Has to come before the copying, which uses the offsets and lengths as they stand.
    if (!lumpsLieInFile(header, bytes)) {
        AAS_Fatal("can't seek to aas lump\n");
        return BOTERR_AAS_LUMP;
    }

    const auto readLump = [&]<typename T>(aas_lumpnum_t lump, std::vector<T>& records) {
        const auto [offset, length] = header.lumps[lump];
        // The division drops an incomplete last record: 50 bytes of a 16-byte type give 3 records.
        records = byteReader_t(bytes).seek(offset).readArray<T>(length / int64_t{sizeof(T)});
    };
    AAS_ForEachLump(readLump, lumps);
    return BOTERR_NONE;
}

botError_t AAS_ReadWorldFile(const char* path)
{
    BotLibPrint(BOTPRINT_MESSAGE, "trying to load %s\n", path);
    // Done before anything can fail, so that each early return leaves an empty world with loaded
    // false.
    AAS_FreeWorldData();

    scratchLumps_t lumps;
    if (const botError_t error = readLumps(path, lumps))
        return error;
    if (const char* const records = AAS_FindUnsoundRecords(lumps)) {
        AAS_Fatal("aas file %s has invalid %s\n", path, records);
        return BOTERR_AAS_LUMP;
    }
    // Clears whatever the file held in this field, so that neither the installed links nor a file
    // written from them carry it on.
    for (aas_reachlink_t& link : lumps.reach)
        link.pad = 0;

    // Installed only when complete, since the hunk may run out half-way.
    aas_lumps_t<botArray_t> arrays;
    AAS_ForEachLump([](aas_lumpnum_t, auto& array, const auto& records) { array = array.hunkCopy(records); }, arrays,
                    lumps);
    // The cast limits the assignment to the lump arrays, so the checksum set by readHeader
    // survives it.
    static_cast<aas_lumps_t<botArray_t>&>(aasworld) = std::move(arrays);
    aasworld.loaded = true;
    return BOTERR_NONE;
}

bool AAS_WriteWorldFile(const char* path)
{
    BotLibPrint(BOTPRINT_MESSAGE, "writing %s\n", path);
    const botFile_t file(path, BOTFILE_WRITE);
    if (!file.isOpen()) {
        BotLibPrint(BOTPRINT_ERROR, "error opening %s\n", path);
        return false;
    }

    aas_fileheader_t header = AAS_MakeHeader(aasworld, AAS_VERSION_CURRENT, aasworld.mapChecksum);
    AAS_HeaderScramble(header);
    bool written = file.write(std::as_bytes(std::span(&header, 1)));
    const auto writeLump = [&](aas_lumpnum_t, const auto& records) {
        // After one failed write the remaining lumps are still visited, but nothing more is
        // written.
        written = written && file.write(std::as_bytes(std::span(records)));
    };
    AAS_ForEachLump(writeLump, aasworld);
    return written;
}

void AAS_FreeWorldData()
{
    // Empties the arrays and clears the flags together, so that no flag speaks for a world that is
    // gone. The map checksum stays.
    static_cast<aas_lumps_t<botArray_t>&>(aasworld) = {};
    aasworld.loaded = aasworld.ready = aasworld.needsWrite = false;
}
