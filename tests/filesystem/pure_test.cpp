/*
 * Checks which packs and loose files may be used while a server dictates a list of packs, and what
 * the client then reports or offers. The fixture puts three packs and a loose file into basevk,
 * with the same wall.tga in each pack under different text, so the text read tells which one won.
 * Reading files marks their packs as referenced, and the reports are built from these marks. The
 * tests therefore depend on the order of reads, restarts and resets. pureServer_t plays the other
 * side and judges a report by its own rule.
 */
#include "core/zone.h"
#include "filesystem/listing.h"
#include "tests/filesystem/fixture.h"

#include <set>
#include <sstream>

// Splits at white space, so the blank that ends a report adds no empty word: "@ 5 " gives two.
static std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream stream(text);
    return {std::istream_iterator<std::string>(stream), {}};
}

namespace {

// What a server knows of its own packs, and its rule for a client's report.
struct pureServer_t {
    int32_t feed, cgamePack, uiPack;
    std::set<int32_t> packs;

    // A report reads: cgame pack, ui pack, "@", the referenced packs, and a check number, which is
    // the feed XORed with each pack and with their count. With feed 5 and packs 8 and 3, the check
    // is 5 ^ 8 ^ 3 ^ 2 = 12, so "8 3 @ 8 3 12" is accepted.
    bool accepts(const std::string& report) const
    {
        const std::vector<std::string> words = wordsOf(report);
        if (words.size() < 4 || words[0] != std::to_string(cgamePack) || words[1] != std::to_string(uiPack) ||
            words[2] != "@")
            return false;
        std::set<int32_t> seen;
        int32_t check = feed;
        // The last word is the check number and is left out of the loop. A pack named twice must
        // be refused here, since XORing it twice would cancel it out of the check.
        for (size_t i = 3; i + 1 < words.size(); ++i) {
            const int32_t pack = std::stoi(words[i]);
            if (!packs.contains(pack) || !seen.insert(pack).second)
                return false;
            check ^= pack;
        }
        return std::stoi(words.back()) == (check ^ static_cast<int32_t>(seen.size()));
    }
};

class Pure : public rootsFixture_t {
protected:
    // The packs are declared further down, but members are initialized before the constructor's
    // body runs, so they are complete when put. Tests add their own files before they call boot.
    Pure()
    {
        put("base/basevk/pak0.pk3", code);
        put("base/basevk/pak1.pk3", art);
        put("base/basevk/zz.pk3", cheat);
        put("base/basevk/loose.tga", "loose");
    }

    packWriter_t code = packWriter_t().add("vm/cgame.vkm", "cgame").add("wall.tga", "old wall").add("a.shader", "s");
    packWriter_t art = packWriter_t().add("vm/ui.vkm", "ui").add("wall.tga", "wall").add("levelshots/a.tga", "shot");
    packWriter_t cheat = packWriter_t().add("wall.tga", "glass").add("extra.tga", "extra");
};

} // namespace

