/*
 * Drives the chat module from the lines a bot hears to the commands it sends. A test writes the
 * files and variables it needs and then calls start(), which starts the library and gives Ada a
 * fresh chat state. Messages are picked into that state as pending ones, and the helpers take them
 * out as text. What loading printed is moved to loadPrints, so that the host's prints hold just
 * what the test itself caused. Time matters too, as a message counts as used for twenty seconds
 * after it was picked.
 */
#include "botlib/ai/chat/match.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/state.h"
#include "botlib/ai/chat/synonyms.h"
#include "tests/botlib/mind_fixture.h"

#include <set>

class Chat : public mindFixture_t {
protected:
    // Again after changing a file.
    void start()
    {
        // The library is started again each time, so the handle in ada is replaced and one from an
        // earlier start must not be kept.
        ASSERT_EQ(bots.BotLibStartup(), BOTERR_NONE);
        ada = ai.BotNewChatState();
        ai.BotChatSetName(ada, "Ada", 3);
        ai.BotChatLoadFile(ada, "ada_chat.c", "ada");
        loadPrints = botHost.takePrints();
    }

    std::string take()
    {
        char text[300];
        ai.BotTakePendingChat(ada, std::span(text));
        return text;
    }

    std::string initial(const char* type, const chatVariables_t& variables = {}, int context = 0)
    {
        ai.BotPickInitialChat(ada, type, context, variables);
        return take();
    }

    // A dash for no reply.
    std::string reply(const std::string& heard, const chatVariables_t& variables = {}, int variableContext = 0)
    {
        // The dash keeps a refused reply apart from one that was built but came out empty.
        return ai.BotPickReplyChat(ada, heard.c_str(), 0, variableContext, variables) ? take() : "-";
    }

    std::string variableOf(const bot_matchresult_t& match, int number)
    {
        char text[300];
        ai.BotMatchVariable(&match, number, std::span(text));
        return text;
    }

    int ada = 0;
    std::string loadPrints;
};

TEST_F(Chat, HeardLinesQueueInASharedHeap)
{
    // Set before start(), so that the heap is made with three places.
    bots.BotLibSetVariable("max_messages", "3");
    start();
    const int other = ai.BotNewChatState();
    runFrame(2);
    for (const std::string& line : {std::string(300, 'a'), std::string("b"), std::string("c")})
        ai.BotChatQueueMessage(ada, 9, line.c_str());
    // Ada's three lines have filled the heap, so the other bot's line finds no place, although its
    // own queue is empty.
    ai.BotChatQueueMessage(other, 0, "lost");
    EXPECT_EQ(botHost.takePrints(), "Error: empty console message heap\n");

    bot_heardmessage_t heard;
    // Dropping 3 makes room for one line, and dropping the unknown 77 changes nothing. The next
    // line gets handle 4, since a freed number is not used again at once. The first line of 300
    // characters was cut to 255.
    ai.BotChatDropMessage(ada, 3);
    ai.BotChatDropMessage(ada, 77);
    ai.BotChatQueueMessage(ada, 0, "d");
    for (const auto& [handle, text] : {std::pair{1, std::string(255, 'a')}, {2, "b"}, {4, "d"}}) {
        EXPECT_EQ(ai.BotChatOldestMessage(ada, &heard), handle);
        EXPECT_EQ(heard.message, text);
        EXPECT_EQ(heard.time, 2);
        ai.BotChatDropMessage(ada, handle);
    }
    EXPECT_EQ(ai.BotChatOldestMessage(ada, &heard), 0);

    // Handles count up to 8192 and then begin again at 1. Each line is dropped at once, as the
    // heap would otherwise be full after three.
    for (int handle = 5; handle <= 8192; handle++) {
        ai.BotChatQueueMessage(ada, 0, "");
        ai.BotChatDropMessage(ada, handle);
    }
    for (int line = 0; line < 3; line++)
        ai.BotChatQueueMessage(ada, 0, "");
    EXPECT_EQ(ai.BotChatOldestMessage(ada, &heard), 1);

    // The deleted state has to give back its three places, or the other bot could not queue three
    // lines.
    ai.BotDeleteChatState(ada);
    for (int line = 0; line < 3; line++)
        ai.BotChatQueueMessage(other, 0, "");
    EXPECT_EQ(ai.BotChatMessageCount(other), 3);
    EXPECT_EQ(ai.BotChatMessageCount(ada), 0);
    EXPECT_EQ(botHost.takePrints(), "Fatal: invalid chat state 1\n");

    bots.BotLibSetVariable("max_messages", "0");
    start();
    ai.BotChatQueueMessage(ada, 0, "lost");
    EXPECT_EQ(ai.BotChatMessageCount(ada), 0);
}

