/*
 * Feeds text and keys to the console and checks the lines it stores, the commands it runs and the
 * picture it draws. Printed text is wrapped and stripped of codes as it enters the scrollback, and
 * filters judge a line once it is complete. The tests share the global console state, so most of
 * them clear it or start a fresh line before they compare.
 */
#include "client/console/console.h"
#include "client/console/input_line.h"
#include "client/console/scrollback.h"
#include "core/host.h"
#include "core/print.h"
#include "tests/client/desk.h"

using Console = clientTest_t;
using lines_t = std::vector<std::string>;

static void setColumns(int columns)
{
    // The console leaves two of the 8-pixel columns free, so 10 columns need a screen of 96
    // pixels.
    cls.glInfo.screenWidth = (columns + 2) * 8;
    Con_CheckResize();
}

// The lines that a print writes to, the unfinished one last.
static lines_t linesOf(const std::string& text)
{
    if (con.x != 0)
        Con_AddText("\n");
    // Read after the line break above, so that it names the fresh line where the text will begin.
    // Text that ends in a line break gives an empty last line.
    consoleLine_t line = con.current;
    Con_AddText(text.c_str());
    lines_t lines;
    for (; line <= con.current; line++)
        lines.emplace_back(Con_LineText(line));
    return lines;
}

TEST_F(Console, WrapsWordsAndTakesOutCodes)
{
    start();
    setColumns(10);
    // A word that would end in the last column still wraps, as "abcde fghi" with its 10 characters
    // shows, but a word too long for a line is broken at the full width. A doubled caret writes
    // one caret. Each \1 switches codes off or on again, and a line break switches them on: ^1 and
    // ^3 stay, ^2 and ^4 are taken out.
    const std::pair<std::string, lines_t> cases[] = {
        {"one two three", {"one two", "three"}},
        {"abcd efgh ijklm", {"abcd efgh", "ijklm"}},
        {"abcde fghi", {"abcde", "fghi"}},
        {"ab 0123456789abcdef", {"ab 0123456", "789abcdef"}},
        {"^1a^^2b^", {"a^2b^"}},
        {"\1^1\1^2a\1^3\n^4b", {"^1a^3", "b"}},
        {"12345\rab", {"ab345"}},
        {"[skipnotify]x", {"x"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(linesOf(text), lines) << text;

    Cvar_SetForced("cl_noprint", "1");
    // The line break that linesOf adds is swallowed as well, so the x of the last case is still
    // the current line.
    EXPECT_THAT(linesOf("unseen"), ElementsAre("x"));
}

TEST_F(Console, KeepsTheNewestLinesThroughAResizeAndDumpsThem)
{
    start();
    setColumns(100);
    for (int line = 0; line < 2000; line++)
        Com_Print("%04i%s\n", line, std::string(90, 'x').c_str());
    Con_AddText(std::string(80, 'y').c_str());
    // Narrowing cuts the stored lines instead of wrapping them: 4 digits and 46 of the 90 letters
    // remain. The unfinished line is then full, so the z starts a new one.
    setColumns(50);
    Con_AddText("z");

    EXPECT_EQ(engine.run("condump out.txt"), "Dumped console text to out.txt.\n");
    const std::string dump = engine.fileText("out.txt"), tail(46, 'x');
    EXPECT_THAT(dump, StartsWith("1346" + tail + "\n1347")); // 655 lines of 100 fit
    EXPECT_THAT(dump, HasSubstr("1999" + tail + "\n" + std::string(50, 'y') + "\nzDumped"));

    EXPECT_EQ(engine.run("condump ../out.txt").find("Dumped"), std::string::npos);
    EXPECT_THAT(engine.run("condump x.dll"), testing::EndsWith("ERROR: couldn't open.\n"));
    engine.run("clear; condump out.txt");
    EXPECT_EQ(engine.fileText("out.txt"), "Dumped console text to out.txt.\n\n");
}

TEST_F(Console, FiltersEraseCompletedLines)
{
    start();
    client->run("con_filter0 ^say; con_filter19 \"x+ y$\"; con_filter5 (1)(2)(3)(4)(5)(6)(7)(8)(9)(0)");
    // Codes and trailing spaces don't count in the match, so the first and third lines go. The
    // last say has no line break yet and stays.
    EXPECT_THAT(linesOf("^1say hi\nI say\nxx y  \n1234567890\nsay"), ElementsAre("I say", "1234567890", "say"));
    EXPECT_EQ(allocationsBy([] { Con_AddText("a line\n"); }), 0);

    EXPECT_THAT(client->run("con_filter0 ^a(b"), StartsWith("Failed to compile \1^a(b\n"
                                                            "\1                      ^ missing closing"));
    // A pattern that fails to compile is emptied, so the error isn't printed again in the next
    // frame and the filter erases nothing.
    EXPECT_STREQ(Cvar_TextOf("con_filter0"), "");
    EXPECT_EQ(client->frames(), "");
    EXPECT_THAT(linesOf("say hi\n"), ElementsAre("say hi", ""));
}

TEST_F(Console, RunsEnteredLinesAndRemembersThem)
{
    start();
    const auto enter = [](const std::string& text) {
        type(text);
        return printedBy([] {
            tap({KEY_ENTER});
            Cbuf_Run();
        });
    };
    tap({'`'});
    EXPECT_EQ(enter("echo one"), "]\\echo one\none \n");
    EXPECT_EQ(enter(""), "]\\\n");
    EXPECT_EQ(enter("/rconPassword secret"), "]/rconPassword ********\n");
    EXPECT_STREQ(Cvar_TextOf("rconPassword"), "secret");
    // With "echo " before it this makes a line of 255 characters.
    const std::string longest(250, 'x');
    EXPECT_THAT(enter("echo " + longest), testing::EndsWith("\n" + longest + " \n"));

    const auto recalled = [](std::initializer_list<int> chord) { return tap(chord), std::string(consoleField.buffer); };
    tap({KEY_UPARROW});
    // The history holds the password as typed, though its printout was masked. The empty line was
    // not remembered, so the next step back reaches the first command, where a further one stays.
    EXPECT_EQ(recalled({KEY_CTRL, 'p'}), "/rconPassword secret");
    EXPECT_EQ(recalled({KEY_SHIFT, KEY_MWHEELUP}), "\\echo one");
    EXPECT_EQ(recalled({KEY_UPARROW}), "\\echo one");
    EXPECT_EQ(recalled({KEY_DOWNARROW}), "/rconPassword secret");
    // The \x03 clears the recalled line before the new text.
    type("\x03pcre_v");
    EXPECT_EQ(recalled({KEY_TAB}), "\\pcre_version ");
    EXPECT_THAT(enter(""), HasSubstr("\n10."));

    scriptedServer_t& server = client->joinScriptedServer();
    tap({'`'});
    EXPECT_EQ(enter("hello there"), "]hello there\n");
    client->frames(2);
    EXPECT_EQ(server.clientCommands.back(), "say hello there");
}

TEST_F(Console, SlidesOpenAndScrolls)
{
    start();
    client->joinScriptedServer();
    const auto edge = [] {
        const auto drawn = drawnBy(Con_DrawConsole);
        return drawn.size() > 1 && !drawn[1].glyph ? drawn[1].rect[1] : 0;
    };
    // At speed 2.5 a frame of 50 ms moves the console by an eighth of the 480 rows, 60 pixels,
    // which puts the edge near 59. The missing third colour counts as 0.
    engine.run("scr_conspeed 2.5; con_rgb \"1  .5\"");
    CL_KeyPressEvent('`', true, 0);
    // The character of the opening key must not land in the input line, which later shows just
    // "ab".
    type("`");
    CL_KeyPressEvent('`', false, 0);
    client->frames(1);
    EXPECT_NEAR(edge(), 59, 1);
    client->frames(9);
    EXPECT_EQ(edge(), 239);

    engine.run("clear");
    Con_AddText("one\ntwo\n^;three\nfour\n");
    type("ab");
    const auto drawn = drawnBy(Con_DrawConsole);
    EXPECT_EQ(drawn[0].color, (drawColor_t{1, 0.5f, 0, 0.95f}));
    EXPECT_EQ(std::ranges::find(drawn, 'h', &drawnPicture_t::glyph)->color, (drawColor_t{1, 0, 0, 1}));
    const textRows_t expected = {{144, " one"},  {160, " two"},     {176, " three"},
                                 {192, " four"}, {208, " ]ab\x0A"}, {216, std::string(70, ' ') + "brakk 1.08"}};
    EXPECT_EQ(textRows(drawn), expected);

    // Goes back two lines, from "four" to "two". The row of carets takes the place at 192, so
    // "two" stands one row higher, at 176.
    tap({KEY_PGUP});
    EXPECT_THAT(textRows(drawnBy(Con_DrawConsole))[192], StartsWith(" ^   ^   ^"));
    EXPECT_EQ(textRows(drawnBy(Con_DrawConsole))[176], " two");
    for (int i = 0; i < 200; i++)
        tap({KEY_CTRL, KEY_MWHEELUP});
    // More steps than there are lines: the view stops 839 lines back.
    EXPECT_EQ(con.display, con.current - 839);
    tap({KEY_CTRL, KEY_END});
    tap({KEY_PGDN});
    EXPECT_EQ(textRows(drawnBy(Con_DrawConsole)), expected);

    tap({'~'});
    client->frames(10);
    EXPECT_EQ(edge(), 0);
    tap({KEY_ALT, '`'});
    client->frames(10);
    EXPECT_EQ(edge(), 479);
}

TEST_F(Console, NotifyLinesFadeAndMakeRoomForTheChat)
{
    start();
    client->joinScriptedServer();
    const auto shown = [] { return textRows(drawnBy(Con_DrawConsole)); };
    Con_ClearNotify();
    Con_AddText("old\n");
    cls.clientTime += 2000;
    Con_AddText("new\n");
    Con_AddText("[skipnotify]quiet\n");
    engine.run("cl_conXOffset 16; messagemode2");
    type("hi");
    EXPECT_EQ(shown(), (textRows_t{{0, "   old"}, {16, "   new"}, {32, " say_team: hi\x0A"}}));

    // Makes "old" 3001 ms old and "new" 1001, so only the second is still due. The catcher hides
    // it until pm_type is 5, and the chat line stays away in both cases.
    cls.clientTime += 1001;
    cls.catcherBits |= CATCH_CGAME;
    EXPECT_THAT(shown(), IsEmpty());
    cl.snap.playerState.pm_type = 5;
    EXPECT_EQ(shown(), (textRows_t{{0, "   new"}}));
}
