// The server browser, through the user interface's system calls.
#include "client/browser/server_lists.h"
#include "core/info.h"
#include "tests/client/fixture.h"

namespace {

// Each test acts as the user interface module: a request goes in as a system call or a console
// command, and scripted peers stand in for the servers at the other end. Nothing that a peer sends
// takes effect until the client runs a frame, so tests send a reply, run frames and then read the
// lists back through system calls. A list is named by its source and an entry by its index. The
// client's lists, ping slots and status slots carry over from step to step within a test, so the
// order of the steps matters.
class Browser : public clientTest_t {
protected:
    void SetUp() override { start("+set cl_master 10.0.0.9"); }

    static int count(int source) { return probeUI.call(UISYS_LanCount, {source}); }
    static int ping(int source, int index) { return probeUI.call(UISYS_LanPing, {source, index}); }
    static std::string address(int source, int index) { return probeUI.callForText(UISYS_LanAddress, {source, index}); }
    // Gives 1 for a new entry, 0 where the address is already in the list, and -1 where the
    // address cannot be resolved or the list is full.
    static int add(const std::string& name, const std::string& where)
    {
        return probeUI.call(UISYS_LanAdd, {SOURCE_FAVORITES, name, where});
    }

    static std::string field(int source, int index, const char* key)
    {
        return Info_ValueForKey(probeUI.callForText(UISYS_LanInfo, {source, index}).c_str(), key);
    }

    // Of the hosts 11.0.x.y:27960, numbered from the first.
    static std::string masterReply(int first, int servers, std::string_view end = "\\EOT")
    {
        std::string reply = "getserversResponse";
        // An entry is seven bytes: a backslash, four of address and two of port, high byte first,
        // so 0x6D 0x38 is 27960. Number 300 becomes 11.0.1.44.
        for (int number = first; number < first + servers; number++)
            reply += {'\\', 11, 0, static_cast<char>(number >> 8), static_cast<char>(number), 0x6D, 0x38};
        return reply.append(end);
    }

    // Returns what the client printed while it took the packet in.
    std::string answer(const testPeer_t& peer, const std::string& text)
    {
        peer.sendText(text);
        return client->frames();
    }

    // The address is that of cl_master, which names no port, so the requests come here by the
    // default one.
    testPeer_t master{"10.0.0.9:27950"};
};

} // namespace

TEST_F(Browser, FindsLocalServersByBroadcastAndPingsThem)
{
    // The broadcast covers the ports 27960 to 27963, and goes out twice; 27964 is just outside.
    testPeer_t first("10.0.0.2:27960"), last("10.0.0.3:27963"), beyond("10.0.0.4:27964");
    client->run("localservers");
    EXPECT_EQ(first.inbox.arrived.size(), 2u);
    EXPECT_EQ(last.receiveText(), "getinfo xxx");
    EXPECT_FALSE(beyond.receive());

    const std::string info =
        "infoResponse\n\\protocol\\68\\hostname\\Keep\\mapname\\moat\\clients\\3\\sv_maxclients\\8";
    answer(first, info);
    answer(first, info);
    answer(beyond, "infoResponse\n\\protocol\\67");
    // Text behind the info string's terminator is printed with the sender's address. The repeated
    // answer and the one with protocol 67 add no entry, which leaves two.
    EXPECT_EQ(answer(last, info + '\0' + "welcome"), "10.0.0.3:27963: welcome\n");
    ASSERT_EQ(count(SOURCE_LOCAL), 2);
    EXPECT_EQ(ping(SOURCE_LOCAL, 0), -1);

    EXPECT_FALSE(probeUI.call(UISYS_LanPingVisible, {SOURCE_LOCAL})); // none is visible
    // Index -1 stands for the whole list.
    probeUI.call(UISYS_LanMarkVisible, {SOURCE_LOCAL, -1, 1});
    EXPECT_TRUE(probeUI.call(UISYS_LanPingVisible, {SOURCE_LOCAL}));
    EXPECT_EQ(probeUI.call(UISYS_PingCount), 2);
    client->frames(2);
    answer(first, info);
    EXPECT_EQ(probeUI.callForText(UISYS_LanInfo, {SOURCE_LOCAL, 0}),
              "\\punkbuster\\0\\addr\\10.0.0.2:27960\\nettype\\1\\gametype\\0\\maxping\\0\\minping\\0\\ping\\101"
              "\\sv_maxclients\\8\\clients\\3\\mapname\\moat\\hostname\\Keep");

    // The silent one ends with the time that it was given.
    int rounds = 0;
    // The call drives the pings as well as reporting on them. At 50 ms a frame, 150 ms have gone
    // by before the loop and 13 rounds bring it to 800; the call that ends the ping still returns
    // true, so the count reaches 14.
    for (; probeUI.call(UISYS_LanPingVisible, {SOURCE_LOCAL}); rounds++)
        client->frames();
    EXPECT_EQ(ping(SOURCE_LOCAL, 1), 800);
    EXPECT_EQ(rounds, 14);
    probeUI.call(UISYS_LanResetPings, {SOURCE_LOCAL});
    EXPECT_EQ(ping(SOURCE_LOCAL, 0), -1);
}

