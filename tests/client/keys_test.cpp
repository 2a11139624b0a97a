/*
 * Checks what becomes of a key event: its name, its binding, the commands it queues, and which of
 * the game, menu, console or chat receives it. Most tests start a client, send events as the
 * platform would, and compare the printed traces of the probe modules or of reporting commands.
 * Catcher bits, bindings and the edit mode outlast a single step, so the order of steps and cases
 * matters.
 */
#include "client/console/chat.h"
#include "client/console/input_line.h"
#include "client/input/keys.h"
#include "tests/client/desk.h"

using Keys = clientTest_t;
using lines_t = std::vector<std::string>;

// Names are matched without regard to case. A hexadecimal name needs two digits, and an uppercase
// letter counts as 0, so 0x7F is 7 * 16 + 0 = 112.
TEST(KeyNames, TranslateBothWays)
{
    const std::pair<const char*, int> numbers[] = {{"a", 97},      {"Mouse1", 178}, {"0x7f", 127},  {"0x7F", 112},
                                                   {"JOY32", 216}, {"\xE9", 233},   {"0x7", -1},    {"", -1},
                                                   {"F13", -1},    {"kp_5", 164},   {"AUX16", 232}, {"MWHEELUP", 184}};
    for (const auto& [name, key] : numbers)
        EXPECT_EQ(Key_NumberForName(name), key) << name;

    const std::pair<int, const char*> names[] = {
        {59, "SEMICOLON"},       {34, "0x22"},          {65, "A"}, {130, "0x82"}, {-1, "<KEY NOT FOUND>"},
        {300, "<OUT OF RANGE>"}, {-2, "<OUT OF RANGE>"}};
    for (const auto& [key, name] : names)
        EXPECT_STREQ(Key_NameForNumber(key), name);

    // This covers nameless keys too, so their hexadecimal names must be written with lowercase
    // digits.
    for (int key = 0; key < MAX_KEYS; key++)
        EXPECT_EQ(Key_NumberForName(Key_NameForNumber(key)), key);
}

TEST_F(Keys, BindingsAreEditedListedAndSaved)
{
    engine.boot();
    // The steps share one set of bindings. bind joins its words with single spaces, which is why
    // the extra blanks after say are gone.
    const std::pair<const char*, const char*> steps[] = {
        {"bind", "bind <key> [command] : attach a command to a key\n"},
        {"bind nokey x", "\"nokey\" isn't a valid key\n"},
        {"bind f1", "\"f1\" is not bound\n"},
        {"bind f1 say   two words; bind 0x22 \"+a; b\"; bind x y; bind f1", "\"f1\" = \"say two words\"\n"},
        {"unbind x y", "unbind <key> : remove commands from a key\n"},
        {"unbind x; bindlist", "0x22 \"+a; b\"\nF1 \"say two words\"\n"},
    };
    for (const auto& [line, answer] : steps)
        EXPECT_EQ(engine.run(line), answer) << line;
    EXPECT_EQ(Key_FindBoundKey("SAY two words"), KEY_F1);

    engine.runFrames();
    // With unbindall in front, running the file replaces the bindings instead of adding to them.
    EXPECT_THAT(engine.fileText("vkconfig.cfg"),
                HasSubstr("\nunbindall\nbind 0x22 \"+a; b\"\nbind F1 \"say two words\"\nseta "));
    EXPECT_EQ(engine.run("unbindall; bindlist"), "");

    for (const int key : {-2, 256, INT32_MAX}) {
        Key_AssignBinding(key, "x");
        EXPECT_STREQ(Key_BindingText(key), "");
        EXPECT_FALSE(Key_IsPressed(key));
    }
}

static void addReportingCommands()
{
    // Names already taken are freed first. Each replacement reports its whole line, so key and
    // time can be checked.
    for (const char* name : {"+a", "-a", "+b", "-b", "x", "y", "windowMode"}) {
        Cmd_DeleteCommand(name);
        Cmd_AddCommand(name, [] { scripted.output.append("ran: ").append(Cmd_LineText()).append("\n"); });
    }
}

static lines_t commandsOf(int key, bool down, int time)
{
    // The event just queues text; the commands report when the buffer runs.
    CL_KeyPressEvent(key, down, time);
    return linesAfter("ran: ", printedBy(Cbuf_Run));
}

