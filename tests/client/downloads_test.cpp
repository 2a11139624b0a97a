// What a server may put on the client's disk and in its cvars, and what it may not.
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "tests/client/fixture.h"
#include "tests/server/game_data.h"

namespace {

// Joins a scripted server whose announcements and files each test chooses, then looks at the disk,
// the cvars and the error that ended the attempt. The usual order is start, then serverWith or
// serverWithPacks, then tryToJoin; a server's strings and files are changed before joining.
class RemoteServer : public clientTest_t {
protected:
    using disk_t = std::map<std::string, bytes_t>;

    // But for the configuration file, which the client keeps up to date by itself.
    disk_t disk() const
    {
        disk_t files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(engine.root())) {
            // Keys are paths relative to the engine's root and values are whole contents, so
            // comparing two of these maps reveals a changed file as well as a new or leftover one.
            // Directories are not listed.
            if (entry.is_regular_file() && entry.path().filename() != "vkconfig.cfg")
                files[entry.path().lexically_relative(engine.root()).generic_string()] = loadFile(entry.path());
        }
        return files;
    }

    scriptedServer_t& serverWith(const std::string& systemInfo)
    {
        scriptedServer_t& server = client->addScriptedServer();
        // The text is appended to what the rig has already put there. A test that needs full
        // control over the string assigns it instead.
        server.configStrings[CONFIGSTRING_SYSTEMINFO] += systemInfo;
        return server;
    }

    // It serves each pack under the name that it announces.
    scriptedServer_t& serverWithPacks(const std::map<std::string, packWriter_t>& packs)
    {
        // Both lists are filled in the same pass, so the first sum belongs to the first name and
        // so on. Every entry ends with a space.
        std::string sums, names;
        for (const auto& [name, pack] : packs) {
            sums += std::to_string(pack.checksum()) + " ";
            names += name + " ";
        }
        scriptedServer_t& server = serverWith("\\sv_referencedPaks\\" + sums + "\\sv_referencedPakNames\\" + names);
        // Tests may replace an entry afterwards to serve other bytes than the announced checksum
        // stands for.
        for (const auto& [name, pack] : packs)
            server.files[name + ".pk3"] = pack.build();
        return server;
    }

    // The error that ends the attempt, or "" when it reaches the game.
    std::string tryToJoin()
    {
        // Cleared first, or the error of an earlier attempt in the same test would be returned for
        // this one.
        Cvar_SetForced("com_errorMessage", "");
        printed = client->run(std::string("connect ") + scriptedServer_t::ADDRESS);
        // Either outcome ends the wait, and the limit of 2000 keeps an attempt that reaches
        // neither from running on.
        printed += client->framesUntil([] { return cls.state == CONN_ACTIVE || cls.state == CONN_DISCONNECTED; }, 2000);
        return Cvar_TextOf("com_errorMessage");
    }

    const packWriter_t arena = packWriter_t().add("maps/arena.bsp", writeMap(probeMap()));
    // Stored without compression, the pack stays larger than 2500 bytes. Repeated letters would
    // otherwise shrink to almost nothing, and some tests need to catch the transfer part way.
    const packWriter_t sounds = packWriter_t().add("sound/a.wav", std::string(2500, 'a'), {ZIP_STORED});
};

} // namespace

