/*
 * Feeds short scripts to the precompiler and compares the tokens and messages that come out with
 * the expected ones. Most tests are tables for check, which stores a text as t.c, reads it up to
 * the first failed read and then takes the host's prints, so a message that no case expects is a
 * failure too. The rest cover what a table can't: runaway expansion, names with equal hashes,
 * random expressions whose value is known beforehand, global defines and the numbered handles for
 * modules. Global defines and handles outlive a single source, so the order of steps matters in
 * their tests.
 */
#include "botlib/script/precompiler.h"
#include "tests/botlib/fixture.h"

#include <random>

using testing::HasSubstr;

namespace {

// A case that leaves out the messages expects silence, as the member is then an empty string.
struct scriptCase_t {
    std::string text;
    std::string tokens;   // up to the first failed read
    std::string messages; // without their file and line; a warning's begins with "?"
};

class BotPrecompiler : public botFixture_t {
protected:
    // One name serves for all texts, so messages name t.c, and a script that includes t.c includes
    // itself.
    sourcePtr_t open(const std::string& text)
    {
        engine.putFile("botfiles/t.c", text);
        return Src_LoadFile(BOTFILES_FOLDER, "t.c");
    }

    // Stops at a failed read, be it the end of the script or an error. The source stays usable,
    // and a further call reads on from there.
    static std::string readTokens(scriptSource_t& source)
    {
        std::string texts;
        for (scriptToken_t token; Src_ReadToken(source, token);)
            texts += (texts.empty() ? "" : " ") + token.text;
        return texts;
    }

    static std::string takeMessages()
    {
        std::string messages;
        std::istringstream lines(botHost.takePrints());
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty())
                messages += (messages.empty() ? "" : " / ") + std::string(line[0] == 'W' ? "?" : "") +
                            line.substr(line.find(": ", line.find(", line ")) + 2);
        }
        return messages;
    }

    void check(const std::vector<scriptCase_t>& cases)
    {
        for (const auto& [text, tokens, messages] : cases) {
            // The source is a temporary and is gone after this statement, so whatever closing it
            // prints is among the messages taken next.
            EXPECT_EQ(readTokens(*open(text)), tokens) << text.substr(0, 200);
            EXPECT_EQ(takeMessages(), messages) << text.substr(0, 200);
        }
    }
};

} // namespace

static std::string repeated(const std::string& text, int count)
{
    std::string all;
    while (count-- > 0)
        all += text;
    return all;
}

TEST_F(BotPrecompiler, FollowsConditionals)
{
    // Skipped text still has its nested conditionals matched, but a #define or #include in it does
    // nothing, which is why c comes out as itself in the fourth case. A directive's operand must
    // stand on its own line unless a backslash joins the next one, so "#if" followed by a line
    // with 1 has no value. A missing #endif is only a warning, and the tokens before it stand.
    check({
        {"#if 0\na\n#elif 1\nb\n#else\nc\n#endif\nd", "b d"},
        {"#if 1\na\n#elif 1\nb\n#elif 0\nc\n#else\nd\n#endif", "a b d"},
        {"#define X\n#ifdef X\na\n#ifndef X\nb\n#else\nc\n#endif\n#endif\n#undef X\n#ifdef X\nd\n#endif", "a c"},
        {"#if 0\n#if 1\na\n#else\nb\n#endif\n#define c 1\n#include \"none\"\n#endif\nc", "c"},
        {"#if 0\n\"hidden\"\n#endif\n\"shown\"", "\"shown\""},
        {"#if 1 && \\\n 0\na\n#endif\nb", "b"},
        {"#define X 2\n#if defined X && !defined(Y) && X == 2\na\n#endif", "a"},
        {"#if 0\n#error stop here\n#endif", "", "#error directive: stop"},
        {"#if X\n#endif", "", "can't evaluate X, not defined"},
        {"#if \"s\"", "", "can't evaluate \"s\""},
        {"#if\n1", "", "no value after #if/#elif"},
        {"#ifdef\nX", "", "#ifdef without name"},
        {"#ifndef 1", "", "expected name after #ifdef, found 1"},
        {"#if 1\na", "a", "?missing #endif"},
        {"#else", "", "misplaced #else"},
        {"#endif", "", "misplaced #endif"},
        {"#if 1\n#else\n#else", "", "#else after #else"},
        {"#if 1\n#else\n#elif 1", "", "misplaced #elif"},
        {"#pragma a b\nc", "c", "?#pragma directive not supported"},
        {"#line 1", "", "#line directive not supported"},
        {"a #IF", "a", "unknown precompiler directive IF"},
        {"#\nif", "", "found # at end of line"},
        {"#", "", "found # without name"},
        {"$\nevalint(1)", "", "found $ at end of line"},
        {"$", "", "found $ without name"},
    });
}

