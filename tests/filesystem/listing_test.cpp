/*
 * Checks the names that listings give when packs and loose files are merged, and the order and
 * limits of those listings. Packs are filled with empty entries, as only names matter, and the
 * engine boots after the files are laid out. The same names are then asked for through the list,
 * the buffer, the console commands and the completion callbacks. The scan of a single directory
 * beneath the listings is tested alone, without an engine.
 */
#include "core/completion.h"
#include "core/host.h"
#include "filesystem/system.h"
#include "tests/filesystem/fixture.h"

using namespace std::string_literals;

using Listing = rootsFixture_t;

static packWriter_t packOf(std::initializer_list<const char*> names)
{
    packWriter_t pack;
    for (const char* name : names)
        pack.add(name, "");
    return pack;
}

TEST_F(Listing, MergesPacksAndDirectories)
{
    put("base/basevk/a.pk3", packOf({"maps/W1.bsp", "maps/sub/w2.bsp", "maps/a/b/deep.bsp", "maps2/other.bsp",
                                     "maps/w1.aas", "top.bsp", "maps"}));
    for (const char* name : {"W1.BSP", "loose.bsp", "sub/hidden.bsp"})
        put("base/basevk/maps/"s + name, "");
    boot();

    // Names from the pack come in lower case and reach one directory further down, so sub/w2.bsp
    // is listed but a/b/deep.bsp is not. Loose files come only from the directory itself, and
    // W1.BSP is already known from the pack.
    EXPECT_THAT(FS_CollectFiles("MAPS", ".bsp"), ElementsAre("w1.bsp", "sub/w2.bsp", "loose.bsp"));
    EXPECT_EQ(FS_CollectFiles("maps/", ".bsp"), FS_CollectFiles("maps", ".bsp")) << "no deeper";
    EXPECT_THAT(FS_CollectFiles("maps\\sub/", nullptr), ElementsAre("w2.bsp", "hidden.bsp"));
    // The extension is compared as a plain ending and needs no dot.
    EXPECT_THAT(FS_CollectFiles("", "p.bsp"), ElementsAre("top.bsp"));
    EXPECT_EQ(engine.run("dir maps .aas"), "Directory of maps .aas\n---------------\nw1.aas\n");
    // Unlike a listing by extension, a filter looks through all depths, and the command sorts what
    // it finds.
    EXPECT_EQ(engine.run("fdir *sub*.bsp"), "---------------\nmaps/sub/hidden.bsp\nmaps/sub/w2.bsp\n2 files listed\n");

    nameList_t maps;
    FS_ForEachMapName([&](const char* name) { maps.push_back(name); });
    EXPECT_THAT(maps, ElementsAre("loose", "sub/w2", "w1"));

    int count;
    const char** list = FS_ListDirFiles("maps", ".bsp", &count);
    EXPECT_EQ(nameList_t(list, list + count), FS_CollectFiles("maps", ".bsp"));
    // The array ends with a null pointer that is not counted; without any match there is no array
    // at all.
    EXPECT_EQ(list[count], nullptr);
    FS_ReleaseFileList(list);
    EXPECT_EQ(FS_ListDirFiles("none", "", &count), nullptr);
}

TEST_F(Listing, StopsAtTheLimitOfAListOrABuffer)
{
    packWriter_t pack;
    for (int i = 1000; i < 6000; ++i)
        pack.add("many/" + std::to_string(i), "", {ZIP_STORED});
    put("base/basevk/a.pk3", pack);
    boot();
    EXPECT_EQ(FS_CollectFiles("many", "").size(), 4095u);

    // A name takes 5 bytes, and two more must stay spare: two names need 10 + 2 = 12 bytes, so 11
    // hold only one. Bytes left over are cleared.
    const std::pair<size_t, std::string> cases[] = {
        {0, ""}, {5, "\0\0\0\0\0"s}, {11, "1000\0\0\0\0\0\0\0"s}, {12, "1000\0"s + "1001\0\0\0"s}};
    for (const auto& [capacity, expected] : cases) {
        std::string buffer(capacity, '?');
        EXPECT_EQ(FS_FileListToBuffer("many", "", buffer), capacity / 6) << capacity;
        EXPECT_EQ(buffer, expected);
    }
}

