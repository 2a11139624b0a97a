/*
 * Checks how names given to the file system are compared, classed and turned into places on the
 * disk. The first tests call functions on plain strings. Those on DiskPaths put files under the
 * engine's root, boot on them and then read, write, rename and delete by name. Names that must
 * lead nowhere go through isVisible and isWritable, which try one entry after another. A snapshot
 * of the whole root, taken after the boot and compared at the end, catches changes that no return
 * value shows.
 */
#include "filesystem/listing.h"
#include "filesystem/system.h"
#include "tests/filesystem/fixture.h"

#include <algorithm>
#include <map>
#include <thread>

TEST(GamePaths, HashAndCompareIgnoreCaseAndTheKindOfSeparator)
{
    // Ending, letter case and the three separators leave the hash alone, so a .tga and a .jpg of
    // the same stem share a slot. A smaller table keeps just the low bits: 196 is 12 * 16 + 4,
    // hence slot 4 of 16.
    for (const char* name : {"textures/wall.tga", "TEXTURES\\WALL.TGA", "textures:wall.jpg"}) {
        EXPECT_EQ(FS_NameHash(name, 1024), 196) << name;
        EXPECT_EQ(FS_NameHash(name, 16), 4) << name;
    }
    EXPECT_EQ(FS_NameHash("a", 1024), 284);
    // A byte above 127 counts as negative, and the mask brings the result back into the table:
    // 1024 - 119 = 905.
    EXPECT_EQ(FS_NameHash("\xFF", 1024), 905); // -119, and both shifts give -1

    EXPECT_FALSE(FS_PathsDiffer("A:b\\c", "a/B/C"));
    EXPECT_TRUE(FS_PathsDiffer("a/b", "a/bc"));

    // The expected order rests on lower-case comparison: '_' (95) comes before 'b' (98), though it
    // would follow 'B' (66). "\xE9" leads because it compares as a negative character, and "B" and
    // "b" compare equal and stay in the order given.
    nameList_t names = {"ab", "B", "a\\z", "a", "b", "a_", "\xE9"};
    FS_SortFileList(names);
    EXPECT_THAT(names, ElementsAre("\xE9", "a", "a\\z", "a_", "ab", "B", "b"));
}

TEST(GamePaths, NamesAreClassedInEverySpelling)
{
    // Each row holds one predicate, the names it must accept and the names it must refuse. Many
    // refused names are an accepted one with a small change, such as "com10" and "Com1", or
    // "basevk/pak0" and "basevk/pak00". Spellings with trailing dots and blanks are there because
    // Windows drops those when it opens a file.
    const struct {
        bool (*test)(std::string_view);
        std::vector<const char*> yes, no;
    } cases[] = {
        {FS_IsValidGameDir,
         {"", "frondel", "my mod", "v1.2", "console", "com10", "lpt", "nullx.1"},
         {".", "..", " ", "a.", "a/b", "a\\b", "c:", "a..b", "a\n", "con", "NUL", "aux.x", "Com1", "lpt9 .a"}},
        {FS_IsPlainPakName,
         {"mod/a", "mod/a.pk3", "mod/com.pk3"},
         {"a", "/a", "mod/", "mod/a/b", "mod/a@b", "../a", "mod\\a", "c:/a", "mod/com1.pk3", "prn/a.pk3"}},
        {FS_IsStockPak,
         {"basevk/pak0", "skelmirpack/pak8.pk3", "BaseVK\\PAK3.PK3", "/basevk//./pak0.pk3", "basevk./pak0.pk3. "},
         {"", "basevk/pak9", "basevk/pak00", "basevk/pak", "mod/pak0", "x/basevk/pak0", "basevk/pak0.tmp"}},
        {FS_IsNativeCodeName,
         {"uix86.dll", "a/b.DLL", "a.so", "a.exe", "a.dll. . ", "a.dll/."},
         {"a.pk3", "dll", "a.dll.txt"}},
        {FS_IsProtectedName, {"a.dll", "a.PK3", "vm/ui.vkm "}, {"", "a.cfg", "a.pk3.tmp"}},
    };
    for (const auto& [test, yes, no] : cases) {
        for (const char* name : yes)
            EXPECT_TRUE(test(name)) << name;
        for (const char* name : no)
            EXPECT_FALSE(test(name)) << name;
    }
}

TEST(GamePaths, AnOSPathIsWholeOrNone)
{
    const auto path = FS_MakeOSPath("root", "game", "a/b\\c:d");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->view(), SYS_PATH_SEPARATOR == '/' ? "root/game/a/b/c/d" : "root\\game\\a\\b\\c\\d");

    // "root/game/" takes 10 characters, so 245 more make 255, the longest path that is still
    // built. One more gives no path at all instead of a shortened one, which could name a
    // different file.
    EXPECT_TRUE(FS_MakeOSPath("root", "game", std::string(245, 'x')));
    EXPECT_FALSE(FS_MakeOSPath("root", "game", std::string(246, 'x')));
    EXPECT_FALSE(FS_MakeOSPath("", "game", "a"));
    EXPECT_FALSE(FS_MakeOSPath("root", "..", "a"));
}