TEST_F(BotPrecompiler, ExpandsDefines)
{
    // One such name fits into a token of 1024, two joined make 1200 and do not.
    const std::string name(600, 'n');
    const std::string string = '"' + name + '"';
    // Warnings let the expansion go on: a redefinition takes the later value, and a missing
    // argument counts as empty. Errors end the read. Neighbouring strings merge into one token,
    // also when they come from defines, so "a" B B gives "abb". Stringizing cuts instead of
    // failing: 1200 letters become 1021, which with the two quotes makes 1023.
    check({
        {"#define A B + \\\n 1\n#define B 2\n#define E\nA E A", "2 + 1 2 + 1"},
        {"#define F(x, y) y x\n#define G (x)\n#define H() h\nF(1 2,\n3) G H", "3 1 2 ( x ) h"},
        {"#define F(x) [x]\nF((1))", "[ 1 ] )"},
        {"#define F(x) [x]\nF(((1,2)))", "[ 1 , 2 ) ] )"},
        {"#define S(x) #x\nS(a b)", "\"ab\""},
        {"#define J(a, b) a##b##_\n#define foo3_ 9\nJ(foo, 3)", "9"},
        {"#define J(a) a ## \"y\"\nJ(\"x\")", "\"xy\""},
        {"#define B \"b\"\nc \"a\" B B c", "c \"abb\" c"},
        {"#define A 1\n#define A 2\nA", "2", "?redefinition of A"},
        {"#define A 1 A 2\nA", "1 2", "recursive define (removed recursion)"},
        {"#define F(x, y) x y\nF(,1) F(2)", "1 2", "?too many comma's / ?too few define parms"},
        {"#define F(x) # 1\nF(2)", "1", "?stringizing operator without define parameter"},
        {"#define F(x) x\nF(1, 2)", "", "?define F has too many parms"},
        {"#define F(x) x\nF 1", "", "define F missing parms"},
        {"#define F(x) x\nF(1", "", "define F incomplete"},
        {"#define J 1 ## a\nJ", "", "can't merge 1 with a"},
        {"#define J a ##", "", "define with misplaced ##"},
        {"#define\nA", "", "#define without name"},
        {"#define F(", "", "expected define parameter"},
        {"#define F(1)", "", "invalid define parameter"},
        {"#define F(a, a)", "", "two the same define parameters"},
        {"#define F(a b)", "", "define not terminated"},
        {"#define F(a\n)", "", "define parameters not terminated"},
        {"#undef 1", "", "expected name, found 1"},
        {"#define J(a) a##a\nJ(" + name + ")", "", ("can't merge " + name + " with " + name).substr(0, 1023)},
        {"#define S " + string + "\nS S", "", "string longer than MAX_TOKEN 1024"},
        {"#define S(x) #x\nS(" + name + " " + name + ")", '"' + std::string(1021, 'n') + '"'},
        {"#define S \"\"\n" + repeated("S ", 100000), "\"\""},
    });
}

