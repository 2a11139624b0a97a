// Any bytes as a pack: it is refused, or it mounts and each entry reads no further than its size. Nothing leaks.
#include "filesystem/pack.h"
#include "tests/fuzz/fuzz.h"
#include "tools/pack/pack_writer.h"

// The two seeds give the fuzzer a plain pack and one with the rarer layouts: bytes before and
// after the pack, and an entry whose sizes come after its data.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    packWriter_t pack;
    pack.add("a/stored.txt", "stored text", {ZIP_STORED})
        .add("B\\deflated.cfg", std::string(300, 'd'))
        .add("empty/", "");
    const bytes_t plain = pack.build();
    pack.add("described", "sizes follow the data", {ZIP_DEFLATED, true});
    pack.prefix = "stub";
    pack.comment = "remark";
    return {plain, pack.build()};
}

static void require(bool holds)
{
    if (!holds)
        std::abort();
}

static void readEntry(zipReader_t& archive, const fsPackEntry_t& named)
{
    // A mounted pack must accept the offset of each entry it lists, but opening that entry may
    // still fail.
    require(Zip_SetEntryOffset(archive, named.offset) == ZIP_OK);
    zipEntry_t entry;
    if (Zip_OpenEntry(archive, entry) != ZIP_OK)
        return;
    // Small enough that the seed's 300 bytes need several reads: 97 + 97 + 97 + 9. The limit of
    // 100 pieces stops an entry that claims a huge size from stalling the run.
    uint8_t piece[97];
    for (int pieces = 0; pieces < 100 && Zip_ReadEntry(entry, piece) > 0; ++pieces)
        require(static_cast<uint32_t>(Zip_EntryTell(entry)) <= archive.entry.sizes.uncompressed);
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    const std::string osPath = (engine.root() / "fuzzed.pk3").string();
    std::filesystem::remove(osPath); // cheaper than truncating it
    saveFile(osPath, input);
    const int zoneBytes = Z_Usage().mainBytes;

    // What passes the check of a download must mount.
    if (const std::optional<int32_t> checksum = FS_PackFileChecksum(osPath.c_str())) {
        // Declared inside this block, so that the pack is released before the zone is measured
        // again below.
        const zonePtr_t<fsPack_t> pack = FS_OpenPack(osPath.c_str(), "fuzzed.pk3", 0);
        require(pack && pack->checksum == *checksum);
        for (const fsPackEntry_t& entry : std::span(pack->entries.get(), pack->entryCount)) {
            // Names may repeat in a pack, so the lookup must find some entry, not necessarily this
            // one.
            require(FS_FindInPack(*pack, packQuery_t(entry.name)) != nullptr);
            readEntry(*pack->archive, entry);
        }
    }
    require(Z_Usage().mainBytes == zoneBytes);
}

FUZZ_TARGET(zip, setUp, run);