TEST_F(Chat, TemplatesClassifyALineAndCutOutItsVariables)
{
    start();
    // The name is 130 characters long and has to come out whole. In the fourth case the line is
    // cut to 255 characters, of which "chat 1 " takes 7, so 248 are left for the second variable.
    const std::string longName(130, 'n');
    const struct {
        std::string line;
        int context, type;
        std::string first, second;
    } cases[] = {
        {"Bob was shot by Eve\n\n", 2, 2, "Bob", "Eve"},
        {"Bob Jr GOT  by ", 3, 2, "Bob Jr", ""},
        {longName + " was shot by Eve", 2, 2, longName, ""},
        {"chat 1 " + std::string(400, 'x'), 1, 1, "1", std::string(248, 'x')},
        {"GO", 2, 3},
        {"go on", 2},
        {"Bob was shot by Eve", 1},
        {"Bob was not shot by Eve", 2},
    };
    bot_matchresult_t match = {};
    for (const auto& [line, context, type, first, second] : cases) {
        // Cases that leave out the type have 0 there, which stands for no match: text left over
        // after "go", the wrong context, or a word too many.
        ASSERT_EQ(ai.BotMatchTemplates(line.c_str(), &match, context), type != 0) << line;
        if (type) {
            EXPECT_EQ(std::tuple(match.type, variableOf(match, 0), variableOf(match, 1)),
                      std::tuple(type, first, second));
        }
    }

    // The record is the module's to spoil.
    match = {.string = "abcdef", .variables = {{4, {}, 1 << 30}, {100, {}, 5}, {1, {}, -1}}};
    // Variable 0 starts at 4 with a huge length and is cut at the end of the string, which gives
    // "ef". An offset of 100, a length of -1 and the number 8 all give empty text. The buffer in
    // variableOf is not set beforehand, so even the refused number has to write a terminator.
    EXPECT_EQ(variableOf(match, 0) + variableOf(match, 1) + variableOf(match, 2) + variableOf(match, 8), "ef");
    EXPECT_EQ(botHost.prints, "Fatal: BotMatchVariable: variable out of range\n");
}

TEST_F(Chat, SynonymsReplaceWholeWordsAndNeverOutgrowALine)
{
    start();
    // "rocket launcher" is 15 characters long. After 239 characters and a space it ends at exactly
    // 255 and fits; with one more in front it would need 256, so "rl" stays.
    const std::string filler(238, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"U got the RL!", "you got the rocket launcher!"},
        {"curl up, u", "curl up, u"}, // the last follows two word ends
        {"rocket launcher or my old launcher", "rocket launcher or my old rocket launcher"},
        {"howdy u", "howdy you"},
        {filler + "x rl", filler + "x rocket launcher"},
        {filler + "xx rl", filler + "xx rl"},
    };
    for (const auto& [before, after] : cases) {
        // The buffer is larger than a line, so that the limit met here is that of the line. The
        // small buffer further down tests the other limit.
        std::vector<char> buffer(400);
        VK_strncpyz(buffer, before);
        ai.BotApplySynonyms(buffer, 1);
        EXPECT_EQ(buffer.data(), after);
    }
    // "you rl" takes 7 of the 8 bytes with its terminator. The longer replacement no longer fits
    // and is left out, but the first one stays.
    char tight[8] = "u rl";
    ai.BotApplySynonyms(std::span(tight), 1);
    EXPECT_STREQ(tight, "you rl");

    // In a reply, a word stays where its group's first entry stands as a word around it.
    const std::pair<std::string, std::string> replies[] = {
        {"u  rl", "you  rocket launcher"},
        {"rocket launcher", "rocket launcher"},
        {"xrocket launcher", "xrocket rocket launcher"},
        {"ok,rocket launcher", "ok,rocket launcher"},
    };
    for (const auto& [before, after] : replies) {
        std::vector<char> buffer(400);
        VK_strncpyz(buffer, before);
        BotApplyReplySynonyms(buffer, 1);
        EXPECT_EQ(buffer.data(), after);
    }

    // The tab, the byte beyond ASCII and the exclamation marks count as blanks here, while the
    // comma and the question mark are kept. A run of blanks becomes one space, and at both ends it
    // goes.
    char gappy[] = "  one, \t\xE9 !!two?  ";
    ai.BotCollapseWhiteSpace(gappy);
    EXPECT_STREQ(gappy, "one, two?");
}