TEST_F(Listing, ModificationsAreDirectoriesWithAPack)
{
    for (const char* name : {"home/both/a.pk3", "base/both/a.pk3", "base/blank/a.PK3", "base/blank/description.txt",
                             "cd/wordy/a.pk3", "base/bare/a.txt", "base/.hidden/a.pk3", "base/basevk/a.pk3"})
        put(name, "");
    put("cd/wordy/description.txt", std::string(60, 'w'));
    boot();

    // Each modification gives its name and then its description, for which the name stands in when
    // the text is missing or empty. A long description is cut to 48 characters, and "both" appears
    // once though two roots have it.
    const std::string expected = "both\0both\0blank\0blank\0wordy\0"s + std::string(48, 'w') + "\0\0\0\0"s;
    std::string buffer(expected.size(), '?');
    EXPECT_EQ(FS_FileListToBuffer("$ModList", "", buffer), 3);
    EXPECT_EQ(buffer, expected);
    // With one byte less the last pair no longer fits, and it is left out whole.
    EXPECT_EQ(FS_ModListToBuffer(std::span(buffer).subspan(1)), 2);
    EXPECT_EQ(FS_OpenHandleCount(), 0);
}

TEST_F(Listing, DemoNamesFollowTheDirectoryBeingTyped)
{
    put("base/basevk/a.pk3", packOf({"demos/", "demos/cup/", "demos/cup/final.dm_66"}));
    for (const char* name : {"b.dm_68", "a.dm_67", "old.dm_65", ".hidden.dm_68", "cup/semi.dm_68", "cup/old/x.dm_68"})
        put("home/basevk/demos/"s + name, "");
    boot();
    // The callback takes its directory from the line last completed, so the completion must run
    // before the names are asked for.
    const auto namesAfterTyping = [](const char* line) {
        editField_t field{};
        VK_strncpyz(field.buffer, line);
        field.cursor = static_cast<int>(std::strlen(line));
        Com_CompleteConsoleLine(field);
        nameList_t names;
        FS_ForEachDemoName([&](const char* name) { names.push_back(name); });
        return names;
    };
    // The x is not used to filter; only the directory before it counts. Demos of dm_65 are left
    // out, and the packed cup/final.dm_66 shows here because pack listings reach one level down.
    EXPECT_THAT(namesAfterTyping("demo x"), ElementsAre("a.dm_67", "b.dm_68", "cup/", "cup/final.dm_66"));
    EXPECT_THAT(namesAfterTyping("demo cup/x"), ElementsAre("cup/final.dm_66", "cup/old/", "cup/semi.dm_68"));
}

TEST(DirectoryScan, GivesTheSameOrderOnEverySystem)
{
    const scratchDirectory_t top;
    for (const char* name : {"x.pk3", "z.PK3", "y.pk3", "y.pk3.pk3", "y.pk3x", "x.cfg", "sub/y.cfg", "folder.pk3/a"})
        top.putFile(name, "");
    const std::string path = top.path().string();

    // The order is descending by character, but a name that another one begins with stays ahead of
    // it: y.pk3 before y.pk3.pk3, and "." before "..".
    EXPECT_THAT(Sys_ScanDirectory(path.c_str(), ".pk3", nullptr, false),
                ElementsAre("z.PK3", "y.pk3", "y.pk3.pk3", "x.pk3"));
    EXPECT_THAT(Sys_ScanDirectory(path.c_str(), "/", nullptr, false), ElementsAre("sub", "folder.pk3", ".", ".."));
    EXPECT_THAT(Sys_ScanDirectory(path.c_str(), ".pk3", nullptr, true), ElementsAre("folder.pk3"));
    // A filter makes the scan descend into directories, and 's' sorts ahead of '\' in the
    // descending order.
    EXPECT_THAT(Sys_ScanDirectory(path.c_str(), nullptr, "*.cfg", false), ElementsAre("sub\\y.cfg", "\\x.cfg"));
    EXPECT_THAT(Sys_ScanDirectory("", nullptr, nullptr, true), IsEmpty());
}

// The platform's filtered walk names a file at the top of a directory with a leading separator, and those below with
// '\'; the listing names them as a pack does, and so once when a pack holds them too.
TEST_F(Listing, AFilterListsALooseFileThatIsAlsoPackedOnce)
{
    // Maps\Both.bsp differs from the loose maps/both.bsp in case and separator, yet both must
    // count as one file. The name listed keeps the separator of the pack.
    put("base/basevk/a.pk3", packOf({"top.cfg", "maps/sub/w1.bsp", "Maps\\Both.bsp"}));
    for (const char* name : {"top.cfg", "alone.cfg", "maps/sub/w1.bsp", "maps/both.bsp", "maps/w2.bsp"})
        put("base/basevk/"s + name, "");
    boot();

    EXPECT_THAT(FS_CollectFiles("", "", "*.cfg"), ElementsAre("top.cfg", "alone.cfg", "default.cfg"));
    EXPECT_THAT(FS_CollectFiles("", "", "*.bsp"), ElementsAre("maps/sub/w1.bsp", "maps\\both.bsp", "maps/w2.bsp"));
    EXPECT_EQ(engine.run("fdir *.cfg"), "---------------\nalone.cfg\ndefault.cfg\ntop.cfg\n3 files listed\n");
}