TEST_F(Keys, BindingsRunAtPressAndRelease)
{
    start();
    client->joinScriptedServer();
    addReportingCommands();

    // A binding that begins with + is taken apart at press, and its + commands get the key and the
    // time. Other bindings run as they stand, so +a in the last case comes without them. A release
    // turns + into - and also runs the plain commands behind the first + command, such as y in the
    // last case, but not the x before it.
    const struct {
        const char* binding;
        lines_t pressed, released;
    } cases[] = {
        {"x;y", {"x", "y"}, {}},
        {"+a;+b", {"+a 178 1000", "+b 178 1000"}, {"-a 178 1400", "-b 178 1400"}},
        {"+a; ;  x", {"+a 178 1000", "x"}, {"-a 178 1400", "x"}},
        {"x;+a;y", {"x", "+a", "y"}, {"-a 178 1400", "y"}},
    };
    for (const auto& [binding, pressed, released] : cases) {
        Key_AssignBinding(KEY_MOUSE1, binding);
        EXPECT_EQ(commandsOf(KEY_MOUSE1, true, 1000), pressed) << binding;
        EXPECT_EQ(commandsOf(KEY_MOUSE1, true, 1000), pressed) << "repeated: " << binding;
        EXPECT_EQ(commandsOf(KEY_MOUSE1, false, 1400), released) << binding;
    }
    // Of the three, 200 alone reports being unbound: 199 stays silent and 4000 is out of range.
    EXPECT_EQ(printedBy([] { tap({199, 200, 4000}); }), "JOY16 is unbound, use controls menu to set.\n");

    Key_AssignBinding(KEY_TAB, "+a");
    commandsOf(KEY_TAB, true, 1);
    commandsOf(KEY_ALT, true, 2);
    // Alt with Enter releases all held keys before the switch, hence -a for Tab, key 9, at time 0.
    // Alt counts as up afterwards, so the next Enter does nothing.
    EXPECT_THAT(commandsOf(KEY_ENTER, true, 3), ElementsAre("-a 9 0", "windowMode swapFullscreen"));
    EXPECT_FALSE(Key_AnyPressed());
    EXPECT_THAT(commandsOf(KEY_ENTER, true, 4), IsEmpty());
}

TEST_F(Keys, GoToWhoeverCatchesThem)
{
    start();
    client->joinScriptedServer();
    // -1 has all bits set, so calls to all entry points are traced.
    probeUI.memory().traced = probeCGame.memory().traced = -1;
    const auto use = [] {
        tap({'q'});
        type("q");
        CL_MouseMoveEvent(1, 2, 0);
    };
    const auto escape = [] { CL_KeyPressEvent(KEY_ESCAPE, true, 0); };

    // A typed letter reaches the menu as its code plus 1024: 113 + 1024 = 1137. With the console
    // open too, the console takes the press and the letter, while the release and the mouse still
    // go to the menu.
    const struct {
        int catchers;
        std::string used, escaped;
        int catchersLeft;
    } cases[] = {
        {0, "", "ui: Menu 2\n", CATCH_UI},
        {CATCH_UI, "ui: Key 113 1\nui: Key 113 0\nui: Key 1137 1\nui: Mouse 1 2\n", "ui: Key 27 1\n", CATCH_UI},
        {CATCH_CGAME, "cgame: Key 113 1\ncgame: Key 113 0\ncgame: Mouse 1 2\n", "cgame: Events 0\n", 0},
        {CATCH_CONSOLE | CATCH_UI, "ui: Key 113 0\nui: Mouse 1 2\n", "ui: Key 27 1\n", CATCH_CONSOLE | CATCH_UI},
        {CATCH_CHAT, "", "", 0},
    };
    for (const auto& [catchers, used, escaped, catchersLeft] : cases) {
        cls.catcherBits = catchers;
        EXPECT_EQ(printedBy(use), used) << catchers;
        EXPECT_EQ(printedBy(escape), escaped) << catchers;
        EXPECT_EQ(cls.catcherBits, catchersLeft) << catchers;
    }
    EXPECT_STREQ(consoleField.buffer, "q");

    // During a demo an ordinary key ends it and the demo loop.
    conn.demoPlaying = true;
    Cvar_SetForced("nextdemo", "demo two");
    // The last case has left no catcher, so the demo gets the keys. F1 is an exception and does
    // not end it.
    tap({KEY_F1});
    EXPECT_EQ(cls.state, CONN_ACTIVE);
    tap({KEY_SPACE});
    EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    EXPECT_STREQ(Cvar_TextOf("nextdemo"), "");

    cls.catcherBits = CATCH_CGAME; // with no such module
    EXPECT_EQ(fatalText(use) + fatalText(escape), "");
}

