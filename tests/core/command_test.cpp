/*
 * Feeds text to the console's tokenizer and command buffer and compares the words or the printed
 * output. The tokenizer tests need no engine, while the Commands fixture boots one and sends lines
 * through run(). Text and waits stay in the buffer between runs, which several tests depend on.
 */
#include "core/command.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using words_t = std::vector<std::string>;

static words_t tokenize(const std::string& line)
{
    Cmd_ParseArgs(line.c_str());
    words_t words;
    for (int i = 0; i < Cmd_ArgCount(); i++)
        words.emplace_back(Cmd_Arg(i));
    return words;
}

TEST(CommandArgs, SplitsALineIntoWords)
{
    const struct {
        const char* line;
        words_t words;
    } cases[] = {
        {"say  hello", {"say", "hello"}},
        {"say \"x // y\" // z", {"say", "x // y"}},
        {"abc\"def\"\"\"g", {"abc", "def", "", "g"}},
        {"a/*x*/b//c", {"a", "b"}},
        {"a /*/ b", {"a"}},
        {"a\xE9z \"\xE9; open", {"a", "z", "\xE9; open"}},
        {" \t", {}},
    };
    for (const auto& [line, words] : cases)
        EXPECT_EQ(tokenize(line), words) << line;
}

TEST(CommandArgs, StaysInsideItsBuffers)
{
    std::string many;
    for (int i = 0; i < 3000; i++)
        many += "abcdefg ";
    // The 1024 words kept, of 7 letters each and joined by spaces, make exactly 8191 characters.
    EXPECT_EQ(tokenize(many).size(), 1024u);
    EXPECT_EQ(std::strlen(Cmd_LineText()), 8191u);
    EXPECT_EQ(Cmd_JoinArgsFrom(-5), many.substr(0, 8191));
    EXPECT_STREQ(Cmd_JoinArgsFrom(1022), "abcdefg abcdefg");
    EXPECT_STREQ(Cmd_Arg(-1), "");

    // The words share 9216 characters with their terminators: 2 for x, then 9213 + 1, which leaves
    // no room for z.
    EXPECT_EQ(tokenize("x " + std::string(20000, 'y') + " z"), (words_t{"x", std::string(9213, 'y')}));
    EXPECT_EQ(std::strlen(Cmd_JoinArgs()), 8191u);
}

struct Commands : testing::Test, testEngine_t {
    Commands() { boot(); }
};

TEST_F(Commands, RunInOrderWithInsertedTextFirst)
{
    // The text of exec goes ahead of what is still waiting, so 6 comes last. The buffer splits at
    // the ; behind // before the tokenizer sees a comment, so vstr four still runs.
    putFile("outer.cfg", "echo 2; exec inner.txt\r\necho \"5;5\"");
    putFile("inner.txt", "set four \"echo 4\"; echo 3 // ; vstr four");
    EXPECT_EQ(run("echo 1; exec outer; ECHO 6; exec missing; vstr nothing"),
              "1 \nexecing outer\n2 \nexecing inner.txt\n3 \n4 \n5;5 \n6 \ncouldn't exec missing\n");
}

TEST_F(Commands, WaitHoldsTheBufferForWholeRuns)
{
    // A count of 3 covers the rest of this run and the next two.
    EXPECT_EQ(run("wait -7; wait 0; echo a; wait 3; echo b"), "a \n");
    EXPECT_EQ(printedBy(Cbuf_Run) + printedBy(Cbuf_Run), "");
    EXPECT_EQ(printedBy(Cbuf_Run), "b \n");
}

TEST_F(Commands, TheTailOfALongLineNeverRuns)
{
    // The head is 1023 characters, the most a line keeps; the rest is dropped up to the ; outside
    // the quotes.
    const std::string head = "echo \"" + std::string(1017, 'x');
    EXPECT_EQ(run(head + " echo smuggled\"; echo next"), head.substr(6) + " \nnext \n");
}

TEST_F(Commands, AFullBufferRefusesNewTextAndKeepsTheOld)
{
    run("echo moves the start");
    // 65525 + 9 = 65534 characters are waiting: two more are refused, but the single ; below still
    // fits.
    Cbuf_AddText(std::string(65525, '\n') + "echo last");
    EXPECT_EQ(printedBy([] { Cbuf_AddText("ab"); }), "Cbuf_AddText: overflow\n");
    EXPECT_EQ(printedBy([] { Cbuf_InsertText("ab"); }), "Cbuf_InsertText overflowed\n");
    EXPECT_EQ(run(";"), "last \n");
    EXPECT_EQ(fatalText([] { Cbuf_ExecuteText(execWhen_t{3}, "x"); }), "Cbuf_ExecuteText: bad exec_when");
}

TEST_F(Commands, TheFirstHandlerOfANameStays)
{
    // Static, so that the handler can count without a capture and still convert to a plain
    // function pointer.
    static int calls;
    Cmd_AddCommand("probe", [] { calls++; });
    EXPECT_EQ(printedBy([] { Cmd_AddCommand("probe", [] {}); }), "Cmd_AddCommand: probe already defined\n");
    EXPECT_EQ(printedBy([] { Cmd_AddCommand("probe", nullptr); }), "");
    // Without a handler the name falls through to the cvar of the same name.
    Cmd_AddCommand("probe2", nullptr);

    EXPECT_EQ(run("set probe2 cvar; PROBE; cmdlist pro?e"), "probe\nprobe2\n2 commands\n");
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(run("probe2"), HasSubstr("is:\"cvar"));

    Cmd_DeleteCommand("probe");
    EXPECT_THAT(run("probe"), HasSubstr("Unknown command"));
}
