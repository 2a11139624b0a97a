// Real libcurl against servers on loopback.
#include "client/http/download.h"
#include "client/http/progress.h"
#include "filesystem/filesystem.h"
#include "tests/client/desk.h"
#include "tests/server/game_data.h"
#include "tests/support/http_server.h"

#include <set>

namespace {

// The content type that the client requires before it accepts a reply as a pack.
const std::string ZIP = "Content-Type: application/zip\r\n";

// Serves replies from loopback servers and checks after each transfer, finished or not, that
// nothing was left behind.
struct Http : clientTest_t {
    void SetUp() override
    {
        // Makes libcurl ignore any proxy set in the environment, which could not reach these
        // servers. putenv keeps the pointer instead of copying, which a string literal outlives.
        putenv(const_cast<char*>("no_proxy=*"));
        start();
        // Taken after the start, since the engine may write files of its own while starting.
        filesAtStart = files();
        handlesAtStart = FS_OpenHandleCount();
    }

    std::set<std::string> files() const
    {
        std::set<std::string> names;
        // Directories are listed as well as files, but contents are not compared.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(engine.root()))
            names.insert(entry.path().lexically_relative(engine.root()).generic_string());
        return names;
    }

    void expectNoTrace() const
    {
        // A test that expects a new file adds it to filesAtStart first, so that everything else
        // still counts as a trace.
        EXPECT_EQ(files(), filesAtStart);
        EXPECT_EQ(FS_OpenHandleCount(), handlesAtStart);
        EXPECT_EQ(DL_IsActive(), DL_IDLE);
        EXPECT_STREQ(Cvar_TextOf("cl_downloadName"), "");
    }

    httpServer_t& serve(std::string reply)
    {
        // A deque keeps references to its elements valid when it grows, so a test may hold several
        // servers at once. The source then points to the one added last.
        httpServer_t& server = servers.emplace_back(std::move(reply));
        Cvar_SetForced("dl_source", server.url("/get/%m").c_str());
        return server;
    }

    std::string packReply(const std::string& headers = "") const { return httpReply("200 OK", ZIP + headers, pack); }

    // All but its last byte.
    std::string stalledReply() const { return packReply().substr(0, packReply().size() - 1); }

    // The server runs in real time.
    std::string framesUntil(const std::function<bool()>& condition)
    {
        return client->framesUntil(
            [&] {
                // Frames pass much faster than the network delivers, so each check waits a little.
                // With 3000 checks, a transfer gets at least 15 seconds.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return condition();
            },
            3000);
    }

    void joinServerOfMissingMap(const std::string& map)
    {
        client->addScriptedServer().configStrings[CONFIGSTRING_SERVERINFO] = "\\mapname\\" + map;
        // Stops short of entering the game, so that the tests can watch or interrupt the transfer
        // that follows.
        client->joinScriptedServer(CONN_CONNECTED);
    }

    const bytes_t pack = packWriter_t().add("maps/far.bsp", writeMap(probeMap())).build();
    std::deque<httpServer_t> servers;
    std::set<std::string> filesAtStart;
    int handlesAtStart;
};

} // namespace

TEST_F(Http, TheCommandFollowsARedirectAndMountsThePack)
{
    httpServer_t& store = serve(packReply("Content-Disposition: attachment; filename=\"far-1.pk3\"; x\r\n"
                                          "X-Brakk-Motd: enjoy\r\n"));
    httpServer_t& front = serve(httpReply("302 Found", "Location: " + store.url("/far.pk3") + "\r\n"));
    // The source is given without its scheme and with two %m tokens. The request below shows that
    // the scheme is supplied and that just the first token is replaced.
    Cvar_SetForced("dl_source", front.url("/get/%m?%m").substr(std::strlen("http://")).c_str());

    printed = engine.run("dl_verbose 1; download far");
    EXPECT_THAT(front.request(), StartsWith("GET /get/far?%m HTTP/1.1\r\n"));
    EXPECT_THAT(store.request(), HasSubstr("User-Agent: brakk/1.08 (libcurl/"));
    for (const char* line : {"> GET /far.pk3", "< HTTP/1.1 200 OK\n", "Writing to: basevk/far-1.tmp\n", "(100.0%)",
                             "Download complete, restarting filesystem.\n", "Server motd: enjoy\n"})
        EXPECT_THAT(printed, HasSubstr(line));

    EXPECT_EQ(toBytes(engine.fileText("far-1.pk3")), pack);
    // The name came from the reply's header and not from the map, which the disk must now reflect.
    filesAtStart.insert("basevk/far-1.pk3");
    expectNoTrace();
    EXPECT_EQ(engine.run("download far"), "Map already exists locally.\n");
}