TEST_F(Keys, ChatGoesToEveryoneTheTeamOrOnePlayer)
{
    start();
    scriptedServer_t& server = client->joinScriptedServer();
    client->frames(2);
    const auto sentBefore = std::ssize(server.clientCommands);
    probeCGame.memory().answers[CGENTRY_CrosshairPlayer] = 5;
    // 64 is no player's number, so messagemode4 sends nothing.
    probeCGame.memory().answers[CGENTRY_LastAttacker] = 64;

    for (const std::string suffix : {"", "2", "3", "4"}) {
        engine.run("messagemode" + suffix);
        type("hi");
        tap({KEY_ENTER});
        EXPECT_EQ(cls.catcherBits, 0);
    }
    client->frames(3);
    EXPECT_THAT(std::span(server.clientCommands).subspan(sentBefore),
                ElementsAre("say \"hi\"\n", "say_team \"hi\"\n", "tell 5 \"hi\"\n"));
}

TEST_F(Keys, EditAField)
{
    start();
    cls.catcherBits = CATCH_CHAT;
    scripted.clipboard = "p\x16q"; // the middle one asks for another paste

    // In a script these stand for keys, and anything else is typed.
    const std::map<char, int> keys = {{'<', KEY_LEFTARROW}, {'>', KEY_RIGHTARROW}, {'[', KEY_HOME},
                                      {']', KEY_END},       {'#', KEY_DEL},        {'!', KEY_INS}};
    const std::string full(255, 'x');
    // The field shows 5 characters. Typing 7 scrolls by 3, which keeps the cursor in the last
    // column, while Ctrl-E scrolls by 7 - 5 = 2. A full field of 255 refuses insertion, but a
    // character before the end can still be overwritten. Scripts use ! in pairs so that later ones
    // begin in insert mode.
    const struct {
        std::string script, text;
        int cursor, scroll;
    } cases[] = {
        {"ac<b", "abc", 2, 0},
        {"abc<\b", "ac", 1, 0},
        {"abc#[<\b#", "bc", 0, 0},
        {"ab[>>>c\t", "abc", 3, 0},
        {"ab<!xyz!", "axyz", 4, 0},
        {"abcdefg", "abcdefg", 7, 3},
        {"abcdefg<<<<<", "abcdefg", 2, 2},
        {"abcdefg\x01>>>>>", "abcdefg", 5, 1},
        {"abcdefg\x01\x05", "abcdefg", 7, 2},
        {"ab\x01\x05", "ab", 2, 0},
        {"ab\x03z", "z", 1, 0},
        {"ab<\x16]", "apqb", 4, 0},
        {full + "y\x01y", full, 0, 0},
        {full + "!y\x01y!", "y" + full.substr(1), 1, 0},
    };
    for (const auto& [script, text, cursor, scroll] : cases) {
        chatField = {.widthInChars = 5};
        for (const char step : script)
            keys.contains(step) ? tap({keys.at(step)}) : CL_TypedCharEvent(step);
        EXPECT_EQ(std::tuple(std::string(chatField.buffer), chatField.cursor, chatField.scroll),
                  std::tuple(text, cursor, scroll))
            << script;
    }

    chatField = {.widthInChars = 5};
    tap({KEY_SHIFT, KEY_INS});
    CL_TypedCharEvent(256);
    type("rs^1tu");
    // The cursor is at 8 and the scroll at 4, so pqrs is hidden. The color code is drawn as plain
    // characters, and x = 16 makes the two leading blanks.
    EXPECT_EQ(textRows(drawnBy([] { Field_DrawSmall(chatField, 16, 7, true); })), (textRows_t{{7, "  ^1tu\x0A"}}));
    EXPECT_STREQ(chatField.buffer, "pqrs^1tu");
}