TEST_F(Browser, ThePingCommandFillsASlotThatTheModuleReads)
{
    testPeer_t server("10.0.0.2:27960");
    engine.run("ping 10.0.0.2");
    answer(server, "infoResponse\n\\protocol\\68\\nettype\\7");

    char* const text = probeUI.buffer();
    auto* const time = probeUI.make<int32_t>();
    probeUI.call(UISYS_PingResult, {0, text, 64, time});
    EXPECT_STREQ(text, "10.0.0.2:27960");
    EXPECT_EQ(*time, 1);
    // The client writes nettype itself, over the 7 that the server claimed.
    EXPECT_EQ(probeUI.callForText(UISYS_PingInfo, {0}), "\\nettype\\1\\protocol\\68");

    // The next server in the slot does not inherit that answer, and a full table gives up its oldest.
    probeUI.call(UISYS_PingClear, {0});
    // The table has 32 slots, so hosts 0 to 31 fill it and host 32 takes slot 0 from host 0. The
    // frame between the pings gives each its own starting time, by which the oldest is told.
    for (int host = 0; host < 33; host++) {
        engine.run("ping 10.0.1." + std::to_string(host));
        client->frames(1, 12);
    }
    probeUI.call(UISYS_PingResult, {0, text, 64, time});
    EXPECT_STREQ(text, "10.0.1.32:27960");
    EXPECT_EQ(probeUI.callForText(UISYS_PingInfo, {0}), "");
    for (const int slot : {-1, 32}) {
        probeUI.call(UISYS_PingResult, {slot, text, 64, time});
        EXPECT_STREQ(text, "");
    }
}

TEST_F(Browser, APingRepeatedBeforeTheAnswerIsTimedFromTheRepeat)
{
    testPeer_t server("10.0.0.2:27960");
    engine.run("ping 10.0.0.2");
    client->frames(40, 500);
    engine.run("ping 10.0.0.2");
    client->frames(2);
    answer(server, "infoResponse\n\\protocol\\68");

    EXPECT_EQ(probeUI.call(UISYS_PingCount), 1);
    auto* const time = probeUI.make<int32_t>();
    probeUI.call(UISYS_PingResult, {0, probeUI.buffer(), 64, time});
    // Two frames of 50 ms and the 1 that an immediate answer counts; the 20 s before the repeat
    // are left out.
    EXPECT_EQ(*time, 101);
}

TEST_F(Browser, TakesListsOnlyFromTheMasterThatWasAsked)
{
    testPeer_t stranger("10.0.0.66:27950");
    answer(master, masterReply(0, 3));
    EXPECT_EQ(count(SOURCE_FIRST_MASTER), 0);

    engine.run("globalservers 1 68 full empty");
    EXPECT_EQ(master.receiveText(), "getservers 68 full empty");
    answer(stranger, masterReply(0, 3));
    // -1 means that the request is still waiting for its master.
    EXPECT_EQ(count(SOURCE_SECOND_MASTER), -1);

    // The address 11.0.0.92 holds a backslash.
    EXPECT_THAT(answer(master, masterReply(91, 3) + masterReply(0, 3)), HasSubstr("3 servers parsed (total 3)\n"));
    EXPECT_EQ(address(SOURCE_SECOND_MASTER, 1), "11.0.0.92:27960");
    // An entry counts only if a backslash follows it, so without the end marker the third is
    // dropped. The packet adds to the list: 3 + 2 = 5.
    EXPECT_THAT(answer(master, masterReply(0, 3, "")), HasSubstr("2 servers parsed (total 5)\n"));
    // One packet yields at most 256 entries, and this list holds 128.
    EXPECT_THAT(answer(master, masterReply(0, 300)), HasSubstr("256 servers parsed (total 128)\n"));

    const int64_t sent = scriptedNetwork.sentCount;
    EXPECT_THAT(engine.run("cl_master \"\"; globalservers 1 68"), HasSubstr("Couldn't resolve"));
    // A failed lookup sends nothing and keeps the old list, without marking it as waiting.
    EXPECT_EQ(scriptedNetwork.sentCount, sent);
    EXPECT_EQ(count(SOURCE_SECOND_MASTER), 128);
}