TEST_F(RemoteServer, MissingPacksAreFetchedOverABadNetworkAndThenPlayed)
{
    // Takes the name sounds.pk3 with other contents, so the fetched pack has to be stored under a
    // different name.
    engine.putFile("sounds.pk3", packWriter_t().add("other.txt", "another pack of this name").build());
    start("+set cl_allowDownload 1");
    disk_t expected = disk();
    scriptedServer_t& server = serverWithPacks({{"basevk/arena", arena}, {"basevk/sounds", sounds}});
    server.configStrings[CONFIGSTRING_SERVERINFO] = "\\mapname\\arena";
    // One chance in ten for each kind of trouble, so blocks have to be asked for again and
    // repeated ones ignored.
    scriptedNetwork.loss = scriptedNetwork.duplication = scriptedNetwork.reordering = 0.1f;

    ASSERT_EQ(tryToJoin(), "");
    // A single donedl covers both packs, even though the network may lose or double packets.
    EXPECT_EQ(std::ranges::count(server.clientCommands, "donedl"), 1);
    EXPECT_EQ(dropText([] { probeCGame.call(CGSYS_ClipLoadMap, {"maps/arena.bsp"}); }), "");
    expected["basevk/arena.pk3"] = arena.build();
    // The checksum goes into the name as eight hexadecimal digits because the plain name is taken.
    // The arena pack has no such conflict and keeps its own.
    expected[Com_Fmt("basevk/sounds.%08x.pk3", static_cast<unsigned>(sounds.checksum()))] = sounds.build();
    // Comparing the whole disk also proves that no temporary file remains and that the older
    // sounds.pk3 is untouched.
    EXPECT_EQ(disk(), expected);
    EXPECT_STREQ(Cvar_TextOf("cl_downloadName"), "");
    // The name is cleared but the count stays at the size of the pack fetched last.
    EXPECT_EQ(Cvar_IntOf("cl_downloadCount"), std::ssize(sounds.build()));
}

TEST_F(RemoteServer, WithoutPermissionToFetchTheClientWarnsAndGoesOn)
{
    start();
    scriptedServer_t& server = serverWithPacks({{"basevk/sounds", sounds}});
    EXPECT_EQ(tryToJoin(), "");
    EXPECT_THAT(printed, HasSubstr("missing some files referenced by the server:\nbasevk/sounds.pk3\nYou might not"));

    // A block that nobody asked for is read past.
    server.send([](msg_t& msg) { scriptedServer_t::writeBlock(msg, 0, bytes_t(20, svc_gamestate), 20); });
    EXPECT_EQ(dropReason(), "");
    EXPECT_EQ(printed, "Server sending download, but no download was requested\n");
    EXPECT_EQ(server.clientCommands.back(), "stopdl");
}

TEST_F(RemoteServer, ABadDownloadLeavesNothingBehind)
{
    start("+set cl_allowDownload 1");
    const disk_t before = disk();
    const auto size = static_cast<int32_t>(sounds.build().size());
    // Where no size is given, the server announces the true one. The two wrong sizes miss by a
    // single byte in either direction, while the pack itself is the right one.
    const struct {
        bytes_t served;
        std::optional<int32_t> announcedSize;
        const char* error;
    } cases[] = {
        {arena.build(), {}, "it is not the pack that was announced"},
        {toBytes("no pack at all"), {}, "it is not the pack that was announced"},
        {sounds.build(), size + 1, "it is shorter than announced"},
        {sounds.build(), size - 1, "it is longer than announced"},
    };
    for (const auto& [served, announcedSize, error] : cases) {
        scriptedServer_t& server = serverWithPacks({{"basevk/sounds", sounds}});
        // Replaced after the checksum was announced, so the client can find the mismatch only by
        // examining what it received.
        server.files["basevk/sounds.pk3"] = served;
        server.announcedSize = announcedSize;
        EXPECT_EQ(tryToJoin(), std::string("The download of basevk/sounds.pk3 failed: ") + error);
        EXPECT_EQ(disk(), before) << error;
    }

    // The server gives up half-way.
    scriptedServer_t& server = serverWithPacks({{"basevk/sounds", sounds}});
    client->joinScriptedServer(CONN_CONNECTED);
    // Once bytes have been counted, a transfer is under way and there is something to clean up.
    client->framesUntil([] { return conn.dlBytes > 0; });
    // A block numbered 0 with a size of -1 carries a reason in place of data, and that reason
    // becomes the text of the error.
    server.send([](msg_t& msg) {
        MSG_WriteU8(msg, svc_download);
        MSG_WriteInt16(msg, 0);
        MSG_WriteInt32(msg, -1);
        MSG_WriteString(msg, "changed my mind");
    });
    EXPECT_EQ(dropReason(), "changed my mind");
    EXPECT_EQ(disk(), before);
    EXPECT_EQ(FS_OpenHandleCount(), 0);
}

