/*
 * Runs short scripts through the lexer and compares the tokens, their numeric values and the exact
 * messages with what is expected. Most scripts come from memory, and some from files, which are
 * compressed before they are cut into tokens. Lexers keep their position between calls, so in the
 * longer tests each expectation starts where the one before has stopped. Messages are collected in
 * botHost.prints and emptied after a comparison, which keeps one case from affecting the next.
 */
#include "botlib/script/lexer.h"
#include "tests/botlib/fixture.h"

using namespace std::literals;
using BotLexer = botFixture_t;

static std::string tokensOf(lexer_t lexer)
{
    std::string texts;
    // Reading stops at the end of the text and at an error alike, so a faulty script still shows
    // the tokens before the fault. The messages tell the two endings apart.
    for (scriptToken_t token; Lex_ReadToken(lexer, token);)
        texts += token.text + "|";
    return texts;
}

TEST_F(BotLexer, CutsTextIntoTokens)
{
    // The longest name that fits has 1023 characters; one more fails below.
    const std::string longest(1023, 'n');
    // With its quotes this has 1022 characters. Joining it to a string of a single character, an
    // escaped newline, is already too much.
    const std::string longestQuoted = '"' + std::string(1020, 's') + '"';
    // Fields left out are empty or 0, so a case without print also demands that nothing is
    // printed. The longest mark wins, which cuts five # into ##, ## and #. Digits after a
    // backslash are decimal: \065 is 65, an A, and \300 is above 255 and becomes 0xFF. After \x
    // letters go on counting past f, so g is 16. An unknown escape yields a zero character, for
    // which the expected text needs the s suffix.
    const struct {
        std::string text, tokens, print;
        int flags;
    } cases[] = {
        {"a_1 /* x */b// y\n\xC8"
         "c",
         "a_1|b|c|"},
        {"a /* open", "a|"},
        {"a->b>>=c>>>...#####$\\", "a|->|b|>>=|c|>>|>|...|##|##|#|$|\\|"},
        {"10ulx 1.5u 1ll 0b12", "10|x|1.5|u|1|l|0b1|2|"},
        {"\"ab\" /**/\n\"cd\" 'x' 'y' \"\"", "\"abcd\"|'xy'|\"\"|"},
        {"\"ab\" \"c\\\"", "\"ab\"|\"c\\\"|", "", LEXF_NOSTRINGCONCAT | LEXF_NOESCAPES},
        {R"("\\\n\t\"\'\?\x41\065\xg.")", "\"\\\n\t\"'?AA\x10.\"|"},
        {R"("\300")", "\"\xFF\"|", "Warning: file t, line 1: too large value in escape character\n"},
        {R"("\x99999999999")", "\"\xFF\"|", "", LEXF_NOWARNINGS},
        {R"("a\qb" c)", "\"a\0b\"|c|"s, "Error: file t, line 1: unknown escape char\n"},
        {"\"a\\", "", "Error: file t, line 1: unknown escape char\nError: file t, line 1: missing trailing quote\n"},
        {"\n\"a\nb\"", "", "Error: file t, line 2: newline inside string \"a\n"},
        {"a @ b", "a|", "Error: file t, line 1: can't read token\n"},
        {"a @ b", "a|", "", LEXF_NOERRORS},
        {"a@b;+c 12x", "a@b|;|+c|12|x|", "", LEXF_PRIMITIVE},
        {longest, longest + "|"},
        {longest + "n", "", "Error: file t, line 1: name longer than MAX_TOKEN = 1024\n"},
        {longestQuoted, longestQuoted + "|"},
        {longestQuoted + " \"\\n\"", "", "Error: file t, line 1: string longer than MAX_TOKEN = 1024\n"},
        {std::string(1023, '1'), "", "Error: file t, line 1: number longer than MAX_TOKEN = 1024\n"},
        {"0x" + std::string(1022, 'f'), "", "Error: file t, line 1: hexadecimal number longer than MAX_TOKEN = 1024\n"},
    };
    for (const auto& [text, tokens, print, flags] : cases) {
        EXPECT_EQ(tokensOf(Lex_LoadMemory(text, "t", flags)), tokens) << text;
        EXPECT_EQ(botHost.takePrints(), print) << text;
    }
}