TEST_F(BotPrecompiler, StopsScriptsThatNeverEnd)
{
    // D0 is empty and each level names the one below twice, so D40 stands for 2^40 uses of D0
    // without yielding a single token.
    std::string doubling = "#define D0\n";
    for (int level = 1; level <= 40; level++)
        doubling += Com_Fmt("#define D%d D%d D%d\n", level, level - 1, level - 1);
    // Every line spells the path to t.c with a different number of "./", so the script can go on
    // including itself under names that differ.
    std::string selfIncluding;
    for (int spelling = 1; spelling <= 12; spelling++)
        selfIncluding += "#include \"" + repeated("./", spelling) + "t.c\"\n";

    // The limit is on the amount of work and not on recursion alone: 150 uses of a define with
    // 10000 tokens would end by themselves, but at 1.5 million tokens they are stopped as well.
    const std::pair<std::string, const char*> cases[] = {
        {"#define A B\n#define B A\nA", "expands without end"},
        {"#define A x B\n#define B y A\nA", "expands without end"},
        {"#define A 1 + B\n#define B A\n#if A", "can't evaluate"},
        {"#define F(x) G(x x)\n#define G(x) F(x x)\nF(1)", "expands without end"},
        {doubling + "D40", "expands without end"},
        {"#define F(x)" + repeated(" x", 20000) + "\nF()", "expands without end"},
        {"#define B" + repeated(" 1", 10000) + "\n" + repeated("B ", 150), "expands without end"},
        {selfIncluding, "too many defines and includes"},
        {"#include <" + repeated("a ", 2000) + ">", "file name longer than"},
        {"#define F(x) 1\nF(" + repeated("; ", 20000) + ")", "define F parms too long"},
    };
    for (const auto& [text, message] : cases) {
        readTokens(*open(text));
        EXPECT_THAT(botHost.takePrints(), HasSubstr(message)) << text;
    }

    // The failed read drops what is left of the endless expansion but not the script, so the next
    // read finds the word after it.
    const sourcePtr_t source = open("#define A B b\n#define B A a\nA after");
    EXPECT_EQ(readTokens(*source), "");
    EXPECT_EQ(readTokens(*source), "after");
}

TEST_F(BotPrecompiler, TellsApartNamesThatHashAlike)
{
    // Moving two letters up by n and the one between them down by 2n keeps the weighted sum that names hash by.
    constexpr int MOVES = 13;
    // held is the name for n = 0, the one that gets no define. Looking it up has to rule out the
    // 28560 others, and it comes through unchanged, so 100000 uses are joined by 99999 spaces.
    std::string defines, held;
    for (int n = 0; n < MOVES * MOVES * MOVES * MOVES; n++) {
        std::string name;
        // Takes n as four digits in base 13, each of which makes three letters, so no two names
        // are alike.
        for (int rest = n; name.size() < 12; rest /= MOVES) {
            const int move = rest % MOVES - MOVES / 2;
            // A move is -6 to 6, so the outer letters stay within g to s and the middle one within
            // a to y. Move -6 gives "gyg".
            name += {static_cast<char>('m' + move), static_cast<char>('m' - 2 * move), static_cast<char>('m' + move)};
        }
        (n ? defines : held) += n ? "#define " + name + " 1\n" : name;
    }
    // Walking one chain of such names for each use would take minutes here.
    EXPECT_EQ(std::ranges::count(readTokens(*open(defines + repeated(held + " ", 100000))), ' '), 100000 - 1);
}

TEST_F(BotPrecompiler, IncludesFiles)
{
    engine.putFile("botfiles/sub/inner.h", "#define N 4\ninner");
    engine.putFile("botfiles/open.h", "#if 0\nhidden");
    engine.putFile("botfiles/close.h", "#endif");
    engine.putFile("botfiles/broken.h", "#if 0\nhidden @\n#endif");
    // Case and doubled slashes in a path don't matter, and a define made in an included file holds
    // after it. Conditionals belong to their file: the #if in open.h ends with it, so a is still
    // read, and the #endif in close.h can't close the one outside. Without the trailing > the name
    // ends with the line, and N, read before the file is entered, comes first and unexpanded.
    check({
        {"a\n#include \"SUB//Inner.h\"\nN", "a inner 4"},
        {"#include <sub/inner.h>\nN", "inner 4"},
        {"#include <sub/inner.h\nN", "N inner", "?#include missing trailing >"},
        {"#include \"open.h\"\na", "a", "?missing #endif"},
        {"#include \"broken.h\"\na", "a", "can't read token / ?missing #endif"},
        {"#if 1\n#include \"close.h\"\n#endif", "", "misplaced #endif"},
        {"#include \"T.c\"\na", "a", "T.c recursively included"},
        {"#include \"sub/none.h\"", "", "file sub\\none.h not found"},
        {"#include <>", "", "#include without file name between < >"},
        {"#include\n\"open.h\"", "", "#include without file name"},
    });
}