TEST_F(RemoteServer, BlockNumbersComeRoundAgain)
{
    start("+set cl_allowDownload 1");
    scriptedServer_t& server = serverWithPacks({{"basevk/sounds", sounds}});
    client->joinScriptedServer(CONN_CONNECTED);
    client->framesUntil([] { return conn.dlBytes > 0; });
    // The server must not answer by itself, or its own blocks would mix with those sent below.
    server.sendsByItself = false;

    // A block number takes 16 bits in a message. As a signed number 32768 arrives as -32768, and
    // 65536 arrives as 0, yet the client has to match both to its full count.
    for (const int block : {32768, 65536}) {
        // Set directly, which spares the test from transferring thousands of blocks first.
        conn.dlExpectedBlock = block;
        server.send([&](msg_t& msg) { scriptedServer_t::writeBlock(msg, block, bytes_t(5, 1)); });
        client->frames(3);
        EXPECT_EQ(server.clientCommands.back(), "nextdl " + std::to_string(block));
    }
}

TEST_F(RemoteServer, APackThatCannotBeStoredOrMountedIsNotFetchedForEver)
{
    // An ordinary file holds the name, so the directory for the pack cannot be created.
    saveFile(engine.root() / "blocked", toBytes("a file where the directory would be"));
    start("+set cl_allowDownload 1");
    serverWithPacks({{"blocked/sounds", sounds}});
    // Failing to store the pack does not end the attempt: the client goes on without it.
    EXPECT_EQ(tryToJoin(), "");
    EXPECT_THAT(printed, HasSubstr("Could not create blocked/sounds.pk3.tmp\n"));

    // This pack can be written, but not to a directory that the game mounts, so it still counts as
    // missing afterwards. Finding the file there already ends the attempt instead of fetching it
    // again.
    serverWithPacks({{"elsewhere/sounds", sounds}});
    EXPECT_THAT(tryToJoin(), HasSubstr("exists already"));
}

TEST_F(RemoteServer, HostilePackNamesWriteNothing)
{
    start("+set cl_allowDownload 1");
    const disk_t before = disk();
    // These names climb out of the directory, hold a separator or a drive, lack a directory, nest
    // one too deep, or match a standard pack. The last is 7 + 245 = 252 characters long, or 256
    // with its extension.
    const std::string names[] = {
        "../escape",
        "basevk/../../escape",
        "basevk/autoexec.cfg@x",
        "x@basevk/cgamex86.dll@y",
        "/tmp/escape",
        "c:escape/pack",
        "root",
        "basevk/sub/pack",
        "basevk/pak1",
        "basevk/" + std::string(245, 'a'),
    };
    for (const std::string& name : names) {
        serverWithPacks({{name, sounds}});
        tryToJoin();
        // The refusal must come before the request, so no download command may reach the server.
        // Whether the client then joins or gives up is left open.
        EXPECT_THAT(client->server->clientCommands, Not(Contains(StartsWith("download")))) << name;
        EXPECT_EQ(disk(), before) << name;
    }
}

TEST_F(RemoteServer, TheGameDirectoryMustBeOnePlainName)
{
    start();
    for (const std::string game : {"..", "../up", "a/b", "c:", "/tmp"}) {
        // The key is in capitals to show that its case makes no difference to the check.
        serverWith("\\FS_GAME\\" + game);
        EXPECT_EQ(tryToJoin(), "The server's fs_game is not a plain directory name") << game;
        EXPECT_STREQ(FS_GameDirName(), "basevk");
    }
    serverWith("\\fs_game\\mod");
    EXPECT_EQ(tryToJoin(), "");
    EXPECT_STREQ(FS_GameDirName(), "mod");
    // A server that names no directory brings the client back to the default one instead of
    // leaving it in the last server's.
    serverWith("");
    EXPECT_EQ(tryToJoin(), "");
    EXPECT_STREQ(FS_GameDirName(), "basevk");
}