using DiskPaths = rootsFixture_t;

TEST_F(DiskPaths, LooseFilesAreFoundAndReplacedInAnyLetterCase)
{
    put("home/BaseVK/Video/Logo.RoQ", "logo");
    put("home/BaseVK/Extra.PK3", packWriter_t().add("packed.txt", "packed"));
    boot();
    EXPECT_EQ(readText("video/logo.roq"), "logo");
    EXPECT_EQ(readText("packed.txt"), "packed");
    EXPECT_TRUE(FS_HomePathExists("basevk/extra.pk3"));
    // A directory must not read as a file, though the name is found on the disk.
    EXPECT_EQ(readText("video"), MISSING);

    // The write has to find the existing spelling and replace that file. On a disk that minds
    // letter case, a second file in the new spelling would leave the old text in place.
    FS_WriteFile("VIDEO/LOGO.ROQ", "new", 3);
    EXPECT_EQ(textOf("home/BaseVK/Video/Logo.RoQ"), "new");

    // A file that appears after a miss is seen, both at once and when the directory has long been quiet.
    for (const int quietMsec : {0, 50}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(quietMsec));
        // Each round has a name of its own, so that its first read is a true miss and not a
        // leftover of the round before.
        const std::string number = std::to_string(quietMsec);
        EXPECT_EQ(readText("video/late" + number), MISSING);
        put("home/BaseVK/Video/LATE" + number, "late");
        EXPECT_EQ(readText("video/late" + number), "late");
    }
}

// Every file and directory below a directory, with its contents.
static std::map<std::string, bytes_t> snapshot(const std::filesystem::path& top)
{
    // Directories get empty contents but still have a key, so a directory that was merely created
    // makes two snapshots differ. The map sorts by path, which keeps the comparison free of the
    // order in which the disk lists its entries.
    std::map<std::string, bytes_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
        files[entry.path().string()] = entry.is_regular_file() ? loadFile(entry.path()) : bytes_t{};
    return files;
}

// Whether any entry that takes a name reveals that it leads somewhere.
static bool isVisible(const char* name)
{
    ownedHandle_t file;
    char list[256];
    // The entries report a find differently: some return true or a nonzero number, others a length
    // where 0 is a valid empty file and -1 a miss. This is why some are compared with >= 0 and
    // others with > 0.
    return FS_FOpenFileRead(name, nullptr, false) || FS_FOpenFileRead(name, file.out(), true) >= 0 ||
           FSH_FOpenFile(name, file.out(), FS_READ) >= 0 || FS_SV_FOpenFileRead(name, file.out()) > 0 ||
           FS_OpenPakForDownload(name, file.out()) >= 0 || FS_ReadFile(name, nullptr) >= 0 ||
           FS_FileInPack(name, nullptr) > 0 || FS_HomeFileExists(name) || FS_HomePathExists(name) ||
           FS_HomePakChecksum(name) || !FS_CollectFiles(name, "").empty() ||
           !FS_CollectFiles(name, "", "*secret.pk3").empty() || FS_FileListToBuffer(name, "/", list) > 0;
}

static bool isWritable(const char* name)
{
    ownedHandle_t file;
    // This call's result is not looked at; only the caller's snapshots can show that it wrote
    // something.
    FS_WriteFile(name, "x", 1);
    // The rename uses mine.txt as its source, so a test must have put that file there. Otherwise
    // the refusal would prove nothing about the target name.
    return FS_FOpenFileWrite(name) || FS_FOpenFileAppend(name) || FSH_FOpenFile(name, file.out(), FS_WRITE) == 0 ||
           FS_SV_FOpenFileWrite(name) || FS_SV_Rename("basevk/mine.txt", name);
}