TEST_F(BotPrecompiler, EvaluatesExpressions)
{
    // A negative result comes out as two tokens, "-" and the number. Integer evaluation cuts its
    // operands, so 0.5 counts as false in a condition and as zero in a division. Results wrap at
    // 32 bits, and a shift count is taken modulo 32, so 1 << 33 is 1 << 1 = 2. The two long sums
    // mark a limit: 64 values fit, 65 do not.
    check({
        {"#eval 2-5\nx", "- 3 x"},
        {"#evalfloat 1 - 2.5", "- 1.50"},
        {"#define N 7\n$evalint(N /\n(1 + 1)) $evalfloat(1/4) $evalfloat(1/0.5) $evalint(4/(0|2))", "3 0.25 2.00 2"},
        {"$evalint(1 ? (0 ? 5 : 6) : 7) $evalfloat(0.5 ? 2 : 3) $evalint(0.5 ? 2 : 3)", "6 2.00 3"},
        {"$evalint(-2147483648 / -1) $evalint(-2147483648 % -1) $evalint(1 << 33)", "- 2147483648 0 2"},
        {"#eval 1 ++ 2", "1", "++ or -- used in #if/#elif"},
        {"#eval 1" + repeated(" + 1", 63), "64"},
        {"#eval 1" + repeated(" + 1", 64), "", "out of value space"},
        {"#eval " + repeated("! ", 65) + "1", "", "out of operator space"},
        {"#eval 7 / 0.5", "", "divide by zero in #if/#elif"},
        {"#eval 7 % 0", "", "divide by zero in #if/#elif"},
        {"#evalfloat 7 % 2", "", "illigal operator % on floating point operands"},
        {"#eval ( )", "", "syntax error in #if/#elif"},
        {"#eval 1 2", "", "syntax error in #if/#elif"},
        {"#eval 1 +", "", "trailing operator in #if/#elif"},
        {"#eval * 1", "", "operator * after operator in #if/#elif"},
        {"#eval 1 !", "", "! or ~ after value in #if/#elif"},
        {"#eval 1 = 2", "", "invalid operator = in #if/#elif"},
        {"#eval - ( 5 )", "", "misplaced minus sign in #if/#elif"},
        {"#eval ( 1", "", "too many ( in #if/#elif"},
        {"#eval 1 )", "", "too many ) in #if/#elsif"},
        {"#eval 1 ? 0 ? 5 : 6 : 7", "", "? after ? in #if/#elif"},
        {"#eval 1 : 2", "", ": without ? in #if/#elif"},
        {"#eval defined 1", "", "defined without name in #if/#elif"},
        {"#eval defined ( X", "", "defined without ) in #if/#elif"},
        {"$evalint(", "", "nothing to evaluate"},
        {"$other", "", "unknown precompiler directive other"},
    });
}

namespace {

// Built as a tree, so its value never passes through a parser. Its text has only the parentheses that it needs.
struct randomExpression_t {
    std::string text;
    int32_t value;
    // Of the outermost operator; a higher number binds tighter.
    int precedence;

    // Adds parentheses unless the expression binds tighter than the limit. With limit 9 a product
    // (10) stays bare and a sum (9) is enclosed.
    std::string textAbove(int limit) const { return precedence > limit ? text : "( " + text + " )"; }
};

} // namespace