TEST_F(Browser, SpareAddressesReplaceTheSilentUntilNoneIsLeft)
{
    engine.run("globalservers 0 68");
    for (int first = 0; first < 4096; first += 256)
        answer(master, masterReply(first, 256));
    EXPECT_THAT(answer(master, masterReply(5000, 2)), HasSubstr("(total 4098)\n"));

    for (const int index : {7, 8, 9})
        probeUI.call(UISYS_LanMarkVisible, {SOURCE_FIRST_MASTER, index, 1});
    // No frame runs between the rounds, so none of the three can have answered by the second.
    for (int round = 0; round < 2; round++)
        probeUI.call(UISYS_LanPingVisible, {SOURCE_FIRST_MASTER});
    // Spares are taken from the end: 5001 is 19 * 256 + 137 and goes to index 7, then 5000 to
    // index 8. Index 9 finds none left and keeps its address.
    EXPECT_EQ(address(SOURCE_FIRST_MASTER, 7), "11.0.19.137:27960");
    EXPECT_EQ(address(SOURCE_FIRST_MASTER, 8), "11.0.19.136:27960");
    EXPECT_EQ(address(SOURCE_FIRST_MASTER, 9), "11.0.0.9:27960");

    probeUI.call(UISYS_LanMarkVisible, {SOURCE_FIRST_MASTER, -1, 1});
    probeUI.call(UISYS_LanPingVisible, {SOURCE_FIRST_MASTER});
    // However many entries are visible, no more pings are under way than the table has slots.
    EXPECT_EQ(probeUI.call(UISYS_PingCount), 32);
}

TEST_F(Browser, FavouritesAreAddedSortedAndRemoved)
{
    // Braces evaluate their elements from left to right, so the servers are added in this order.
    // "again" is a duplicate because an address without a port means 27960.
    EXPECT_THAT((std::vector{add("beta", "10.0.0.2"), add("Alpha", "10.0.0.3"), add("gamma", "10.0.0.4"),
                             add("again", "10.0.0.2:27960"), add("lost", "nowhere")}),
                ElementsAre(1, 1, 1, 0, -1));
    const auto compare = [](int key, int reverse, int first, int second) {
        return probeUI.call(UISYS_LanCompare, {SOURCE_FAVORITES, key, reverse, first, second});
    };
    // The list itself stays in the order of adding. Equal pings, an unknown key and an index out
    // of range all compare as 0.
    EXPECT_THAT((std::vector{compare(SORT_BY_HOST, 0, 0, 1), compare(SORT_BY_HOST, 1, 0, 1),
                             compare(SORT_BY_PING, 0, 0, 1), compare(5, 0, 0, 1), compare(SORT_BY_HOST, 0, 0, 128)}),
                ElementsAre(1, -1, 0, 0, 0));

    probeUI.call(UISYS_LanRemove, {SOURCE_FAVORITES, "10.0.0.2"});
    EXPECT_EQ(count(SOURCE_FAVORITES), 2);
    // The entries behind a removed one move up, so gamma goes from index 2 to 1.
    EXPECT_EQ(field(SOURCE_FAVORITES, 1, "hostname"), "gamma");
    EXPECT_EQ(probeUI.call(UISYS_LanIsVisible, {SOURCE_FAVORITES, 1}), 1);
    // With the two that are left this makes 128, a full list.
    for (int host = 0; host < 126; host++)
        add("more", "10.0.1." + std::to_string(host));
    EXPECT_EQ(add("too many", "10.0.2.1"), -1);

    for (const auto& [source, index] : {std::pair{-1, 0}, {4, 0}, {3, -2}, {3, 128}}) {
        probeUI.call(UISYS_LanMarkVisible, {source, index, 1});
        EXPECT_EQ(address(source, index) + field(source, index, "addr"), "");
        EXPECT_EQ(ping(source, index), -1);
    }
    EXPECT_FALSE(probeUI.call(UISYS_LanPingVisible, {-1}));
}