TEST_F(BotLexer, GivesTheTypesAndValuesThatModulesSee)
{
    // Types and subtypes are plain numbers here, so renumbering a constant fails the test. 017 is
    // octal and gives 15, but 019 has a 9 and is decimal. Integers wrap at 32 bits: 4294967297
    // becomes 1, even as a real, while 4294967298.5 gives 2 and keeps its full real value. Flags
    // add up: 10uL has the 0x1008 of 019 plus 0x6000 for its suffixes. For strings, literals and
    // names the subtype equals the length of the text, with quotes.
    const struct {
        const char* text;
        int type, subtype;
        uint32_t integer;
        double real;
    } cases[] = {
        {"0x1F", 3, 0x1100, 31, 31},
        {"0B101", 3, 0x1400, 5, 5},
        {"017", 3, 0x1200, 15, 15},
        {"019", 3, 0x1008, 19, 19},
        {"10uL", 3, 0x7008, 10, 10},
        {"4294967297", 3, 0x1008, 1, 1},
        {".5", 3, 0x808, 0, 0.5},
        {"0.25", 3, 0xA00, 0, 0.25},
        {"5.", 3, 0x808, 5, 5},
        {"1.5.3", 3, 0x808, 0, 1.5},
        {"4294967298.5", 3, 0x808, 2, 4294967298.5},
        {"\"ab\"", 1, 4},
        {"'xy'", 2, 4},
        {"name", 4, 4},
    };
    for (const auto& [text, type, subtype, integer, real] : cases) {
        lexer_t lexer = Lex_LoadMemory(text, "t");
        scriptToken_t token;
        ASSERT_TRUE(Lex_ReadToken(lexer, token)) << text;
        EXPECT_THAT(std::tuple(token.type, token.subtype, token.intvalue, token.floatvalue),
                    testing::FieldsAre(type, subtype, integer, real))
            << text;
    }

    // The position in this text is the number of the mark, from 1 to 52, so the order must not
    // change.
    lexer_t marks = Lex_LoadMemory(">>= <<= ... ## && || >= <= == != *= /= %= += -= ++ -- &= |= ^= >> << -> :: .* "
                                   "* / % + - = & | ^ ~ ! > < . , ; : ? ( ) { } [ ] \\ # $",
                                   "t");
    scriptToken_t token;
    for (int number = 1; number <= 52; number++)
        EXPECT_TRUE(Lex_ExpectType(marks, TOK_PUNCTUATION, number, token)) << botHost.takePrints();
}

TEST_F(BotLexer, CompressesFilesButNotMemory)
{
    const char text[] = "a/*\n*/b\n\n\n@";
    EXPECT_EQ(tokensOf(Lex_LoadMemory(text, "t")), "a|b|");
    EXPECT_EQ(botHost.takePrints(), "Error: file t, line 5: can't read token\n");

    engine.putFile("folder/t", text);
    EXPECT_EQ(tokensOf(Lex_LoadFile("folder", "t").value()), "ab|");
    EXPECT_EQ(botHost.takePrints(), "Error: file t, line 2: can't read token\n");
    EXPECT_FALSE(Lex_LoadFile("", "t"));

    // Compressing closes a quote left open at the end, whether or not it has saved a byte for it.
    const std::pair<const char*, const char*> open[] = {
        {"a  \"open", "a|\"open\"|"},
        {"a \"open", "a|\"open\"|"},
        {"\"", "\"\"|"},
        {"\"a\" x // \"\n\"b", "\"a\"|x|\"b\"|"},
    };
    // In the last script the quote inside the line comment must not count as an opening one; just
    // the one before b is left open and gets closed.
    for (const auto& [script, tokens] : open) {
        engine.putFile("open", script);
        EXPECT_EQ(tokensOf(Lex_LoadFile("", "open").value()), tokens) << script;
    }
    EXPECT_EQ(botHost.takePrints(), "");
}

TEST_F(BotLexer, ExpectsChecksAndStepsBack)
{
    lexer_t lexer = Lex_LoadMemory("- 2.5 -7 x 1 ; a\nb c 1.5", "t");
    scriptToken_t token;
    // The minus is a token of its own, so a blank may stand between it and the number.
    EXPECT_EQ(Lex_ReadSignedFloat(lexer), -2.5);
    EXPECT_EQ(Lex_ReadSignedInt(lexer), -7);
    // Checking leaves a token that does not match in place and prints nothing. Expecting, as in
    // the next line, uses it up and reports it.
    EXPECT_FALSE(Lex_CheckType(lexer, TOK_NUMBER, 0, token));
    EXPECT_FALSE(Lex_ExpectType(lexer, TOK_STRING, 0, token));
    EXPECT_FALSE(Lex_ExpectType(lexer, TOK_NUMBER, NUM_DECIMAL | NUM_HEX | NUM_LONG | NUM_FLOAT, token));
    EXPECT_FALSE(Lex_ExpectType(lexer, TOK_PUNCTUATION, PUNCT_COMMA, token));
    // This stops in front of c, which is why the next call finds c and not 1.5.
    EXPECT_TRUE(Lex_SkipToText(lexer, "c"));
    EXPECT_FALSE(Lex_ExpectText(lexer, "d"));
    // Puts c back. SkipUntil then reads past it, so that 1.5 is next and fails as an integer.
    Lex_Unread(lexer);
    EXPECT_TRUE(Lex_SkipUntil(lexer, "c"));
    EXPECT_FALSE(Lex_ReadSignedInt(lexer));
    EXPECT_EQ(botHost.takePrints(), "Error: file t, line 1: expected a string, found x\n"
                                    "Error: file t, line 1: expected hex long float, found 1\n"
                                    "Error: file t, line 1: expected ,, found ;\n"
                                    "Error: file t, line 2: expected d, found c\n"
                                    "Error: file t, line 2: expected integer value, found 1.5\n\n");

    lexer = Lex_LoadMemory("'\\nxy'\tz", "t");
    EXPECT_TRUE(Lex_ReadLiteral(lexer, token));
    // The escape counts as one character and is the one kept; x and y are dropped with the
    // warning.
    EXPECT_EQ(token.text, "'\n'");
    EXPECT_EQ(botHost.takePrints(), "Warning: file t, line 1: too many characters in literal, ignored\n");
    EXPECT_TRUE(Lex_CheckText(lexer, "z"));
    // The tab stands before z in the text. These calls go through the white space in front of the
    // last token read, and give zero when it is used up.
    EXPECT_EQ(Lex_NextChar(lexer), '\t');
    EXPECT_EQ(Lex_NextChar(lexer), '\0');
}