TEST_F(Http, HostileRepliesChangeNothingOnDisk)
{
    // The header's name is in small letters here and in mixed case in the test above, since HTTP
    // does not distinguish them.
    const auto named = [this](const std::string& name) {
        return packReply("content-disposition: inline; filename=" + name + "\r\n");
    };
    const auto redirect = [](const std::string& to) { return httpReply("302 Found", "Location: " + to + "\r\n"); };
    // Kept because the list of names would not reveal that the standard pack had been overwritten.
    const std::string pak0 = engine.fileText("pak0.pk3");

    // The extension must be in small letters, while the clash with pak0.pk3 is found despite the
    // capitals. A name of 245 + 4 = 249 characters passes as a header but reaches 256 with
    // "basevk/" in front. The pack cut by 9 bytes arrives completely but cannot be read as one.
    const std::pair<std::string, const char*> cases[] = {
        {named("../x.pk3"), "Destination filename \"../x.pk3\" is not valid.\n"},
        {named("'a\\x.pk3'"), "is not valid.\n"},
        {named("c:x.pk3"), "is not valid.\n"},
        {named("x.dll"), "Returned file \"x.dll\" has wrong extension.\n"},
        {named("x.PK3"), "wrong extension.\n"},
        {named(".pk3"), "wrong extension.\n"},
        {named("\"\""), "Server returned an invalid filename.\n"},
        {named("a\tb.pk3"), "invalid filename.\n"},
        {named(std::string(252, 'a') + ".pk3"), "invalid filename.\n"},
        {named(std::string(245, 'a') + ".pk3"), "Returned filename is too large.\n"},
        {named("PAK0.pk3"), "Failed to download \"basevk/PAK0.pk3\", a pk3 by that name exists locally.\n"},
        {named(std::string(1024, 'a')), "Curl_HeaderCallback_f() overflow.\n"},
        {httpReply("200 OK", "Content-Type: text/html\r\n", pack), "No pk3 returned"},
        {httpReply("200 OK", "", pack), "No pk3 returned"},
        {httpReply("200 OK", ZIP, std::span(pack).first(pack.size() - 9)), "\"far.pk3\" is not a valid pk3.\n"},
        {httpReply("200 OK", ZIP), "File is not opened.\n"},
        {httpReply("200 OK", "x-brakk-motd: " + std::string(128, 'm') + "\r\n"), "motd string too large.\n"},
        {httpReply("404 Not Found", ZIP, pack), "HTTP response code said error\n"},
        {redirect("ftp://127.0.0.1:1/x.pk3"), "Unsupported protocol\n"},
    };
    for (const auto& [reply, complaint] : cases) {
        SCOPED_TRACE(reply.substr(0, 200));
        serve(reply);
        EXPECT_THAT(engine.run("download far"), HasSubstr(complaint));
        expectNoTrace();
    }
    // Compared as a plain condition, so that a failure does not print a whole pack.
    EXPECT_TRUE(engine.fileText("pak0.pk3") == pak0);
}

TEST_F(Http, RefusesAnUnusableSource)
{
    // The last source has 19 + 1004 = 1023 characters, and 1024 once "far" stands in place of %m.
    const std::pair<std::string, const char*> cases[] = {
        {"file:///%m", "Invalid dl_source.\n"},
        {"http://127.0.0.1/", "Cvar dl_source is missing a %m token.\n"},
        {"http://127.0.0.1/%m" + std::string(1004, 'x'), "Cvar dl_source too large.\n"},
    };
    for (const auto& [source, complaint] : cases) {
        Cvar_SetForced("dl_source", source.c_str());
        // The complaint has to be the entire output, so nothing of a transfer may have begun.
        EXPECT_EQ(engine.run("download far"), complaint);
    }
    EXPECT_EQ(engine.run("download -"), "No download in progress.\n");
    expectNoTrace();
}

TEST_F(Http, AServersMissingMapIsFetchedAndPlayed)
{
    // Makes sure that the map is really missing, or the test would pass without a download.
    ASSERT_LT(FS_ReadFile("maps/far.bsp", nullptr), 0);
    httpServer_t& service = serve(packReply());
    joinServerOfMissingMap("far");
    framesUntil([] { return cls.state == CONN_ACTIVE; });
    EXPECT_THAT(client->server->clientCommands, Contains("donedl").Times(1));
    EXPECT_THAT(service.request(), StartsWith("GET /get/far HTTP/1.1\r\n"));
    filesAtStart.insert("basevk/far.pk3");
    expectNoTrace();

    // The client game collides with the fetched map and gives it to the renderer, and the player walks.
    probeCGame.call(CGSYS_ClipLoadMap, {"maps/far.bsp"});
    // The point halfway between the pillar's corners lies inside it, so a solid answer proves that
    // the collision data came from the fetched map.
    EXPECT_EQ(probeCGame.call(CGSYS_ClipPointContents, {(PILLAR.mins + PILLAR.maxs) * 0.5f, 0}), CONTENTS_SOLID);
    probeCGame.call(CGSYS_RendLoadWorld, {"maps/far.bsp"});
    // An opening brace is the first token of a map's entity text, so the renderer has read the map
    // as well.
    EXPECT_EQ(probeCGame.callForText(CGSYS_RendEntityToken), "{");
    // A recognisable time that should come back in the client's snapshot, while the held key
    // should reach the server as a full forward move of 127.
    client->server->world.player.commandTime = 1234;
    client->run("+forward");
    client->frames(3);
    EXPECT_EQ(client->server->moves.back().moveForward, 127);
    EXPECT_EQ(cl.snap.playerState.commandTime, 1234);
}

