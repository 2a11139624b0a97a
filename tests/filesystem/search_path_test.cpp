/*
 * Checks which directories and packs are mounted, in which order they are searched, and when a
 * restart happens or fails. Most tests lay out files, boot, then change a cvar or the disk and
 * restart, because the search path is rebuilt only then. What was mounted is judged by the text
 * that a read returns or by the output of the path command.
 */
#include "core/command.h"
#include "tests/filesystem/fixture.h"

using SearchPath = rootsFixture_t;

TEST_F(SearchPath, EachPlaceWinsInItsTurn)
{
    std::vector<std::string> places;
    // The nesting is the order of precedence: game directory first, then root, then pack before
    // loose file. That makes 3 * 3 * 4 = 36 places, and even the cd copy of frondel beats the home
    // copy of middle. "ZZ" ranks above "pak1" because letter case is ignored.
    for (const std::string game : {"frondel", "middle", "basevk"})
        for (const std::string root : {"home", "base", "cd"})
            for (const char* file : {"ZZ.pk3", "pak1.pk3", "pak0.pk3", "who.txt"})
                places.push_back(root + '/' + game + '/' + file);
    for (const std::string& place : places) {
        if (place.ends_with(".pk3"))
            put(place, packWriter_t().add("who.txt", place));
        else
            put(place, place);
    }
    boot("+set fs_game frondel +set fs_basegame middle");
    EXPECT_STREQ(FS_GameDirName(), "frondel");

    // Each file holds its own path. Once the winner has been read it is removed, and after a
    // restart the next place in the list has to win.
    for (const std::string& place : places) {
        ASSERT_EQ(readText("who.txt"), place);
        FS_TearDown(); // Windows cannot remove an open pack
        std::filesystem::remove(onDisk(place));
        FS_RestartForGame(0);
    }
    EXPECT_EQ(readText("who.txt"), MISSING);
}

TEST_F(SearchPath, MountsEachDirectoryOnceAndSkipsWhatIsNoArchive)
{
    engine.putFile("good.pk3", packWriter_t().add("a", "1").add("b", "2").build());
    engine.putFile("junk.pk3", "this is not an archive, whatever its name says");
    // BASEVK is the base game in another letter case, so it must not be mounted a second time.
    // junk.pk3 is counted among the packs read but adds no files, and it does not appear in the
    // path.
    const std::string startUp = printedBy([&] { engine.boot("+set dedicated 1 +set fs_game BASEVK"); });
    EXPECT_THAT(startUp, HasSubstr("2 pk3 files read \n2 files in pk3 files\n"));
    EXPECT_STREQ(FS_GameDirName(), "basevk");

    engine.run("");
    // Held open until the path command has run, which lists it as handle 1.
    const ownedHandle_t file = openForReading("a", false);
    const std::string root = Cvar_TextOf("fs_basepath");
    EXPECT_EQ(engine.run("path"), "Current search path:\n" + std::string(FS_MakeOSPath(root, "", "good.pk3")->view()) +
                                      " (2 files)\n" + root + "/basevk\n\nhandle 1: a\n");
}

TEST_F(SearchPath, RestartsOnlyForANewGameOrFeedAndRunsTheNewGamesConfiguration)
{
    put("base/mod/vkconfig.cfg", "echo configuring the modification\n");
    boot();
    EXPECT_FALSE(FS_RestartIfGameChanged(0));
    EXPECT_TRUE(FS_RestartIfGameChanged(7));
    // The configuration is queued as a command and runs with the buffer. A new feed alone must not
    // queue it; a new game must.
    EXPECT_THAT(printedBy(Cbuf_Run), Not(HasSubstr("vkconfig.cfg")));

    Cvar_SetForced("fs_game", "mod");
    EXPECT_TRUE(FS_RestartIfGameChanged(7));
    EXPECT_THAT(printedBy(Cbuf_Run), HasSubstr("configuring the modification"));
    EXPECT_FALSE(FS_RestartIfGameChanged(7));
}

TEST_F(SearchPath, AGameDirectoryThatIsAPathIsNotMounted)
{
    // Both files would become readable if one of these values were taken as a directory, so a miss
    // below proves that nothing was mounted from there.
    put("outside/secret.cfg", "secret");
    put("base/mod/inner/secret.cfg", "secret");
    boot();
    for (const char* cvar : {"fs_game", "fs_basegame"}) {
        for (const char* game : {"../outside", "mod/inner", "mod:inner", "."}) {
            Cvar_SetForced(cvar, game);
            FS_RestartForGame(0);
            // A refused value is cleared from the cvar, so the second cvar is tried with the first
            // one already empty.
            EXPECT_STREQ(Cvar_TextOf(cvar), "") << game;
            EXPECT_STREQ(FS_GameDirName(), "basevk") << game;
            EXPECT_EQ(readText("secret.cfg"), MISSING) << game;
        }
    }
}

TEST_F(SearchPath, WithoutADefaultConfigurationTheLastSoundPathReturns)
{
    const auto other = packWriter_t().add("other.txt", "other");
    put("base/basevk/other.pk3", other);
    // An empty default.cfg counts as none, so this game directory cannot be started.
    put("base/broken/default.cfg", "");
    boot();

    // With packs reordered for a pure server, so that clearing its list asks for a restart of its own.
    FS_SetServerPaks(listOf({other.checksum()}).c_str(), "other");
    FS_RestartForGame(1);
    Cvar_SetForced("fs_game", "broken");
    EXPECT_EQ(dropText([] { FS_RestartForGame(2); }), "Invalid game folder\n");
    EXPECT_STREQ(Cvar_TextOf("fs_game"), "");
    // No output means no restart: the return to basevk has already put the packs back into their
    // usual order.
    EXPECT_EQ(printedBy([] { FS_SetServerPaks("", ""); }), "");

    // Now the path to fall back on has no default.cfg either, which makes the failure fatal.
    std::filesystem::remove(onDisk("base/basevk/default.cfg"));
    EXPECT_THAT(fatalText([] { FS_RestartForGame(3); }), HasSubstr("Couldn't load default.cfg"));
}

TEST_F(SearchPath, NothingWorksOnceItIsTornDown)
{
    boot();
    FS_TearDown();
    EXPECT_THAT(fatalText([] { readText("default.cfg"); }), HasSubstr("Filesystem call made without initialization"));
}

TEST_F(SearchPath, CopiesWhatIsReadFromTheCdWhenAsked)
{
    put("cd/basevk/maps/a.txt", "from the disc");
    put("home/basevk/b.txt", "at home");
    boot("+set fs_copyfiles 1");
    EXPECT_EQ(readText("maps/a.txt") + readText("b.txt"), "from the discat home");
    EXPECT_EQ(textOf("base/basevk/maps/a.txt"), "from the disc");
    // Only what comes from the cd is copied to the base directory; a file found at home stays
    // there.
    EXPECT_FALSE(exists("base/basevk/b.txt"));
}

TEST_F(SearchPath, ALookupAllocatesNothing)
{
    put("base/basevk/pak0.pk3", packWriter_t().add("textures/a.tga", "a"));
    boot();
    // One hit in another spelling and one miss. The ending is not part of the hash, so a.jpg falls
    // into the slot of a.tga and the names themselves have to be compared.
    EXPECT_EQ(allocationsBy([] {
                  EXPECT_EQ(FS_FileInPack("Textures\\A.tga", nullptr), 1);
                  EXPECT_EQ(FS_FileInPack("textures/a.jpg", nullptr), -1);
              }),
              0);
}