TEST_F(DiskPaths, HostileNamesReachNothing)
{
    put("secret.pk3", packWriter_t().add("a", "a"));
    put("secret.cfg", "secret");
    put("home/basevk/mine.txt", "mine");
    // The pack itself holds two of the refused names, so they must stay hidden even where a lookup
    // by exact name would find them.
    put("base/basevk/pak0.pk3", packWriter_t().add("../secret.cfg", "packed").add("a::b", "packed"));
    boot();

    // Cut to the length of an operating-system path, this would name mine.txt.
    std::string overlong = "mine.txt";
    // Repeated slashes still name the same file, so padding at the front reaches the wanted length
    // without changing where the name would lead.
    while (onDisk("home/basevk").string().size() + 1 + overlong.size() < MAX_OSPATH - 1)
        overlong.insert(0, "/");
    overlong += ".and.something.more";

    // Taken after the boot, so that files written while starting up do not count as changes. It
    // covers the root itself, where the two secret files lie outside the game directories.
    const auto before = snapshot(engine.root());
    for (const std::string& name : {overlong, std::string(5000, 'x')}) {
        EXPECT_FALSE(isVisible(name.c_str())) << name;
        EXPECT_FALSE(isWritable(name.c_str())) << name;
    }
    for (const char* name : {"..", "../..", "../secret.cfg", "../../secret.cfg", "..\\..\\secret.cfg", "/../secret.cfg",
                             "..:secret.cfg", "basevk/../../secret.pk3", "../new/new.cfg", "a::b", "mine.txt::$DATA"}) {
        EXPECT_FALSE(isVisible(name)) << name;
        EXPECT_FALSE(isWritable(name)) << name;
        // Here the name is the source of the rename, while isWritable tries it as the target.
        EXPECT_FALSE(FS_SV_Rename(name, "basevk/stolen.txt")) << name;
        EXPECT_FALSE(FS_DeleteGameFile(name)) << name;
    }
    for (const char* name : {"uix86.dll", "basevk/UIX86.DLL", "uix86.dll. ", "basevk/ui.so", "brakk.exe"})
        EXPECT_FALSE(isWritable(name)) << name;
    // Both calls return a handle, 0 for none, so the sum is 0 when both refuse. isWritable would
    // not do here, because it also tries FS_WriteFile and renaming, about which nothing is claimed
    // for these names.
    for (const char* name : {"zz.pk3", "vm/ui.vkm"})
        EXPECT_EQ(FS_FOpenFileWrite(name) + FS_FOpenFileAppend(name), 0) << name;

    // An absolute path is taken from inside the root.
    EXPECT_FALSE(isVisible(onDisk("secret.cfg").string().c_str()));
    EXPECT_FALSE(FS_DeleteGameFile(onDisk("secret.cfg").string().c_str()));
    EXPECT_FALSE(isVisible("nul"));

    EXPECT_EQ(snapshot(engine.root()), before);
    EXPECT_EQ(FS_OpenHandleCount(), 0);
}

// Windows opens a device, not a file, for these names in any directory of a path, whatever their ending and letter
// case. Where they can be files they lie on the disk and are refused all the same; where they are devices only the
// refusal can be seen.
TEST_F(DiskPaths, DeviceNamesAreNeitherReadNorWritten)
{
    // The list varies what may surround a device name: an ending or several, a blank before the
    // dot, a directory before or after it, and each kind of separator. "\xB9" is the superscript
    // one of Latin-1, which Windows takes for a digit in these names.
    const char* devices[] = {"con",          "PRN",        "Aux.cfg",   "nul.tga",       "com0",        "COM9.dm_68",
                             "lpt0.txt",     "Lpt9.a.b",   "cOn .cfg",  "nul.",          "com\xB9.cfg", "aux/x.cfg",
                             "a/b/lpt1.cfg", "a\\prn.cfg", "a:nul.cfg", "maps/Con/x.bsp"};
    const char* files[] = {"console.cfg", "com10.cfg", "lpt.cfg", "nullx.tga", "xcon.cfg", "con_/x.cfg"};
    // Turns every separator into '/', so that the file lies where the name leads when it is split:
    // "a:nul.cfg" goes to a/nul.cfg.
    const auto putInBase = [&](std::string name, std::string_view text) {
        std::ranges::replace_if(name, COM_IsPathSeparator, '/');
        put("base/basevk/" + name, text);
    };
    const bool devicesCanBeFiles = SYS_PATH_SEPARATOR == '/'; // not on Windows
    if (devicesCanBeFiles)
        for (const char* name : devices)
            putInBase(name, "device");
    for (const char* name : files)
        putInBase(name, "file");
    put("home/basevk/mine.txt", "mine");
    boot();
    constexpr fsMode_t modes[] = {FS_READ, FS_WRITE, FS_APPEND, FS_APPEND_SYNC};

    const auto before = snapshot(engine.root());
    for (const char* name : devices) {
        for (const fsMode_t mode : modes) {
            ownedHandle_t file;
            EXPECT_EQ(FSH_FOpenFile(name, file.out(), mode), -1) << name << " in mode " << mode;
            EXPECT_FALSE(file) << name << " in mode " << mode;
        }
        // Without a handle, opening for reading merely asks whether the file exists, and the
        // answer must be no.
        EXPECT_EQ(FSH_FOpenFile(name, nullptr, FS_READ), 0) << name;
        EXPECT_FALSE(isVisible(name)) << name;
        EXPECT_FALSE(isWritable(name)) << name;
    }
    EXPECT_EQ(snapshot(engine.root()), before);

    for (const char* name : files)
        for (const fsMode_t mode : modes) {
            ownedHandle_t file;
            // 4 is the length of "file". FS_READ has to stay first in modes, because the writing
            // modes that follow may leave an empty file in front of the one being measured.
            EXPECT_EQ(FSH_FOpenFile(name, file.out(), mode), mode == FS_READ ? 4 : 0) << name << " in mode " << mode;
        }
}