static randomExpression_t randomExpression(std::mt19937& random, int depth)
{
// Makes the printed mark and the function from the same operator, so the two can't differ.
#define BINARY(mark, precedence)                                                                                       \
    {                                                                                                                  \
#mark, precedence, [](int64_t a, int64_t b) -> int64_t { return a mark b; }                                    \
    }
    static const struct {
        std::string_view mark;
        int precedence;
        // Works in 64 bits, where a product of two 32-bit values, or the lowest one divided by -1,
        // does not overflow. The result is cut to 32 bits afterwards.
        int64_t (*apply)(int64_t, int64_t);
    } OPERATORS[] = {BINARY(*, 10), BINARY(/, 10), BINARY(%, 10), BINARY(+, 9),  BINARY(-, 9),  BINARY(<<, 8),
                     BINARY(>>, 8), BINARY(<, 7),  BINARY(>, 7),  BINARY(<=, 7), BINARY(>=, 7), BINARY(==, 6),
                     BINARY(!=, 6), BINARY(&, 5),  BINARY(^, 4),  BINARY(|, 3),  BINARY(&&, 2), BINARY(||, 1)};
#undef BINARY
    constexpr int UNARY = 11;

    if (depth == 0 || random() % 8 == 0) {
        // Three in four are small, from -9 to 9, so that equal values and zeros come up often. The
        // others are any 32-bit value.
        const auto value = static_cast<int32_t>(random() % 4 ? random() % 19 - 9 : random());
        return {std::to_string(value), value, UNARY};
    }
    const randomExpression_t a = randomExpression(random, depth - 1);
    // Minus is not among the unary operators, because the evaluator refuses it before a
    // parenthesis. It occurs only as the sign of a number.
    if (const auto choice = random() % 10; choice < 2)
        return {(choice ? "! " : "~ ") + a.textAbove(UNARY - 1), choice ? !a.value : ~a.value, UNARY};

    const randomExpression_t b = randomExpression(random, depth - 1);
    const auto& [mark, precedence, apply] = OPERATORS[random() % std::size(OPERATORS)];
    // The evaluator reports a division by zero as an error, so there would be no value to compare.
    // The left side stands in for the whole.
    if (b.value == 0 && (mark == "/" || mark == "%"))
        return a;
    // The text keeps the full shift count. Only the calculation masks it, as the evaluator is
    // expected to.
    const int64_t result = apply(a.value, mark == "<<" || mark == ">>" ? b.value & 31 : b.value);
    // Operators of one level group from the left. So the left side may be of the same level
    // without parentheses, and the right side may not: 8 - 3 - 2, but 8 - ( 3 - 2 ).
    return {a.textAbove(precedence - 1) + " " + std::string(mark) + " " + b.textAbove(precedence),
            static_cast<int32_t>(result), precedence};
}

TEST_F(BotPrecompiler, AgreesWithTheCompilerOnRandomExpressions)
{
    std::mt19937 random(1);
    for (int round = 0; round < 2000; round++) {
        // Depth 5 allows at most 2^5 = 32 numbers, well within the evaluator's 64.
        const randomExpression_t expression = randomExpression(random, 5);
        std::string result = readTokens(*Src_Create(Lex_LoadMemory("#eval " + expression.text, "t"), ""));
        // Joins the minus sign to its number again.
        std::erase(result, ' ');
        ASSERT_EQ(result, std::to_string(expression.value)) << expression.text << botHost.prints;
    }
}