TEST_F(RemoteServer, APureListThatHidesTheMenusOnlyEndsTheConnection)
{
    start();
    // None of the client's packs has the listed checksum, so the menu module cannot be loaded
    // while the list applies.
    serverWith("\\sv_pure\\1\\sv_paks\\123\\sv_pakNames\\other");
    EXPECT_EQ(tryToJoin(), "VM_Create on UI failed");
    client->frames(2);
    // The menu is up again, which takes the module that was hidden a moment before.
    EXPECT_EQ(probeUI.memory().menu, MENU_MAIN);
}

TEST_F(RemoteServer, ItsModulesConsoleTextCannotChooseLibraries)
{
    engine.putFile("autoexec.cfg", "set com_blindlyLoadDLLs 1"); // as a module could have left it
    start();
    client->joinScriptedServer();
    probeCGame.call(CGSYS_CommandText, {"set com_blindlyLoadDLLs 2; set fs_homepath hostile\n"
                                        "setenv BRAKK_TEST_DRIVER basevk/x; setenv BRAKK_TEST_DRIVER basevk\\x\n"});
    EXPECT_THAT(client->frames(), HasSubstr("holds no path"));
    // Zero rules out both the 1 from autoexec.cfg and the 2 from the module.
    EXPECT_STREQ(Cvar_TextOf("com_blindlyLoadDLLs"), "0");
    EXPECT_STRNE(Cvar_TextOf("fs_homepath"), "hostile");
    EXPECT_EQ(std::getenv("BRAKK_TEST_DRIVER"), nullptr);
}

TEST_F(RemoteServer, ItSetsOnlyTheCvarsThatAreItsOwn)
{
    // A cvar made by the player on the command line is closed to the server just as the engine's
    // own are.
    start("+set mine kept +set timedemo 1");
    const char* const closed[] = {"fs_homepath",  "com_blindlyLoadDLLs", "nextdemo",           "nextmap",
                                  "activeAction", "rconPassword",        "rconAddress",        "r_glDriver",
                                  "cl_master",    "dl_source",           "cm_playerCurveClip", "mine"};
    std::string info = "\\timescale\\2\\g_gravity\\800\\a;b\\1\\cg_saved\\hostile\\ui_saved\\hostile";
    for (const char* name : closed)
        info += std::string("\\") + name + "\\hostile";
    scriptedServer_t& server = serverWith("");
    // Assigned rather than appended, so that the server sends exactly these pairs.
    server.configStrings[CONFIGSTRING_SYSTEMINFO] = "\\sv_serverid\\77\\sv_cheats\\0" + info;

    ASSERT_EQ(tryToJoin(), "");
    for (const char* name : closed)
        EXPECT_STRNE(Cvar_TextOf(name), "hostile") << name;
    // The pair named a;b is dropped, not stored under a substitute name.
    EXPECT_EQ(Cvar_Find("BADNAME"), nullptr);
    EXPECT_EQ(com_timescale->integer, 2);
    // It was started as 1 and the server does not mention it, but the server's sv_cheats of 0 puts
    // it back.
    EXPECT_EQ(com_timedemo->integer, 0);

    // Registering a cvar that the server has already set keeps the server's value over the
    // module's default.
    probeCGame.call(CGSYS_CvarRegister, {nullptr, "g_gravity", "1", 0});
    EXPECT_EQ(Cvar_IntOf("g_gravity"), 800);

    // Those that the modules save are the player's, and start from their defaults.
    probeCGame.call(CGSYS_CvarRegister, {nullptr, "cg_saved", "1", CVF_SAVE});
    probeUI.call(UISYS_CvarCreate, {"ui_saved", "2", CVF_SAVE});
    EXPECT_STREQ(Cvar_TextOf("cg_saved"), "1");
    EXPECT_STREQ(Cvar_TextOf("ui_saved"), "2");
    // A later change of the string is applied too, even to a cvar that the module has registered
    // by now.
    server.command("cs 1 \"\\sv_serverid\\77\\g_gravity\\200\"");
    client->frames(3);
    EXPECT_EQ(Cvar_IntOf("g_gravity"), 200);
    client->run("disconnect");
    EXPECT_EQ(Cvar_IntOf("sv_cheats"), 1);
}