TEST_F(Chat, InitialChatsAreBuiltSentAndNotRepeatedForTwentySeconds)
{
    start();
    // The synonyms of "u" belong to context 1, so in context 2 it is left as it is. The tilde is
    // still there in a message that is taken; sending removes it, as the commands below show.
    EXPECT_EQ(initial("ENTER", {"u"}, 2), "howdy pal, ~i am u");
    EXPECT_EQ(initial("mute") + initial("unknown"), "");
    EXPECT_EQ(ai.BotInitialChatCount(ada, "Taunt"), 3);

    std::vector<std::string> said;
    for (int turn = 0; turn < 5; turn++) {
        runFrame(1);
        said.push_back(initial("taunt"));
    }
    // The three taunts come once each, in any order. With all of them used, the one used longest
    // ago is repeated, and the repeat does not renew its time, or the fifth turn would bring
    // said[1].
    EXPECT_THAT(std::span(said).first(3), testing::UnorderedElementsAre("a", "b", "c"));
    EXPECT_THAT(std::span(said).last(2), testing::Each(said[0]));
    // The first three were said one second apart and are now 21.5, 20.5 and 19.5 seconds old, so
    // the first two are free again and the third is not.
    runFrame(17.5f);
    EXPECT_EQ((std::set{initial("taunt"), initial("taunt")}), (std::set{said[0], said[1]}));

    // Each message is sent twice but makes one command, as sending uses it up. The percent sign
    // must not be taken for a format, and 12 is named just by "tell". The sender 3 is the client
    // given to BotChatSetName.
    for (const int mode : {CHAT_TO_ALL, CHAT_TO_TEAM, CHAT_TO_CLIENT}) {
        ai.BotPickInitialChat(ada, "all", 0, {"100%s~; quit"});
        ai.BotSendPendingChat(ada, 12, mode);
        ai.BotSendPendingChat(ada, 12, mode);
    }
    using testing::Pair;
    EXPECT_THAT(botHost.commands, testing::ElementsAre(Pair(3, "say 100%s; quit"), Pair(3, "say_team 100%s; quit"),
                                                       Pair(3, "tell 12 100%s; quit")));
}

TEST_F(Chat, ExpansionIsBoundedAndPlayersCannotSteerIt)
{
    std::string randoms = "R1 = { \"end\"; } LONG = { \"" + std::string(200, 'l') + "\"; } NOTHING = { }";
    // Each string leads to the one before it, so R9 takes nine expansions to reach "end" and R10
    // takes ten, one more than is allowed.
    for (int depth = 2; depth <= 10; depth++)
        randoms += Com_Fmt(" R%d = { R%d; }", depth, depth - 1);
    put("rnd.c", randoms);
    // A variable that stands alone is cut to 255 characters, but after other text the whole
    // message is given up. The third case puts the escape for a random string into a variable: its
    // marks are dropped and the rest stays plain text, so LONG is not expanded.
    const std::string longText(300, 'v');
    const struct {
        const char *message, *variable;
        std::string built;
        const char* complaint;
    } cases[] = {
        {"R9", "", "end", ""},
        {"R10", "", "end", "too many expansions in chat message"},
        {"R1, 0", "\1rLONG\1", "endrLONG", ""},
        {"0", longText.c_str(), longText.substr(0, 255), ""},
        {"\"a\", 0", longText.c_str(), "", "too long"},
        {"LONG, LONG", "", "", "too long"},
        {"\"a\", 8", "", "", "variable 8 out of range"},
        {"\"a\", NOTHING", "", "", "unknown random string NOTHING"},
        {"\"a\\1zb\"", "", "azb", "invalid escape char"},
        {"\"a\\1rR1\"", "", "", "invalid escape char"},
        {"\"a\\1\"", "", "", "invalid escape char"},
    };
    for (const auto& [message, variable, built, complaint] : cases) {
        put("ada_chat.c", Com_Fmt("chat \"ada\" { type \"old\" { \"stale\"; } type \"t\" { %s; } }", message));
        start();
        // This leaves "stale" pending. When the next message cannot be built, the result has to be
        // empty and not this older one.
        ai.BotPickInitialChat(ada, "old", 0, {});
        EXPECT_EQ(initial("t", {variable}), built) << message;
        EXPECT_THAT(botHost.prints, HasSubstr(complaint)) << message;
        // An empty complaint is found in any text, so this check is what shows that the good cases
        // print nothing.
        EXPECT_EQ(botHost.prints.empty(), !*complaint) << message;
    }
}