TEST_F(Http, AServersMapNameCannotSteerTheRequestOrTheFile)
{
    httpServer_t& service = serve(packReply());
    joinServerOfMissingMap("../x?y#z @");
    framesUntil([] { return cls.state == CONN_DISCONNECTED; });
    // The dots stay as they are, while the slash, question mark, hash, space and at sign are
    // escaped, so the name remains a single part of the path.
    EXPECT_THAT(service.request(), StartsWith("GET /get/..%2Fx%3Fy%23z%20%40 HTTP/1.1\r\n"));
    // The reply suggests no file name, so the map's name is used for the file and refused there.
    EXPECT_THAT(Cvar_TextOf("com_errorMessage"), StartsWith("Destination filename"));
    expectNoTrace();
}

TEST_F(Http, LeavingTheConnectionEndsItsTransfer)
{
    const std::function<void()> ways[] = {[this] { client->run("disconnect"); },
                                          [this] {
                                              scripted.queueEvent(CE_KEY, KEY_ESCAPE, 1);
                                              EXPECT_EQ(dropReason(), "Download Interrupted.\n");
                                          }};
    for (const auto& leave : ways) {
        serve(stalledReply());
        joinServerOfMissingMap("far");
        // All but the last byte has arrived, so the transfer is held open at a known point while
        // the client leaves.
        framesUntil([this] { return Cvar_IntOf("cl_downloadCount") == std::ssize(pack) - 1; });
        EXPECT_EQ(Cvar_IntOf("cl_downloadSize"), std::ssize(pack));
        // Checks that there is a temporary file to remove, without which the final check would
        // prove little.
        EXPECT_THAT(files(), Contains("basevk/far.tmp"));
        leave();
        expectNoTrace();
    }
}

TEST_F(Http, AnEventMayEndABlockingTransfer)
{
    // A blocking download returns no control to the test, so the event is queued from the hook
    // that polls the devices. The file is checked first, so the flag is used up only when the
    // event is really sent. The hook outlives this call and therefore copies its arguments.
    const auto onceWriting = [this](comEventType_t type, int value) {
        serve(stalledReply());
        scripted.pollDevices = [=, this, sent = false]() mutable {
            if (files().contains("basevk/far.tmp") && !std::exchange(sent, true))
                scripted.queueEvent(type, value, 1);
        };
    };
    // Handling this event raises an error in the middle of the transfer, which must still close
    // and remove the file.
    onceWriting(CE_JOYAXIS, 9);
    EXPECT_EQ(dropText([] { testEngine_t::run("download far"); }), "CL_JoystickEvent: bad axis 9");
    expectNoTrace();

    onceWriting(CE_KEY, KEY_ESCAPE);
    EXPECT_THAT(engine.run("download far"), testing::EndsWith("Download aborted.\n"));
    expectNoTrace();
}

TEST_F(Http, APackThatAppearsMeanwhileIsNotOverwritten)
{
    httpServer_t& service = serve(stalledReply());
    // The ampersand puts the transfer in the background, so the command returns while the last
    // byte is still missing.
    engine.run("download far &");
    framesUntil([this] { return files().contains("basevk/far.tmp"); });
    EXPECT_THAT(engine.run("download other"), StartsWith("Already downloading map 'far'.\n"));

    // The name was free when the transfer began, so the clash can be noticed only when the
    // finished file is about to be renamed.
    engine.putFile("far.pk3", "mine");
    filesAtStart.insert("basevk/far.pk3");
    service.sendMore(std::span(pack).last(1));
    int result;
    printed = printedBy([&] {
        // The poll returns 1 while the transfer is running, and -1 here once it has failed.
        while ((result = DL_Poll()) == 1)
            std::this_thread::yield();
    });
    EXPECT_EQ(result, -1);
    EXPECT_THAT(printed, HasSubstr("file already exists.\n"));
    EXPECT_EQ(engine.fileText("far.pk3"), "mine");
    expectNoTrace();
}

TEST(HttpProgress, ChoosesItsUnits)
{
    // In the first case a third took 65 seconds, so the other two thirds need 130, shown as 2:10.
    // A total of 20480 is shown in KB but 10240 still in bytes. Without a total there is no
    // percentage or time left, a rate of -1 is not shown, and no time is estimated after 0
    // seconds.
    const std::pair<dlProgress_t, const char*> cases[] = {
        {{65, 3 << 20, 1 << 20, 2560}, "1.0/3.0MB @2.5KB/s (33.3%) time left: 2:10"},
        {{0, 20480, 512, -1}, "0.5/20.0KB (2.5%)"},
        {{1, 10240, 10240, -1}, "10240/10240B (100.0%) time left: 0:00"},
        {{1, 0, 1 << 20, 0}, "1024.0KB @0.0KB/s"},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(DL_ProgressText(progress).view(), text);
}
