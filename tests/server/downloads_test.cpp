// Serving packs, and the check that a client uses no others.
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "tests/server/fixture.h"

// Plays pack downloads between a scripted client and a server running in the same process, then
// the pure check that decides from a client's pack report whether it may enter. A test calls start
// before it touches server, which is empty until then, and brings clients in through it. fetch
// asks for one pack and runs frames until the client holds the file or an error text, and the
// tests compare the result with packs. That comparison needs every probePacks_t to build identical
// bytes. Several tests also count open file handles, so a path that forgets to close one shows up.
class Downloads : public serverTest_t {
protected:
    // An empty result says only that no error text came, so callers that care about the contents
    // compare downloaded as well. Tests call this repeatedly on one client, which relies on
    // download() clearing the last outcome: a leftover error would already satisfy the wait.
    std::string fetch(testClient_t& client, const std::string& name)
    {
        client.download(name);
        printed = server->framesUntil([&] { return client.downloadComplete || !client.downloadError.empty(); }, 20000);
        return client.downloadError;
    }

    const probePacks_t packs;
};

TEST_F(Downloads, ALossyDownloadIsExactAndThenPassesThePureCheck)
{
    start("+set sv_pure 1 +set sv_allowDownload 1 +set sv_noReferencedPaks 0");
    const int handles = FS_OpenHandleCount();
    // Userinfo sets the pace: the default, one snapshot a second, and a low rate.
    for (const char* pace : {"", "\\snaps\\1", "\\rate\\3000"}) {
        // The network settings are global and the round before left them at 5 percent, so they are
        // cleared for the join.
        scriptedNetwork.loss = scriptedNetwork.reordering = 0;
        testClient_t& client = server->join(LOADING, pace);
        EXPECT_THAT(client.configStrings[1], HasSubstr(std::to_string(packs.extra.checksum())));
        EXPECT_THAT(client.configStrings[1], HasSubstr("\\sv_referencedPakNames\\basevk/pak0"));

        scriptedNetwork.loss = scriptedNetwork.reordering = 0.05f;
        // The request differs in case from the pack's real name and still has to find it.
        EXPECT_EQ(fetch(client, "BaseVK/Extra.pk3"), "");
        EXPECT_TRUE(client.downloaded == packs.extra.build()) << pace;
        EXPECT_THAT(printed, Not(HasSubstr("overflowed")));

        client.entersByItself = true;
        // The report is worked out when asked for, because every checksum in it depends on the
        // feed.
        client.packReport = [&](int32_t feed) { return packs.report(feed); };
        server->framesUntil([&] { return client.phase == ACTIVE; }, 2000);
        EXPECT_EQ(FS_OpenHandleCount(), handles);
    }
}

TEST_F(Downloads, OnlyPacksOnTheSearchPathAreServed)
{
    // Both files really exist, so their refusal comes from the rule about packs and not from
    // absence.
    engine.putFile("server.cfg", "set rconPassword secret");
    engine.putFile("../elsewhere/map.pk3", packs.extra.build());
    start("+set sv_allowDownload 1");
    testClient_t& client = server->join(LOADING);
    const int handles = FS_OpenHandleCount();

    // Each name goes wrong in its own way: not a pack, outside the game's folder, a path with
    // dots, no folder, no extension, a trailing dot, no such file.
    for (const std::string name : {"basevk/server.cfg", "elsewhere/map.pk3", "basevk/../basevk/extra.pk3", "extra.pk3",
                                   "basevk/extra", "basevk/./pak0.pk3.", "basevk/none.pk3"}) {
        EXPECT_THAT(fetch(client, name),
                    testing::AnyOf("File \"" + name + "\" not found on server for autodownloading.\n",
                                   StartsWith("Cannot autodownload Orvant")));
    }
    // Capitals and a backslash do not disguise the game's own pack, and the answer quotes the name
    // as it was sent.
    EXPECT_EQ(fetch(client, "BASEVK\\pak0.pk3"), "Cannot autodownload Orvant pk3 file \"BASEVK\\pak0.pk3\"");
    EXPECT_EQ(fetch(client, "skelmirpack/pak8.pk3"), "Cannot autodownload Skelmir file \"skelmirpack/pak8.pk3\"");

    // The pack was there when the server started. Emptied since, it has to be refused, not sent as
    // a download of no bytes.
    engine.putFile("textures.pk3", "");
    EXPECT_THAT(fetch(client, "basevk/textures.pk3"), HasSubstr("not found"));

    server->run("sv_allowDownload 0");
    EXPECT_THAT(fetch(client, "basevk/extra.pk3"), HasSubstr("is not a pure server"));
    server->run("sv_pure 1");
    EXPECT_THAT(fetch(client, "basevk/extra.pk3"), HasSubstr("this pure server"));
    EXPECT_EQ(FS_OpenHandleCount(), handles);
}

TEST_F(Downloads, WrongAcknowledgementsDropTheClient)
{
    start("+set sv_allowDownload 1");
    // An empty string stands for a pause of 30 frames. The cases acknowledge a block with nothing
    // requested, right behind the request, with the wrong number after a pause, and after
    // stopping.
    const lines_t cases[] = {{"nextdl 0"},
                             {"download basevk/extra.pk3", "nextdl 0"},
                             {"download basevk/extra.pk3", "", "nextdl 1"},
                             {"download basevk/extra.pk3", "", "stopdl", "nextdl 0"}};
    for (const lines_t& commands : cases) {
        testClient_t& client = server->join(LOADING);
        for (const std::string& command : commands)
            command.empty() ? (void)server->frames(30) : client.command(command);
        server->framesUntil([&] { return client.phase == DROPPED; });
        EXPECT_EQ(client.dropCommand, "disconnect \"broken download\"");
    }
}