TEST_F(Browser, TheCacheHasAFixedLayoutAndIsNotTrusted)
{
    // A 16-byte header, then 4096 + 128 records of 152 bytes: 16 + 4224 * 152 = 642064. The 128
    // favourites after them end the file at 661520.
    constexpr size_t FAVORITES = 642064;
    const auto path = engine.root() / "servercache.dat";
    // Port 258 is 0x0102, so its bytes 1, 2 in the file show that the high byte comes first.
    add("keep", "10.0.0.2:258");
    probeUI.call(UISYS_LanSaveCache);
    bytes_t file = loadFile(path);
    ASSERT_EQ(file.size(), 661520u);
    // The fourth number is the size of all that follows the header: 661520 - 16.
    EXPECT_THAT(byteReader_t(file).readArray<int32_t>(4), ElementsAre(0, 0, 1, 661504));
    EXPECT_THAT(std::span(file).subspan(FAVORITES, 25),
                testing::ElementsAreArray<uint8_t>(
                    {4, 0, 0, 0, 10, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 'k', 'e', 'e', 'p', 0}));

    const auto load = [&](const bytes_t& contents) {
        saveFile(path, contents);
        probeUI.call(UISYS_LanLoadCache);
        return count(SOURCE_FAVORITES);
    };
    // A file one byte short is refused, and the favourite that was in memory is gone too.
    EXPECT_EQ(load({file.begin(), file.end() - 1}), 0);
    EXPECT_EQ(load(file), 1);
    EXPECT_EQ(address(SOURCE_FAVORITES, 0), "10.0.0.2:258");

    // No count, text or address type of these is sound; the last entry asks for a ping.
    patchRecord(file, 0, -7);
    patchRecord(file, 8, 1 << 30);
    std::fill(file.begin() + FAVORITES, file.end(), 'x');
    // This is the last record's ping. The others read as 0x78787878, so they do not ask for one.
    patchRecord(file, file.size() - 12, -1);
    EXPECT_EQ(load(file), 128);
    EXPECT_EQ(count(SOURCE_FIRST_MASTER), 0);
    // The text fills its 32 bytes without a terminator, and loading cuts it to 31 characters.
    EXPECT_EQ(field(SOURCE_FAVORITES, 127, "game"), std::string(31, 'x'));
    EXPECT_FALSE(probeUI.call(UISYS_LanPingVisible, {SOURCE_FAVORITES}));

    patchRecord(file, 12, 661503);
    EXPECT_EQ(load(file), 0);
}

TEST_F(Browser, StatusIsAskedAgainUntilItComes)
{
    testPeer_t server("10.0.0.2:27960");
    const std::string reply = "statusResponse\n\\mapname\\moat\n12 48 \"Ann Lee\"\n-3\n";
    const auto query = [] { return probeUI.callForText(UISYS_LanStatus, {"10.0.0.2"}); };
    // Sixteen queries, one a frame, send just two requests: the first at once, the other after a
    // wait.
    for (int frame = 0; frame <= 15; frame++) {
        EXPECT_EQ(query(), "(untouched)");
        client->frames();
    }
    EXPECT_EQ(server.inbox.arrived.size(), 2u);
    EXPECT_EQ(server.receiveText(), "getstatus");
    EXPECT_EQ(answer(server, reply), "");
    // Line ends become backslashes, and one more parts the settings from the players.
    EXPECT_EQ(query(), "\\mapname\\moat\\\\12 48 \"Ann Lee\"\\-3\\");

    std::string crowd = "statusResponse\n\\a\\b\n";
    for (int player = 0; player < 100; player++)
        crowd += "1 2 " + std::string(100, 'n') + "\n";
    answer(server, crowd);
    // The players alone make 100 * 105 = 10500 characters, which are cut to fit 8192 bytes with
    // the terminator.
    EXPECT_EQ(query().size(), 8191u);

    // With all slots waiting, another server has to wait too.
    probeUI.call(UISYS_LanStatus, {nullptr, nullptr, 0});
    for (int host = 0; host < 16; host++)
        probeUI.callForText(UISYS_LanStatus, {"10.0.1." + std::to_string(host)});
    server.inbox = {};
    query();
    EXPECT_FALSE(server.receive());
    // An address without a buffer gives up that server's slot, and the next query can take it.
    probeUI.call(UISYS_LanStatus, {"10.0.1.5", nullptr, 0});
    query();
    EXPECT_TRUE(server.receive());

    EXPECT_EQ(engine.run("serverstatus"), "Not connected to a server.\nUsage: serverstatus [server]\n");
    engine.run("serverstatus 10.0.0.2");
    // The line "-3" has a score alone, so its ping prints as 0 and its name as unknown.
    EXPECT_EQ(answer(server, reply),
              "Server settings:\nmapname                 moat\n\nPlayers:\nnum: score: ping: name:\n"
              "0    12     48    \"Ann Lee\"\n1    -3     0     unknown\n");
}