TEST_F(Chat, TheReplyOfTheHighestPriorityWhoseKeysFitIsBuilt)
{
    // Plain keys are alternatives, & marks one that has to fit and ! one that must not. Priorities
    // 5.2 and 5.5 count as equal, so the earlier entry wins. The entry of priority 10 has no
    // messages and must not hide the ones below it.
    put("rchat.c", R"(
        [("i like ", 0)] = 5 { "why ", 0, 7; }
        ["hi", "hey", &name, !"bye"] = 3 { "greeting"; }
        [&"never"] = 99 { "only required keys"; }
        ["sir", &male] = 1 { "sir"; } ["madam", &female] = 1 { "madam"; } ["thing", &it] = 1 { "thing"; }
        ["club", &<"Bob", "Ada">] = 1 { "member"; } ["club", &<"Eve">] = 2 { "stranger"; }
        ["close"] = 5.2 { "first in the file"; } ["close"] = 5.5 { "second"; }
        ["twice"] = 2 { "low"; } ["twice"] = 9 { "high"; } ["twice"] = 10 { })");
    start();
    EXPECT_THAT(loadPrints, HasSubstr("all keys have a & or ! prefix"));
    ai.BotChatSetGender(ada, CHAT_GENDER_FEMALE);
    const std::pair<const char*, const char*> cases[] = {{"hey ADA", "greeting"}, {"hi Bob", "-"},
                                                         {"hi Ada bye", "-"},     {"high Ada", "-"},
                                                         {"never", "-"},          {"sir", "-"},
                                                         {"thing", "-"},          {"madam", "madam"},
                                                         {"club", "member"},      {"close", "first in the file"}};
    for (const auto& [heard, answer] : cases) {
        // A reply that was used is free again after twenty seconds, so the cases do not disturb
        // each other.
        runFrame(21);
        EXPECT_EQ(reply(heard), answer) << heard;
    }
    // Both the first entry and the greeting fit, and 5 beats 3. Variable 0 is null, so it keeps
    // what the template cut from the line, with synonyms applied, while 7 comes from the caller.
    EXPECT_EQ(reply("I like hi Ada, u rl", {nullptr, "", "", "", "", "", "", "?"}, 1),
              "why hi Ada, you rocket launcher?");
    // Unlike an initial chat, a reply is not repeated while it is recent. The second call falls
    // back to priority 2, and the third finds nothing.
    for (const char* answer : {"high", "low", "-"})
        EXPECT_EQ(reply("twice"), answer);
    runFrame(21);
    // An empty string is not null, so it replaces the cut out text. Beside a line this long,
    // variable 7 is dropped.
    EXPECT_EQ(reply("i like " + std::string(400, 'x'), {"", "", "", "", "", "", "", "lost"}), "why ");

    bots.BotLibSetVariable("nochat", "1");
    start();
    EXPECT_EQ(reply("twice"), "-");
}

TEST_F(Chat, SharedSetsOutliveTheirBots)
{
    start();
    const int other = ai.BotNewChatState();
    EXPECT_EQ(ai.BotChatLoadFile(other, "ada_chat.c", "ada"), BOTERR_NONE);
    // No message means that the file was not read again and the set is shared with Ada.
    EXPECT_EQ(botHost.takePrints(), "");
    // Reloading gives the other bot a set of its own.
    setReloading(true);
    const int zoneBytes = Z_Usage().mainBytes;
    EXPECT_EQ(ai.BotChatLoadFile(other, "ada_chat.c", "other"), BOTERR_NONE);
    setReloading(false);
    EXPECT_EQ(ai.BotChatLoadFile(other, "ada_chat.c", "Eve"), BOTERR_CHAT_LOAD);
    EXPECT_THAT(botHost.prints, testing::EndsWith("Error: couldn't find chat Eve in ada_chat.c\n"
                                                  "Fatal: couldn't load chat Eve from ada_chat.c\n"));
    // The set of its own is freed when the next load replaces it, even though that load fails, so
    // the memory is back to what it was while both shared one set.
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    ai.BotDeleteChatState(other);
    EXPECT_EQ(ai.BotInitialChatCount(ada, "taunt"), 3);
}