TEST_F(Downloads, AFileThatShrinksEndsInAnError)
{
    start("+set sv_allowDownload 1");
    // The low rate spreads the blocks over many frames, so that part of the file is still unread
    // when the size changes.
    testClient_t& client = server->join(LOADING, "\\rate\\3000");
    client.download("basevk/extra.pk3");
    server->framesUntil([&] { return !client.downloaded.empty(); });
    // With 5000 bytes too many on record, the server reads past the real end and comes up short,
    // just as with a file that was cut.
    client.record().downloadSize += 5000; // not every system lets an open file be cut
    server->framesUntil([&] { return !client.downloadError.empty(); }, 2000);
    EXPECT_THAT(client.downloadError, HasSubstr("could not be read"));
    EXPECT_FALSE(client.downloadComplete);
}

TEST_F(Downloads, BlocksAreCountedPastSixteenBits)
{
    start("+set sv_allowDownload 1");
    testClient_t& client = server->join(LOADING);
    client.download("basevk/extra.pk3");
    server->framesUntil([&] { return client.record().downloadHandle != 0; });

    // Both ends go on as if that many blocks had gone before.
    constexpr int32_t EARLIER = 65536 - 8;
    // Packets already sent carry the low block numbers, which the client must not see once it
    // expects EARLIER.
    client.peer.inbox = {};
    serverClient_t& record = client.record();
    // With both counters equal nothing counts as under way, so sending starts again at the first
    // block. The read counter is shifted and not set, since blocks already read stay valid: 3
    // becomes 65531. The ninth block is then number 65536.
    record.downloadAckedBlock = record.downloadSendBlock = EARLIER;
    record.downloadReadBlock += EARLIER;
    client.nextBlock = EARLIER;
    server->framesUntil([&] { return client.downloadComplete; });
    EXPECT_TRUE(client.downloaded == packs.extra.build());
}

TEST_F(Downloads, MoreClientsThanFileHandlesTakeTurns)
{
    start("+set sv_allowDownload 1 +set sv_maxclients 64");
    for (int count = 0; count < MAX_CLIENTS; count++)
        server->addClient().download("basevk/extra.pk3");
    const auto isDone = [](const testClient_t& client) { return client.downloadComplete; };
    // Running out of handles has to mean waiting: all clients finish in the end, and nothing
    // prints an error.
    printed = server->framesUntil([&] { return std::ranges::all_of(server->clients, isDone); });
    EXPECT_THAT(printed, Not(HasSubstr("ERROR")));
}

TEST_F(Downloads, AlteredReportsAreRefused)
{
    start("+set sv_pure 1 +set sv_maxclients 16");
    const int32_t feed = svMap.checksumFeed;
    const int32_t modules = packs.pak0.pureChecksum(feed), other = packs.extra.pureChecksum(feed);
    // Puts the separator before the third number: 1, 2, 3 gives "1 2 @ 3 ". With two numbers there
    // is none, so the last case below adds it by hand.
    const auto words = [](std::vector<int32_t> numbers, const char* separator = "@") {
        std::string text;
        for (size_t index = 0; index < numbers.size(); index++)
            text += (index == 2 ? std::string(separator) + " " : "") + std::to_string(numbers[index]) + " ";
        return text;
    };
    // A report is the module checksum twice, the separator, the packs' checksums, and the feed
    // xored with those checksums and their count. With no packs the last word is the feed itself.
    // A pack listed twice cancels out of the xor, leaving feed ^ 2, so that case has a correct
    // last word and is refused for the repetition alone. Likewise the unknown checksum other + 1
    // comes with a last word that fits it.
    const std::pair<std::string, bool> cases[] = {
        {words({modules, modules, other, feed ^ other ^ 1}), true},
        {words({modules, modules, feed}), true},
        {words({other, modules, other, feed ^ other ^ 1}), false},
        {words({modules, other, other, feed ^ other ^ 1}), false},
        {words({modules, modules, other, feed ^ other ^ 1}, "#"), false},
        {words({modules, modules, other, feed ^ other}), false},
        {words({modules, modules, other, other, feed ^ 2}), false},
        {words({modules, modules, other + 1, feed ^ (other + 1) ^ 1}), false},
        {words({modules, modules}) + "@", false},
    };
    for (const auto& [report, accepted] : cases) {
        testClient_t& client = server->addClient();
        client.packReport = [text = report](int32_t) { return text; };
        printed = server->frames(30);
        EXPECT_EQ(client.dropCommand,
                  accepted ? "" : "disconnect \"Unpure client detected. Invalid .PK3 files referenced!\"")
            << report;
        // The bool compares as 1 or 0: an accepted client begins exactly once, a refused one not
        // at all.
        EXPECT_EQ(countOf(printed, "game: Begin"), accepted) << report;
    }
}

TEST_F(Downloads, APureServerWaitsForACurrentReport)
{
    start("+set sv_pure 1");
    testClient_t& client = server->join(PRIMED);
    // A report for an earlier server id is passed over: the client neither enters nor is dropped.
    send(client, "cp " + std::to_string(client.serverId - 1) + " " + packs.report(client.checksumFeed));
    EXPECT_EQ(client.record().state, CS_PRIMED);
    send(client, "cp " + std::to_string(client.serverId) + " " + packs.report(client.checksumFeed));
    EXPECT_EQ(client.record().state, CS_ACTIVE);

    // This sends an active client back for a second gamestate, and it is primed again until it has
    // reported anew.
    client.command("vdr");
    server->framesUntil([&] { return client.gamestateCount == 2; });
    EXPECT_EQ(client.record().state, CS_PRIMED);
}