TEST_F(RemoteServer, ItCannotExhaustTheCvarsOrTheirMemory)
{
    start();
    scriptedServer_t& server = client->joinScriptedServer();
    const int recordsBefore = Cvar_FreeRecords();
    // Sends a system info string too long for one command: bcs0 opens it, each bcs1 adds up to
    // 1000 characters, and bcs2 completes it. The pair for large0 has 8 + 8000 characters and
    // takes nine pieces. The ASSERT returns from the lambda alone, so later calls still run.
    const auto publish = [&](const std::string& pairs) {
        server.command("bcs0 1 \"\\sv_serverid\\77\"");
        for (size_t at = 0; at < pairs.size(); at += 1000)
            server.command("bcs1 1 \"" + pairs.substr(at, 1000) + "\"");
        server.command("bcs2 1 \"\"");
        ASSERT_EQ(dropReason(2), "");
    };

    for (int number = 0; number < 80; number++)
        publish("\\large" + std::to_string(number) + "\\" + std::string(8000, '0'));
    // The second round starts its names at v1000, so the 1200 names are all different.
    for (int round = 0; round < 2; round++) {
        std::string pairs;
        for (int number = 0; number < 600; number++)
            pairs += "\\v" + std::to_string(round * 1000 + number) + "\\1";
        publish(pairs);
    }
    // Of the 1280 cvars offered, more than 40 but at most 128 may take up a record: the server is
    // limited, not shut out.
    EXPECT_THAT(recordsBefore - Cvar_FreeRecords(), testing::AllOf(testing::Gt(40), testing::Le(128)));
    EXPECT_TRUE(Z_HasRoom(100000, ZTAG_SMALL));
}

TEST_F(RemoteServer, ALooseMapCountsAndAMapThatCannotBeFetchedEndsTheAttempt)
{
    // The file's name differs from the announced one in case, and it lies outside any pack, yet it
    // has to count as present.
    engine.putFile("maps/Loose.bsp", writeMap(probeMap()));
    start("+set dl_source \"ftp://nowhere.invalid/%m\"");
    serverWith("").configStrings[CONFIGSTRING_SERVERINFO] = "\\mapname\\loose";
    EXPECT_EQ(tryToJoin(), "");
    serverWith("").configStrings[CONFIGSTRING_SERVERINFO] = "\\mapname\\absent";
    EXPECT_EQ(tryToJoin(), "The map absent is missing and cannot be downloaded");
}

TEST_F(RemoteServer, ItsPureListEndsWithTheConnection)
{
    engine.putFile("arena.pk3", arena.build());
    start();
    // The list holds just the standard pack, so the arena pack is on disk but hidden for as long
    // as the connection lasts.
    serverWith("\\sv_pure\\1\\sv_paks\\" + std::string(Com_Fmt("%i", *FS_HomePakChecksum("basevk/pak0.pk3"))));
    ASSERT_EQ(tryToJoin(), "");
    EXPECT_LT(FS_ReadFile("maps/arena.bsp", nullptr), 0);
    client->run("disconnect");
    EXPECT_GT(FS_ReadFile("maps/arena.bsp", nullptr), 0);
}