TEST_F(Chat, FaultyFilesAreReportedAndLoadNothing)
{
    const std::tuple<const char*, std::string, const char*> errors[] = {
        {"syn.c", "1 { [(\"a\", 1)] }", "synonym must have at least two entries"},
        {"syn.c", "[(\"\", 1), (\"a\", 1)]", "empty string"},
        {"syn.c", repeated("1 { ", 33), "more than 32 context levels"},
        {"syn.c", "1 {", "missing }"},
        {"syn.c", "}", "too many }"},
        {"syn.c", "skipped \"too\" ;", "unexpected ;"},
        {"rnd.c", "5 = { }", "unknown random 5"},
        {"rnd.c", "A = { 1.5; }", "unknown message component 1.5"},
        {"rnd.c", "A = { \"" + std::string(253, 'a') + "\", B; }", "chat message too long"},
        {"match.c", "a { }", "expected integer, found a"},
        {"match.c", "1 { 8 = (1, 1); }", "can't have more than 8 match variables"},
        {"match.c", "1 { 0, \"a\" | \"\", 1 = (1, 1); }", "not allowed to have adjacent variables"},
        {"match.c", "1 { 0.5 = (1, 1); }", "invalid token 0.5"},
        {"rchat.c", "\"a\"", "expected [, found \"a\""},
        {"ada_chat.c", "chat \"ada\" { kind }", "expected type found kind"},
        {"ada_chat.c", "chat \"ada\" { } chit", "unknown definition chit"},
    };
    for (const auto& [name, text, message] : errors) {
        // The case before left a faulty file behind, which would add its own messages to this one.
        putSampleBotFiles(engine);
        put(name, text);
        start();
        EXPECT_THAT(loadPrints, HasSubstr(message));
        // A chat file is reported under the name of its chat and the others under their file name,
        // so the text to look for differs.
        EXPECT_THAT(loadPrints, Not(HasSubstr(name[0] == 'a' ? "loaded ada" : "loaded " + std::string(name))));
    }

    const std::pair<const char*, const char*> warnings[] = {
        {"&\"x\", (\"y\")", "does not leave space for the key x with the & prefix"},
        {"!\"x\", \"box\"", "the key x with prefix ! is inside the key box"},
        {"!\"x\", (\"box\", 0)", "the key x with prefix ! is inside the match template string box"},
        {"\"x\" (\"y\", 0)", "variables from the match template(s) could be invalid"},
    };
    for (const auto& [keys, message] : warnings) {
        put("rchat.c", Com_Fmt("[%s] = 1 { \"a\"; }", keys));
        start();
        // These are warnings, so the file has to be loaded all the same.
        EXPECT_THAT(loadPrints, AllOf(HasSubstr(message), HasSubstr("loaded rchat.c")));
    }
}

TEST_F(Chat, DevelopersFindMissingRandomStringsAndTheDumpsInTheLog)
{
    const auto formerDirectory = std::filesystem::current_path();
    // The log is opened by a relative name. The directory is changed before the library starts and
    // is restored after the log has been read.
    std::filesystem::current_path(engine.root());
    put("rnd.c", R"(TWO = { "a"; "b"; })");
    put("rchat.c", R"([("x" | "y", 0), &name, !male] = 5 { "r"; })");
    put("ada_chat.c", R"(chat "ada" { type "t" { LOST, TWO; LOST; } })");
    for (const char* name : {"log", "bot_developer"})
        bots.BotLibSetVariable(name, "1");
    start();
    BotDumpRandomStrings();
    BotDumpReplyChat();
    BotDumpSynonyms();
    BotDumpMatchTemplates();
    // Shutting down closes the log, so that all of it is on disk when it is read.
    bots.BotLibShutdown();
    const bytes_t log = loadFile("botlib.log");
    std::filesystem::current_path(formerDirectory);

    // LOST is used twice but reported once, and TWO is not reported, as it exists. Strings and
    // keys are listed in the reverse of their order in the file.
    EXPECT_THAT(std::string(log.begin(), log.end()),
                AllOf(testing::StartsWith("LOST = {\"LOST\"} //MISSING RANDOM\r\nTWO = {\"b\", \"a\"}\n"
                                          "BotDumpReplyChat:\n[!male, &name, (\"x\"|\"y\", 0)] = 5\n{\n\t\"r\";\n}\n"
                                          "1 : [(\"you\", 1.00), (\"u\", 0.00)]\n"),
                      testing::EndsWith("{ \"go\" = (3, 0);}\n")));
}
