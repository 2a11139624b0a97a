/*
 * Checks how script text is cut into tokens and how it is squeezed in place. The token tests drain
 * a text through a cursor that the reader moves forward, then compare words, line count and
 * warnings. The compression tests compare the rewritten buffer with the wanted text.
 * COM_StartParse comes first wherever lines or warnings are checked, because the parser keeps a
 * script name and a line number between calls.
 */
#include "core/parse.h"
#include "tests/support/scripted/platform.h"

#include <cstring>
#include <gtest/gtest.h>

using words_t = std::vector<std::string>;

static words_t tokens(const std::string& text, bool allowLineBreaks)
{
    COM_StartParse("script");
    words_t words;
    // The loop must test the cursor and not the token, since an empty token can also mark a line
    // end: without line breaks, "a // c\nb\nc" gives a, "", b, "", c.
    for (const char* cursor = text.c_str(); *cursor;)
        words.emplace_back(COM_ReadToken(cursor, allowLineBreaks));
    return words;
}

TEST(ScriptTokens, SplitAtWhiteSpaceOnly)
{
    const struct {
        const char* text;
        bool allowLineBreaks;
        words_t words;
        int lines;
    } cases[] = {
        {"a{b ( 1 )", true, {"a{b", "(", "1", ")"}, 0},
        {"a // c\n\n b//c", true, {"a", "b//c"}, 2},
        {"a // c\nb\nc", false, {"a", "", "b", "", "c"}, 2},
        {"a /* \n */ b /* open", false, {"a", "b", ""}, 0},
        {"/x /\"y z\" / \"open", true, {"/x", "/y z", "/", "open"}, 0},
    };
    for (const auto& [text, allowLineBreaks, words, lines] : cases) {
        EXPECT_EQ(tokens(text, allowLineBreaks), words) << text;
        EXPECT_EQ(COM_ParseLineNumber(), lines) << text;
    }
}

TEST(ScriptTokens, AreCutWithAWarning)
{
    const auto letters = [](size_t count) { return std::string(count, 'x'); };
    // An unquoted word loses nothing at the cut: 1023 + 477 = 1500.
    EXPECT_EQ(tokens(letters(1500), true), (words_t{letters(1023), letters(477)}));
    EXPECT_EQ(scripted.takeOutput(), "WARNING: script, line 0: Token exceeded 1022 chars, truncated.\n");
    EXPECT_EQ(tokens('"' + letters(1022) + '"', true), words_t{letters(1022)});
    // In a quoted text the cut costs one letter: 1025 come back as 1022 and 2, the rest being read
    // as a plain word.
    EXPECT_EQ(tokens('"' + letters(1025), true), (words_t{letters(1022), letters(2)}));
}

TEST(ScriptCompression, NeverOutgrowsItsText)
{
    const std::pair<std::string, const char*> cases[] = {
        {"textures/x // note\n{ map y }  ", "textures/x\n{ map y }"},
        {"a{b}c", "a{b}c"},
        {"/**/a{b}c", "a { b } c"},
        {" \t a/* \n */b \"c  //\" ", " ab \"c  //\""},
        {"a  \"open", "a \"open\""},
        {"\"open", "\"open"},
    };
    for (auto [text, expected] : cases) {
        EXPECT_EQ(COM_Compress(text.data()), static_cast<int>(std::strlen(expected)));
        EXPECT_STREQ(text.c_str(), expected);
    }
    EXPECT_EQ(scripted.takeOutput(), "");
}

TEST(ScriptCompression, CutsOutNamedBlocks)
{
    char text[] = "// first\n one\n{\n  { a }\n} two { \"}\" } } three {";
    char* cursor = text;
    COM_StartParse("shaders");
    const auto next = [&] {
        const compressedBlock_t block = COM_CompressBlock(cursor);
        return words_t{std::string(block.name), std::string(block.body), scripted.takeOutput()};
    };
    // Four newlines precede the stray brace, and lines count from 0. The brace comes back as a
    // name without a body, so the next call still finds "three".
    const std::string warning = "WARNING: shaders, line 4: Unmatched braces in shader text\n";
    EXPECT_EQ(next(), (words_t{"one", "{\n{ a }\n}", ""}));
    EXPECT_EQ(next(), (words_t{"two", "{ \"}\" }", ""}));
    EXPECT_EQ(next(), (words_t{"}", "", warning}));
    EXPECT_EQ(next(), (words_t{"three", "{", warning}));
    EXPECT_EQ(*cursor, '\0');
}