TEST_F(Pure, AWholeVisitToAPureServer)
{
    put("base/basevk/demos/mine.DM_68", "demo");
    boot();
    constexpr int32_t FEED = -77;
    pureServer_t server = {.feed = FEED, .cgamePack = code.pureChecksum(FEED), .uiPack = art.pureChecksum(FEED)};
    server.packs = {server.cgamePack, server.uiPack};
    // The search path and the zone usage are kept to show that clearing the list later brings back
    // the same state and leaves no memory behind.
    const std::string pathBefore = engine.run("path");
    const int zoneBefore = Z_Usage().mainBytes;
    EXPECT_EQ(readText("wall.tga") + readText("loose.tga"), "glassloose");

    // The list holds at once, its order from the restart on.
    FS_SetServerPaks(listOf({code.checksum(), 12345, art.checksum()}).c_str(), "pak0 unknown pak1");
    // The packs are still in their old order, zz before pak1 before pak0, but zz is no longer
    // allowed, so pak1 answers. After the restart the server's order puts pak0 first and the same
    // name gives "old wall".
    EXPECT_EQ(readText("wall.tga"), "wall");
    EXPECT_TRUE(FS_RestartIfGameChanged(FEED));
    EXPECT_STREQ(FS_LoadedPakNameList(), "pak0 pak1 zz");
    EXPECT_THAT(engine.run("path"), HasSubstr("zz.pk3 (2 files)\n    not on the pure list\n"));

    const std::pair<const char*, const char*> reads[] = {
        {"wall.tga", "old wall"}, {"extra.tga", MISSING},    {"loose.tga", MISSING},
        {"vm/ui.vkm", "ui"},      {"vm/cgame.vkm", "cgame"}, {"demos/mine.dm_68", "demo"},
    };
    for (const auto& [name, text] : reads)
        EXPECT_EQ(readText(name), text) << name;
    // wall.tga is in both listed packs but appears once. extra.tga and loose.tga are left out, as
    // neither comes from a pack on the list.
    EXPECT_THAT(FS_CollectFiles("", ".tga"), ElementsAre("wall.tga", "levelshots/a.tga"));
    // Without a handle the call just asks whether the file exists, and this question does not heed
    // the list: 1 for each, 2 together.
    EXPECT_EQ(FS_FOpenFileRead("extra.tga", nullptr, false) + FS_FOpenFileRead("loose.tga", nullptr, false), 2);

    int32_t pureChecksum = 0;
    EXPECT_EQ(FS_FileInPack("extra.tga", &pureChecksum), -1);
    EXPECT_EQ(FS_FileInPack("/vm/ui.vkm", &pureChecksum), 1);
    EXPECT_EQ(pureChecksum, server.uiPack);
    // Reading both vm files above is what gives the report its first two words.
    EXPECT_TRUE(server.accepts(FS_ReferencedPakPureSums())) << FS_ReferencedPakPureSums();

    FS_SetServerPaks("", "");
    EXPECT_EQ(engine.run("path"), pathBefore);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBefore);
    EXPECT_EQ(printedBy([] { FS_SetServerPaks("", ""); }), "") << "one restart is enough";

    // Without the list, a foreign pack or a loose file shows in the report.
    for (const char* foreign : {"extra.tga", "loose.tga"}) {
        // The restart drops the marks of the previous round; without it the first foreign file
        // would spoil the second report too.
        FS_RestartForGame(FEED);
        engine.run("touchFile vm/cgame.vkm; touchFile vm/ui.vkm");
        EXPECT_TRUE(server.accepts(FS_ReferencedPakPureSums()));
        readText(foreign);
        EXPECT_FALSE(server.accepts(FS_ReferencedPakPureSums())) << foreign;
    }
}

TEST_F(Pure, RestrictionLimitsLooseFilesButNoPack)
{
    boot("+set fs_restrict 1");
    EXPECT_EQ(readText("loose.tga"), MISSING);
    EXPECT_EQ(readText("extra.tga"), "extra");
    // default.cfg lies loose in basevk, so an empty list shows that the restriction covers listing
    // as well as reading.
    EXPECT_THAT(FS_CollectFiles("", ".cfg"), IsEmpty());
}

TEST_F(Pure, BasePacksAreReferencedOnceUsedAndAModificationsAlways)
{
    const auto mod = packWriter_t().add("mod.txt", "mod");
    put("base/mod/Maps.PK3", mod);
    boot("+set fs_game mod");
    FS_RestartForGame(5);
    // Neither a shader nor a level shot counts as use of a base pack, so just the modification's
    // pack is named after these two reads.
    readText("a.shader");
    readText("levelshots/a.tga");
    EXPECT_STREQ(FS_ReferencedPakNameList(), "mod/Maps");
    EXPECT_STREQ(FS_ReferencedPakPureSums(), "@ 5 ");

    readText("vm/ui.vkm");
    EXPECT_STREQ(FS_ReferencedPakNameList(), "mod/Maps basevk/pak1");
    EXPECT_EQ(FS_ReferencedPakSums(), listOf({mod.checksum(), art.checksum()}));

    // Takes away the general mark but leaves the one from loading vm/ui.vkm, so pak1 stands before
    // the "@" and no longer after it. Resetting with 0 then drops that one too.
    FS_ResetPakReferences(PAKREF_GENERAL);
    EXPECT_EQ(FS_ReferencedPakPureSums(), listOf({art.pureChecksum(5)}) + "@ 5 ");
    FS_ResetPakReferences(0);
    EXPECT_STREQ(FS_ReferencedPakNameList(), "mod/Maps");
}