TEST_F(BotPrecompiler, StartsEachSourceWithTheGlobalDefines)
{
    // Opened before the defines exist. It is read after them and still sees X as a plain name, so
    // a source gets its global defines on opening.
    const sourcePtr_t earlier = open("X");
    EXPECT_TRUE(bots.Precomp_GlobalDefine("X 1"));
    EXPECT_TRUE(bots.Precomp_GlobalDefine("X 2"));
    EXPECT_TRUE(bots.Precomp_GlobalDefine("TWICE(a) a a"));
    EXPECT_FALSE(bots.Precomp_GlobalDefine("BAD(1)"));
    EXPECT_EQ(botHost.takePrints(), "Error: file *extern, line 1: invalid define parameter\n");
    EXPECT_EQ(readTokens(*earlier), "X");
    // Both definitions of X are kept. The first one added is in force, and #undef uncovers the
    // second. The second case shows that the #undef touched only its own source.
    check({{"TWICE(X) BAD\n#undef X\nX", "1 1 BAD 2"}, {"X", "1"}});

    startLibrary();
    // Shutting down drops the global defines.
    bots.BotLibShutdown();
    EXPECT_EQ(readTokens(*open("X")), "X");
}

TEST_F(BotPrecompiler, HasBuiltInDefinesOnRequest)
{
    const sourcePtr_t source = open("a\n#undef __LINE__\n__LINE__ __FILE__\n#define __DATE__");
    // Must come before the first read. The built-in names can't be removed or redefined, so
    // __LINE__ still gives 3 after the #undef.
    Src_AddBuiltins(*source);
    EXPECT_EQ(readTokens(*source), "a 3 t.c");
    EXPECT_EQ(takeMessages(), "?can't undef __LINE__ / can't redefine __DATE__");
}

TEST_F(BotPrecompiler, ServesModulesThroughHandles)
{
    engine.putFile("ui/menu.txt", "\"a b\"\n2.5\n#include \"ui/more.txt\"");
    engine.putFile("ui/more.txt", "more");
    // Compared at the end, when all handles are closed again, to show that nothing stays
    // allocated.
    const int zoneBytes = Z_Usage().mainBytes;
    EXPECT_EQ(bots.Precomp_OpenSourceHandle("ui/none.txt"), 0);
    // There are handles 1 to 63. The 64th attempt returns 0, the mark of failure.
    for (int handle = 1; handle <= 64; handle++)
        ASSERT_EQ(bots.Precomp_OpenSourceHandle("ui/menu.txt"), handle % 64);
    // Opens a file from another folder in between. Handle 5 reaches its #include only later and
    // must still find it from its own starting folder.
    open("a bot's script, from another folder");

    module_token_t token;
    const auto next = [&](int handle) {
        const bool isRead = bots.Precomp_HandleToken(handle, &token);
        return std::tuple(isRead, token.type, std::string(token.text), token.intvalue, token.floatvalue);
    };
    EXPECT_EQ(next(5), std::tuple(true, 1, "a b", 0, 0.0f));
    EXPECT_EQ(next(5), std::tuple(true, 3, "2.5", 2, 2.5f));
    // The filling shows how much gets written: 11 letters and the closing null, with the dash
    // behind them untouched.
    char name[16] = "---------------";
    int32_t line = 0;
    EXPECT_TRUE(bots.Precomp_HandleFileLine(5, std::span(name), &line));
    EXPECT_EQ(std::string_view(name, 13), std::string_view("ui/menu.txt\0-", 13));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(next(5), std::tuple(true, 4, "more", 0, 0.0f));
    EXPECT_EQ(next(5), std::tuple(false, 0, "", 0, 0.0f));

    // Handle 1 stays open on purpose, for the message at shutdown.
    for (int handle = 2; handle <= 63; handle++)
        EXPECT_TRUE(bots.Precomp_CloseSourceHandle(handle));
    // Two outside the range at the low end, one already closed and one past the last.
    for (const int handle : {-1, 0, 5, 64}) {
        EXPECT_FALSE(bots.Precomp_HandleToken(handle, &token));
        EXPECT_FALSE(bots.Precomp_HandleFileLine(handle, std::span(name), &line));
        EXPECT_FALSE(bots.Precomp_CloseSourceHandle(handle));
    }

    startLibrary();
    bots.BotLibShutdown();
    EXPECT_THAT(botHost.prints, testing::EndsWith("\nError: file ui/menu.txt still open in precompiler\n"));
    // Shutdown only reports the open source, so its handle can still be closed here.
    EXPECT_TRUE(bots.Precomp_CloseSourceHandle(1));
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}
