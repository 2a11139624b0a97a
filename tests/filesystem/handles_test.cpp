/*
 * Exercises file handles, and the writes, renames and deletions under the home root. Each test
 * lays out files on disk, boots an engine on the three roots and then works through handles,
 * checking positions, results and the files left behind. Handles come in two kinds, the engine's
 * own and those a module opens, and the calls for modules accept only the latter. Engine handles
 * are mostly held by owners that close them at the end of their scope, which the counts of open
 * handles rely on.
 */
#include "core/host.h"
#include "tests/filesystem/fixture.h"

using Handles = rootsFixture_t;

TEST_F(Handles, ReadersOfOnePackDoNotDisturbEachOther)
{
    // The texts are large enough to need several refills of a reader's buffer, so state shared by
    // mistake would show as wrong bytes.
    const std::string texts[] = {noise(250'000, 1), noise(250'000, 2), noise(250'000, 3)};
    put("base/basevk/a.pk3",
        packWriter_t().add("0", texts[0]).add("1", texts[1], {ZIP_STORED}).add("2", texts[2]).add("small", "small"));
    boot();

    const ownedHandle_t files[] = {openForReading("0", false), openForReading("1", false), openForReading("2", true)};
    constexpr int STEP = 30'011; // the last read asks for more than is left
    // The reads start at 0, 30011 and so on up to 240088, where only 9912 bytes are left.
    for (int position = 0; position < 250'000; position += STEP) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(FS_FilePosition(files[i].get()), position);
            // A plain truth check keeps a failure from printing 30011 characters twice.
            ASSERT_TRUE(readSome(files[i].get(), STEP) == texts[i].substr(position, STEP)) << i << " at " << position;
            // Opens, reads and closes another entry of the same pack between any two reads, which
            // would move a file position that the readers shared.
            ASSERT_EQ(readText("small"), "small");
        }
    }
    // At the end a read gives zero bytes and not an error, which readSome would show as a code in
    // angle brackets.
    EXPECT_EQ(readSome(files[0].get(), 1), "");
}

TEST_F(Handles, ARestartEndsSharedAndModuleReadsOnly)
{
    put("base/basevk/a.pk3", packWriter_t().add("a", "packed"));
    put("base/basevk/b", "loose");
    boot();
    const ownedHandle_t shared = openForReading("a", false), unique = openForReading("a", true),
                        loose = openForReading("b", false);
    fsHandle_t moduleRead, moduleWrite;
    EXPECT_EQ(FSH_FOpenFile("a", &moduleRead, FS_READ), 6);
    EXPECT_EQ(FSH_FOpenFile("log", &moduleWrite, FS_APPEND_SYNC), 0);

    FS_RestartForGame(1);
    // Five handles were open and only the module's read was closed. The shared handle still takes
    // a slot although its reads now fail; the unique one has its own access to the pack and reads
    // on.
    EXPECT_EQ(FS_OpenHandleCount(), 4);
    EXPECT_EQ(readSome(shared.get(), 9), "<-102>");
    EXPECT_EQ(FS_Seek(shared.get(), 0, FS_SEEK_START), -102);
    EXPECT_EQ(readSome(unique.get(), 9) + readSome(loose.get(), 9), "packedloose");
    EXPECT_EQ(dropText([&] { readSome(moduleRead, 1); }), "FS_FileForHandle: NULL");
    EXPECT_EQ(FS_WriteForModule("line", 4, moduleWrite), 4);
    EXPECT_EQ(textOf("home/basevk/log"), "line"); // while still open
}

TEST_F(Handles, ALooseFileSeeksAndAPackEntryRewinds)
{
    put("base/basevk/a.pk3", packWriter_t().add("packed", "0123456789"));
    put("base/basevk/loose", "0123456789");
    boot();
    // Two bytes are read before each seek. In a loose file, 3 from the current position therefore
    // leads to 5, and success is 0. In a pack entry the offset counts from the start whatever the
    // origin, and the result is the position reached: 3 leads to 3, and 65535 stops at the end,
    // 10.
    const struct {
        const char* name;
        int offset, origin, result;
        const char* next;
    } cases[] = {
        {"loose", 3, FS_SEEK_CURRENT, 0, "56"},  {"loose", -1, FS_SEEK_END, 0, "9"},
        {"loose", 3, FS_SEEK_START, 0, "34"},    {"packed", 0, FS_SEEK_START, 0, "01"},
        {"packed", 3, FS_SEEK_CURRENT, 3, "34"}, {"packed", 65535, FS_SEEK_END, 10, ""},
    };
    ownedHandle_t file;
    for (const auto& [name, offset, origin, result, next] : cases) {
        EXPECT_EQ(FSH_FOpenFile(name, file.out(), FS_READ), 10);
        char skipped[2];
        EXPECT_EQ(FS_ReadForModule(skipped, 2, file.get()), 2);
        EXPECT_EQ(FS_SeekForModule(file.get(), offset, origin), result) << name << ' ' << offset;
        EXPECT_EQ(readSome(file.get(), 2), next) << name << ' ' << offset;
    }
}

TEST_F(Handles, APackEntrySeeksFarForwardButNeverBack)
{
    const std::string bytes = noise(200000, 5);
    put("base/basevk/a.pk3", packWriter_t().add("deflated", bytes).add("stored", bytes, {ZIP_STORED}));
    boot();

    // The second offset lies before the first, so reaching it means starting the entry afresh. An
    // offset past the end stops at 200000, and a negative one is refused.
    const struct {
        int offset, result;
    } cases[] = {{150001, 150001}, {65536, 65536}, {300000, 200000}, {-1, -1}};
    for (const char* name : {"deflated", "stored"}) {
        ownedHandle_t file;
        ASSERT_EQ(FSH_FOpenFile(name, file.out(), FS_READ), 200000);
        for (const auto& [offset, result] : cases) {
            EXPECT_EQ(FS_Seek(file.get(), offset, FS_SEEK_START), result) << name << ' ' << offset;
            // At 200000 substr still gives an empty text, as the position equals the size; -1 cast
            // to size_t would make it throw.
            if (result >= 0) {
                EXPECT_EQ(readSome(file.get(), 8), bytes.substr(static_cast<size_t>(result), 8))
                    << name << ' ' << offset;
            }
        }
    }
}

TEST_F(Handles, MisuseIsADropErrorOrTouchesNothing)
{
    put("base/basevk/a.pk3", packWriter_t().add("packed", "packed"));
    put("home/basevk/kept", "kept");
    boot();
    const ownedHandle_t packed = openForReading("packed", false), log(FS_FOpenFileWrite("log"));
    char byte = 'x';

    // These lie just outside the valid range of 0 to 63. The misspelling in the message is part of
    // the text being compared.
    for (const fsHandle_t handle : {-1, 64}) {
        EXPECT_EQ(dropText([&] { FS_Read(&byte, 1, handle); }), "FS_FileForHandle: out of reange");
        EXPECT_EQ(dropText([&] { FS_CloseForModule(handle); }), "FS_FileForHandle: out of reange");
    }
    EXPECT_EQ(dropText([&] { FS_Write(&byte, 1, packed.get()); }), "FS_FileForHandle: can't get FILE on zip file");
    // Negative lengths, and reading from a handle opened for writing, transfer nothing.
    EXPECT_EQ(FS_Read(&byte, -1, packed.get()) + FS_Write(&byte, -1, log.get()) + FS_Read(&byte, 1, log.get()), 0);
    EXPECT_EQ(FS_ReadForModule(&byte, 1, 0) + FS_WriteForModule(&byte, 1, 0), 0);
    // This and the next call must fail before the file is opened for writing, which would empty
    // it; the last line of the test checks that "kept" still has its text.
    EXPECT_EQ(FSH_FOpenFile("kept", nullptr, FS_WRITE), -1);
    EXPECT_FALSE(FS_WriteFile("kept", &byte, -1));

    // The engine's own handles are not a module's.
    EXPECT_EQ(dropText([&] { FS_ReadForModule(&byte, 1, packed.get()); }), "FS_FileForHandle: NULL");
    EXPECT_EQ(dropText([&] { FS_WriteForModule(&byte, 1, log.get()); }), "FS_FileForHandle: NULL");
    EXPECT_EQ(dropText([&] { FS_SeekForModule(log.get(), 0, FS_SEEK_START); }), "FS_FileForHandle: NULL");
    // Closing an engine handle through the module's call is ignored without an error, so both
    // handles are still counted.
    FS_CloseForModule(log.get());
    EXPECT_EQ(FS_OpenHandleCount(), 2);

    std::vector<ownedHandle_t> others;
    // Handle 0 means no file, so 63 slots can be in use. Two are taken already, and 61 more fill
    // the table.
    while (FS_OpenHandleCount() < 63)
        others.push_back(openForReading("kept", false));
    EXPECT_EQ(dropText([] { openForReading("packed", true); }), "FS_HandleForFile: none free");
    // The slot has to be found before the file is opened, or the failed call would have emptied
    // "kept".
    EXPECT_EQ(dropText([] { FS_FOpenFileWrite("kept"); }), "FS_HandleForFile: none free");
    EXPECT_EQ(textOf("home/basevk/kept"), "kept");
}

TEST_F(Handles, WholeFileReadsLeaveNothingBehindAfterADrop)
{
    auto pack = packWriter_t().add("vast", "v");
    // Both headers get the same size, so that the entry opens and the failure comes from
    // allocating memory for it.
    pack.entries[0].local.sizes.uncompressed = pack.entries[0].central.sizes.uncompressed = INT32_MAX;
    put("base/basevk/a.pk3", pack.add("text", "text"));
    boot();
    const int hunkFree = Hunk_FreeSpace();

    // The drop happens while one loaded file is held and a second is being read. The buffer, the
    // handle and the hunk memory must all be given back on the way out.
    EXPECT_THAT(dropText([] {
                    const fileBuffer_t text = FS_LoadFile("text");
                    EXPECT_STREQ(text.c_str(), "text");
                    EXPECT_EQ(FS_OutstandingReads(), 1);
                    FS_LoadFile("vast");
                }),
                HasSubstr("Hunk_AllocateTempMemory"));
    EXPECT_EQ(FS_OutstandingReads() + FS_OpenHandleCount(), 0);
    EXPECT_EQ(Hunk_FreeSpace(), hunkFree);
}

using HomeFiles = rootsFixture_t;

TEST_F(HomeFiles, WritesGoToTheCurrentGameUnderTheHomeRoot)
{
    put("base/mod/deep/er/a.txt", "installed");
    boot("+set fs_game mod");
    EXPECT_FALSE(FS_HomeFileExists("deep/er/a.txt"));

    EXPECT_TRUE(FS_WriteFile("deep\\er/a.txt", "replaced later", 14));
    // The temporary owner lives until the end of the statement, so the file is closed before the
    // next line opens it again.
    FS_WriteFormatted(ownedHandle_t(FS_FOpenFileWrite("deep/er/a.txt")).get(), "%d\n", 12);
    // Formatting yields 5000 spaces, of which 4095 are written.
    FS_WriteFormatted(ownedHandle_t(FS_FOpenFileAppend("deep/er/a.txt")).get(), "%5000s", "");
    EXPECT_EQ(textOf("home/mod/deep/er/a.txt"), "12\n" + std::string(4095, ' '));
    EXPECT_EQ(textOf("base/mod/deep/er/a.txt"), "installed");
    EXPECT_TRUE(FS_HomeFileExists("deep/er/a.txt"));
    // "deep" is a directory by now, so it cannot be opened as a file.
    EXPECT_EQ(printedBy([] { EXPECT_FALSE(FS_WriteFile("deep", "", 0)); }), "Failed to open deep\n");
}

TEST_F(HomeFiles, NamesFromARootAreSoughtAtHomeThenInBaseThenOnTheCd)
{
    for (const std::string root : {"home", "base", "cd"})
        put(root + "/cache.dat", root);
    boot();
    ownedHandle_t file;
    for (const std::string root : {"home", "base", "cd"}) {
        EXPECT_EQ(FS_SV_FOpenFileRead("cache.dat", file.out()), std::ssize(root));
        EXPECT_EQ(readSome(file.get(), 9), root);
        // Some systems refuse to remove an open file, so the handle goes first.
        file.reset();
        std::filesystem::remove(onDisk(root + "/cache.dat"));
    }
    EXPECT_EQ(FS_SV_FOpenFileRead("cache.dat", file.out()), 0);
    EXPECT_FALSE(file);
}

TEST_F(HomeFiles, ARenameKeepsTheSourceUntilTheNewFileIsWhole)
{
    put("home/obstacle", "a file where a directory is wanted");
    boot();
    FS_Write("data", 4, ownedHandle_t(FS_SV_FOpenFileWrite("mod/a.tmp")).get());

    // A file stands where the directory would be made. The next rename succeeds only if this
    // failure left a.tmp alone.
    EXPECT_FALSE(FS_SV_Rename("mod/a.tmp", "obstacle/a.pk3"));
    EXPECT_TRUE(FS_SV_Rename("mod/a.tmp", "mod/a.pk3"));
    EXPECT_TRUE(FS_SV_Rename("mod/a.pk3", "new/directory/a.pk3")); // by a copy
    EXPECT_EQ(textOf("home/new/directory/a.pk3"), "data");
    // Neither a.tmp nor a.pk3 is left, so the copy too removed its source.
    EXPECT_TRUE(std::filesystem::is_empty(onDisk("home/mod")));
}

TEST_F(HomeFiles, DeletingSparesTheRootAndTheStockPacks)
{
    for (const char* name : {"home/top.cfg", "home/basevk/pak0.pk3", "home/basevk/pak9.pk3"})
        put(name, "x");
    boot();
    // The names are spelled in ways that lead to the same files, so the check must see through a
    // leading slash, a dot, doubled slashes and letter case.
    const std::pair<const char*, const char*> cases[] = {
        {"/top.cfg", "base directory"},    {"./top.cfg", "base directory"},     {"basevk/pak0.pk3", "game packs"},
        {"BASEVK/pak0.PK3", "game packs"}, {"/basevk//pak0.pk3", "game packs"}, {"basevk/none", "failed to remove"},
    };
    for (const auto& refused : cases)
        EXPECT_THAT(printedBy([&] { EXPECT_FALSE(FS_DeleteGameFile(refused.first)); }), HasSubstr(refused.second));
    EXPECT_TRUE(FS_DeleteGameFile("basevk/pak9.pk3"));
    EXPECT_TRUE(exists("home/top.cfg") && exists("home/basevk/pak0.pk3") && !exists("home/basevk/pak9.pk3"));
}