TEST_F(Pure, ALongListEndsWithAWholeEntry)
{
    // Numbers from 100 to 199 keep all names at 99 characters. The list stops at 12 + 8100 = 8112
    // characters, and the entry that no longer fits is left out whole.
    for (int i = 100; i < 200; ++i)
        put("base/basevk/" + std::string(96, 'n') + std::to_string(i) + ".pk3", cheat);
    boot();
    // "zz pak1 pak0" and 81 names of 99 characters, each after a space.
    EXPECT_EQ(std::strlen(FS_LoadedPakNameList()), 12u + 81 * 100);
}

TEST_F(Pure, OnlyPlainMissingPacksAreAskedFor)
{
    put("home/mod/taken.pk3", "something else");
    boot();
    char list[256] = "untouched";
    EXPECT_FALSE(FS_MissingPaksForDownload(list, true));
    EXPECT_STREQ(list, "untouched");

    // Sums and names pair up by position, and two pairs survive: 7 with mod/new and -2 with
    // mod/TAKEN. The others fall out as a stock pack, a pack already present under another name,
    // an '@' in the name, a leading "..", no directory, one directory too many, and a sum without
    // a name.
    FS_SetServerReferencedPaks(listOf({1, cheat.checksum(), 3, 4, 5, 6, 7, -2, 9}).c_str(),
                               "basevk/pak5 mod/renamed mod/a@mod/uix86.dll@ ../up top mod/a/b mod/new mod/TAKEN");
    EXPECT_TRUE(FS_MissingPaksForDownload(list, true));
    // Each entry is the remote name followed by the local one. taken.pk3 exists with other
    // contents, so the local name gets the checksum in hexadecimal, where -2 is fffffffe.
    EXPECT_STREQ(list, "@mod/new.pk3@mod/new.pk3@mod/TAKEN.pk3@mod/TAKEN.fffffffe.pk3");
    EXPECT_TRUE(FS_MissingPaksForDownload(list, false));
    EXPECT_STREQ(list, "mod/new.pk3\nmod/TAKEN.pk3 (local file exists with wrong checksum)\n");
    // The full list is 24 + 37 = 61 characters and needs a 62nd for its terminator. One byte less
    // drops the second entry whole.
    EXPECT_TRUE(FS_MissingPaksForDownload(std::span(list, 61), true));
    EXPECT_STREQ(list, "@mod/new.pk3@mod/new.pk3");
    EXPECT_FALSE(FS_MissingPaksForDownload({}, true));

    EXPECT_TRUE(FS_IsMissingPak("mod/new.pk3", 7));
    // Name and checksum must belong to the same entry; -2 is that of mod/TAKEN.
    EXPECT_FALSE(FS_IsMissingPak("mod/new.pk3", -2));

    // The names of a longer list do not outlive it.
    FS_SetServerReferencedPaks("1 2 3 4 5 6 7", "");
    // The seventh sum is again 7, so a name kept from the longer list would bring mod/new back.
    EXPECT_FALSE(FS_MissingPaksForDownload(list, true));
}

TEST_F(Pure, OnlyMountedPacksThatAreNotStockAreServed)
{
    put("base/other/unmounted.pk3", cheat);
    put("home/basevk/new.tmp", art);
    boot();
    ownedHandle_t file;
    // Refused in turn: two stock packs, a file that is no pack, a pack in a directory that is not
    // mounted, and a name without its ending.
    for (const char* name :
         {"basevk/pak0.pk3", "basevk\\PAK1.pk3", "basevk/default.cfg", "other/unmounted.pk3", "basevk/zz"})
        EXPECT_EQ(FS_OpenPakForDownload(name, file.out()), -1) << name;

    const std::string whole = textOf("base/basevk/zz.pk3");
    EXPECT_EQ(FS_OpenPakForDownload("BaseVK/zz.pk3", file.out()), std::ssize(whole));
    EXPECT_EQ(readSome(file.get(), 1000), whole);
    EXPECT_EQ(FS_HomePakChecksum("basevk/new.tmp"), art.checksum());
}
