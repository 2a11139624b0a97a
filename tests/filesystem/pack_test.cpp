/*
 * Builds zip archives in memory, writes them under the roots and checks what the file system makes
 * of them, whether they are well formed, damaged, very large or made by another program. A pack is
 * seen only when the engine boots or restarts, so it has to be on disk before that, while a
 * checksum can be asked for a file under the home root at any time after boot. Some tests also
 * compare memory and handle counts before and after, because a failed read must not keep anything.
 */
#include "core/host.h"
#include "core/zone.h"
#include "tests/filesystem/fixture.h"

using Packs = rootsFixture_t;

TEST_F(Packs, EveryFormOfEntryAndArchiveReadsBack)
{
    const std::string big = noise(300'000, 1);
    const packStyle_t styles[] = {{ZIP_STORED}, {ZIP_DEFLATED}, {ZIP_STORED, true}, {ZIP_DEFLATED, true}};
    // The search for the end record goes by 1024 bytes; these put its signature on each side of an edge, and across.
    const size_t commentLengths[] = {0, 1006, 1008, 1010, 65535 - 22};

    for (size_t i = 0; i < std::size(commentLengths); ++i) {
        packWriter_t pack;
        const packStyle_t style = styles[i % std::size(styles)];
        const std::string folder = std::to_string(i);
        // The backslash and the capitals must be read back as a slash and small letters, and of
        // two entries with one name the later must win.
        pack.add(folder + "/twice", "first", style).add(folder + "\\BIG", big, style);
        pack.add(folder + "/empty", "", style).add(folder + "/twice", "last", style);
        // Bytes before the archive shift all of its stored offsets, for which the reader has to
        // allow.
        pack.prefix.assign(i * 100, 'P');
        pack.comment.assign(commentLengths[i], 'C');
        put("base/basevk/" + folder + ".pk3", pack);
    }
    boot();

    for (size_t i = 0; i < std::size(commentLengths); ++i) {
        const std::string folder = std::to_string(i);
        EXPECT_TRUE(readText(folder + "/big") == big) << i;
        EXPECT_EQ(readText(folder + "/empty"), "") << i;
        // A leading slash is skipped and a colon serves as a separator.
        EXPECT_EQ(readText('/' + folder + ":Twice"), "last") << i;
    }
}

TEST_F(Packs, CountsAndLengthsAreUnsigned)
{
    packWriter_t pack;
    // 40000 and 33001 both exceed 32767, so a signed 16-bit field would turn them negative; both
    // fit the unsigned 65535.
    pack.add(std::string(40'000, 'n'), "long name", {ZIP_STORED});
    for (int i = 0; i < 33'000; ++i)
        pack.add(std::to_string(i), "x", {ZIP_STORED});
    put("base/basevk/many.pk3", pack);
    boot();
    EXPECT_EQ(readText("0") + readText("32999"), "xx");
}

TEST_F(Packs, ADamagedEntryIsAWarningAndNoFile)
{
    using entry_t = packWriter_t::entry_t;
    // A static object needs no capture, so the lambdas below can call it and still convert to
    // plain function pointers.
    static constexpr auto setSize = [](entry_t& e, uint32_t size) {
        e.local.sizes.uncompressed = e.central.sizes.uncompressed = size;
    };
    // Entries without the last value have opens as false: their headers already give the damage
    // away. The others open, as their fault shows only when the data is read. In "ends-early" the
    // stream holds 1000 bytes where 1001 are promised.
    const struct {
        const char* name;
        zipMethod_t method;
        void (*spoil)(entry_t&);
        bool opens;
    } cases[] = {
        {"signature", ZIP_STORED, [](entry_t& e) { e.local.signature = 0; }},
        {"methods-differ", ZIP_STORED, [](entry_t& e) { e.local.method = ZIP_DEFLATED; }},
        {"unknown-method", ZIP_STORED, [](entry_t& e) { e.local.method = e.central.method = 12; }},
        {"name-length", ZIP_STORED, [](entry_t& e) { e.local.nameLength = 1; }},
        {"crcs-differ", ZIP_STORED, [](entry_t& e) { e.local.sizes.crc = 1; }},
        {"far-offset", ZIP_STORED, [](entry_t& e) { e.central.localOffset = 0xFFFFFFF0; }},
        {"stored-too-long", ZIP_STORED, [](entry_t& e) { setSize(e, 1001); }},
        {"huge", ZIP_DEFLATED, [](entry_t& e) { setSize(e, 0x80000000); }},
        {"ends-early", ZIP_DEFLATED, [](entry_t& e) { setSize(e, 1001); }, true},
        {"bad-stream", ZIP_DEFLATED, [](entry_t& e) { e.data[0] = 0xFF; }, true},
        {"cut-stream", ZIP_DEFLATED, [](entry_t& e) { e.local.sizes.compressed = e.central.sizes.compressed = 99; },
         true},
        {"past-the-file", ZIP_STORED, [](entry_t& e) { e.local.extraLength = 60'000; }, true},
    };
    packWriter_t pack;
    // The entry is spoiled after it was added, so the fields changed here are no longer the ones
    // the writer computed.
    for (const auto& [name, method, spoil, opens] : cases)
        spoil(pack.add(name, noise(1000, 2), {method}).entries.back());
    put("base/basevk/damaged.pk3", pack.add("sound", "sound"));
    boot();

    // Taken after the boot, so that only what the failed reads leave behind can change the
    // figures.
    const int zoneBytes = Z_Usage().mainBytes, hunkFree = Hunk_FreeSpace();
    for (const auto& damage : cases) {
        EXPECT_EQ(bool(openForReading(damage.name, true)), damage.opens) << damage.name;
        // Whether the damage is met on opening or in the middle of the data, the caller gets no
        // file and not a part of one.
        EXPECT_THAT(printedBy([&] { EXPECT_EQ(readText(damage.name), MISSING) << damage.name; }), HasSubstr("WARNING"));
    }
    EXPECT_EQ(readText("sound"), "sound");
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    EXPECT_EQ(Hunk_FreeSpace(), hunkFree);
    EXPECT_EQ(FS_OpenHandleCount() + FS_OutstandingReads(), 0);
}

TEST_F(Packs, ADamagedArchiveIsRefused)
{
    boot();
    // The search runs backwards from the end of the file. "end cut short" plants a second
    // signature in the last four bytes, where no whole record can follow, and "end out of reach"
    // puts the true one at 65514 + 22 = 65536 bytes from the end, one too far.
    const std::pair<const char*, void (*)(packWriter_t&)> cases[] = {
        {"second disk", [](packWriter_t& p) { p.end.disk = 1; }},
        {"directory elsewhere", [](packWriter_t& p) { p.end.directoryDisk = 1; }},
        {"entries elsewhere", [](packWriter_t& p) { p.end.entriesOnDisk = 0; }},
        {"directory too long", [](packWriter_t& p) { p.end.directorySize = 0xFFFFFFFF; }},
        {"end out of reach", [](packWriter_t& p) { p.comment.assign(65535 - 21, 'C'); }},
        {"end cut short", [](packWriter_t& p) { p.comment = "PK\5\6"; }},
        {"nothing but an end", [](packWriter_t& p) { p = {}; }},
        {"entry missing", [](packWriter_t& p) { p.end.entriesOnDisk = p.end.entryCount = 2; }},
        {"bad directory", [](packWriter_t& p) { p.entries[0].central.signature = 0; }},
    };
    for (const auto& [what, spoil] : cases) {
        auto pack = packWriter_t().add("a", "a");
        spoil(pack);
        put("home/basevk/new.pk3", pack);
        EXPECT_EQ(FS_HomePakChecksum("basevk/new.pk3"), std::nullopt) << what;
    }
    // The archive from the last case is still on disk. A restart treats it as fatal, unlike a
    // single bad entry, which is only a warning.
    EXPECT_THAT(fatalText([] { FS_RestartForGame(0); }), HasSubstr("Corrupted pk3 file 'new.pk3'"));
}

// A stranger's pack could otherwise fill the zone, and so end this start and every later one.
TEST_F(Packs, OneWhoseDirectoryNeedsMoreThanHalfTheFreeZoneIsSkipped)
{
    put("base/basevk/small.pk3", packWriter_t().add("small", "small"));
    boot();
    packWriter_t big; // 6000 entries of 24 and 205 bytes: 1.37 MB, or 1.30 MB with 32-bit pointers
    for (int i = 1000; i < 7000; ++i)
        big.add(std::to_string(i) + std::string(200, 'n'), "", {ZIP_STORED});
    put("home/basevk/big.pk3", big);
    {
        // Leaves 2000000 bytes free, so a pack may use about 1000000 for its directory, less than
        // this one needs. The block is released at the closing brace, after which the same pack is
        // accepted.
        const auto ballast = Z_NewArray<char>(Z_FreeSpace() - 2'000'000);
        EXPECT_EQ(FS_HomePakChecksum("basevk/big.pk3"), std::nullopt);
        EXPECT_THAT(printedBy([] { FS_RestartForGame(0); }), HasSubstr("WARNING: not enough zone memory for"));
        EXPECT_STREQ(FS_LoadedPakNameList(), "small");
        EXPECT_EQ(readText("small"), "small");
    }
    EXPECT_EQ(FS_HomePakChecksum("basevk/big.pk3"), big.checksum());
    FS_RestartForGame(0);
    // The pack under home is listed ahead of the one under base.
    EXPECT_STREQ(FS_LoadedPakNameList(), "big small");
}

// The figures come from Python's CRC-32 and OpenSSL's MD4; names, methods and empty entries have no part in them.
TEST_F(Packs, ChecksumsAreTheSameInEveryBuild)
{
    put("base/basevk/a.pk3", packWriter_t().add("one", "alpha").add("empty", "").add("two", "beta", {ZIP_STORED}));
    boot();
    // The number enters only the pure sums: the test with the zip program restarts with 0 and gets
    // the same plain sum for the same contents.
    FS_RestartForGame(-123456789);
    EXPECT_STREQ(FS_LoadedPakSums(), "1742352734 ");
    EXPECT_STREQ(FS_LoadedPakPureSums(), "1685699001 ");
}

#ifdef __linux__
TEST_F(Packs, ThoseOfTheZipProgramAreRead)
{
    const std::string big = noise(200'000, 3);
    put("tree/Maps/big.bsp", big);
    put("tree/one", "alpha");
    put("tree/two", "beta");
    // zip does not create the directory its archive goes into.
    std::filesystem::create_directories(onDisk("home/basevk"));
    boot();
    const auto zip = [&](const std::string& arguments) {
        const std::string pack = "../home/basevk/made.pk3";
        // The old archive is deleted first because zip would update it and keep its entries. The
        // echoed word answers the prompts for a comment that -z and -c bring up.
        const std::string command = "cd '" + onDisk("tree").string() + "' && rm -f " + pack +
                                    " && echo remark | zip -qr " + pack + ' ' + arguments + " >/dev/null";
        // A failed assertion leaves only this lambda, so the checks after the call still run.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        FS_RestartForGame(0);
    };

    // Stored, deflated, with descriptors, without extra fields, and with comments on the archive and its entries.
    for (const std::string options : {"-0", "-9", "-fd", "-X", "-z", "-c"}) {
        zip(options + " one Maps two");
        EXPECT_TRUE(readText("maps/big.bsp") == big) << options;
        EXPECT_EQ(readText("one") + readText("two"), "alphabeta") << options;
    }
    // Without the map the contents are the same "alpha" and "beta" as in the test of the
    // checksums, so the sum must be the same too, though another program wrote the pack.
    zip("one two");
    EXPECT_STREQ(FS_LoadedPakSums(), "1742352734 ");
}
#endif
