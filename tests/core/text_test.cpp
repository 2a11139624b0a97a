/*
 * Pins down the exact results of the text, pattern, path and info string helpers, odd cases
 * included, since other code and network peers depend on them. Most tests run a table of inputs
 * through one function. Those that edit text work on a writable buffer in place, so later checks
 * in such a test build on what earlier calls left there. Printed, fatal and drop messages are
 * captured around a call and compared as well.
 */
#include "core/info.h"
#include "core/path.h"
#include "core/pattern.h"
#include "core/text.h"
#include "tests/support/scripted/engine.h"

#include <gtest/gtest.h>

using namespace std::literals;

TEST(Text, BoundedWritesCutAndTerminate)
{
    char text[4];
    VK_strncpyz(text, "abcdef");
    EXPECT_STREQ(text, "abc");
    VK_strncpyz(text, "a");
    // The copy fills the rest of the buffer with zeros; otherwise the old "c" would still be there
    // behind the terminator.
    EXPECT_EQ(std::string_view(text, 4), "a\0\0\0"sv);
    VK_strcat(text, "xyz");
    EXPECT_STREQ(text, "axy");
    // The target is also an argument. "12axy" is complete before text is overwritten, so the cut
    // gives "12a" and not a mix of old and new.
    EXPECT_EQ(printedBy([&] { Com_sprintf(text, "%i%s", 12, text); }), "Com_sprintf: overflow of 5 in 4\n");
    EXPECT_STREQ(text, "12a");

    // This overwrites the terminator, so the text has no end within its four bytes and appending
    // even nothing is fatal.
    text[3] = 'x';
    EXPECT_EQ(fatalText([&] { VK_strcat(text, ""); }), "VK_strcat: already overflowed");
    EXPECT_EQ(fatalText([&] { Com_sprintf(text, "%32000i", 1); }), "Com_sprintf: overflowed bigbuffer");
}

TEST(Text, ComparesInUpperCaseAsSignedBytes)
{
    EXPECT_EQ(VK_strcmpi("MaP", "mAp"), 0);
    EXPECT_EQ(VK_strcmpi("a", "_"), -1); // 'A' comes before '_', 'a' after it
    // As a signed byte \xE9 is -23, which sorts before 'A' at 65.
    EXPECT_EQ(VK_strcmpi("\xE9", "a"), -1);
    EXPECT_EQ(VK_strcmpi(nullptr, nullptr), -1);
    EXPECT_EQ(VK_strcmpni("abcX", "ABCy", 3), 0);
    EXPECT_EQ(VK_strcmpn("abc", "aBc", 3), 1);
}

TEST(Text, ReadsNumbers)
{
    // The integer stops at the exponent that the other reader applies, so "1e3" is 1 and 1000.
    // Hexadecimal and nan are not understood, a comma ends the number, and 4294967297, which is
    // 2^32 + 1, wraps to 1 as an integer.
    const struct {
        const char* text;
        int32_t integer;
        double number;
    } cases[] = {
        {" -12.5x", -12, -12.5}, {"+.25", 0, 0.25}, {"1e3", 1, 1000},
        {"1,5", 1, 1},           {"0x10", 0, 0},    {"nan", 0, 0},
        {"--1", 0, 0},           {"1e-999", 1, 0},  {"4294967297", 1, 4294967297.0},
    };
    for (const auto& [text, integer, number] : cases) {
        EXPECT_EQ(VK_atoi(text), integer) << text;
        EXPECT_EQ(VK_atof(text), number) << text;
    }
}

TEST(Text, StripsColours)
{
    // A doubled caret leaves one, a caret at the very end stays, and the tab and the byte outside
    // ASCII go.
    char text[] = "^1a^^b\t\xE9^7c^";
    EXPECT_STREQ(VK_stripcolors(text), "a^bc^");
}

TEST(Text, HashesAsPeersDo)
{
    EXPECT_EQ(Com_StringHash("", 32), 0);
    // Only the 'a' counts under a limit of 1: 97 * 119 = 11543, and 11543 ^ (11543 >> 10) = 11543
    // ^ 11 = 11548.
    EXPECT_EQ(Com_StringHash("ab", 1), 11548);
    EXPECT_EQ(Com_StringHash("\xFF", 32), -119); // -119 ^ -1 ^ -1
}

TEST(Text, MatchesPatterns)
{
    // A pattern may end before the name does, so "ab" matches "ABx". The text after a star is tied
    // to its first occurrence without a second try: "*a?c" settles on the first a of "abxabc",
    // meets x where c is wanted, and fails.
    const struct {
        const char *pattern, *name;
        bool matches;
    } cases[] = {
        {"ab", "ABx", true},     {"x*z", "xyzw", true}, {"*.cfg", "a.txt", false}, {"[p-r]x", "Qx", true},
        {"[p-r]x", "sx", false}, {"[a-]", "-", true},   {"[]]b", "]b", true},      {"[[a]", "a", true},
        {"a[", "ab", false},     {"a?", "a", false},    {"a[b]", "a", false},      {"*a?c", "abxabc", false},
        {"*[a]", "x[a]", true},
    };
    for (const auto& [pattern, name, matches] : cases)
        EXPECT_EQ(Com_MatchPattern(pattern, name, false), matches) << pattern << " on " << name;
    EXPECT_FALSE(Com_MatchPattern("ab", "AB", true));
    EXPECT_TRUE(Com_MatchPathPattern("maps/*", "maps\\x.bsp", false));
}

TEST(Text, AddsOnlyAMissingExtension)
{
    // Only a dot inside the last path component counts as an extension, and not one that begins
    // it.
    const std::pair<const char*, const char*> cases[] = {
        {"autoexec", "autoexec.cfg"}, {"x.y", "x.y"}, {"p/q.r/s", "p/q.r/s.cfg"}, {".rc", ".rc.cfg"}, {"", ".cfg"},
    };
    for (const auto& [name, expected] : cases) {
        fixedText_t<64> path(name);
        COM_AddMissingExtension(path.chars, ".cfg");
        EXPECT_EQ(path.view(), expected);
    }
}

TEST(InfoStrings, KeepTheOrderThatPeersSee)
{
    char info[MAX_INFO_STRING] = "\\a\\1\\name\\y";
    // Setting a value removes only a key spelled in the same case and puts the new pair in front,
    // while the lookup ignores case. So Name and name live side by side, and NAME finds the x in
    // front.
    EXPECT_TRUE(Info_SetValueForKey(info, "Name", "x"));
    EXPECT_STREQ(info, "\\Name\\x\\a\\1\\name\\y");
    EXPECT_STREQ(Info_ValueForKey(info, "NAME"), "x");
    EXPECT_TRUE(Info_SetValueForKey(info, "a", ""));
    EXPECT_TRUE(Info_SetValueForKey(info, "name", "z"));
    EXPECT_STREQ(info, "\\name\\z\\Name\\x");

    char big[BIG_INFO_STRING] = "a\\1\\b\\2";
    // The big variant appends the pair at the end instead.
    EXPECT_TRUE(Info_SetBigValue(big, "a", "3"));
    EXPECT_STREQ(big, "\\b\\2\\a\\3");
}

TEST(InfoStrings, ReportWhatTheyRefuse)
{
    char info[MAX_INFO_STRING] = "\\a\\1\\b\\2";
    const auto refusal = [&](std::string_view key, std::string_view value) {
        return printedBy([&] { EXPECT_FALSE(Info_SetValueForKey(info, key, value)); });
    };
    // Both calls break two rules at once, which fixes the order of the checks: backslash before
    // semicolon, semicolon before quote.
    EXPECT_EQ(refusal("a;", "\\"), "Can't use keys or values with a \\\n");
    EXPECT_EQ(refusal("a", "\";"), "Can't use keys or values with a semicolon\n");
    EXPECT_STREQ(info, "\\a\\1\\b\\2");

    // The old pair is removed before the length is checked, so this refusal loses "a". With 1016
    // letters the text is 3 + 1016 + 4 = 1023 characters and fits; one more does not.
    EXPECT_EQ(refusal("a", std::string(1017, 'x')), "Info string length exceeded\n");
    EXPECT_STREQ(info, "\\b\\2");
    EXPECT_TRUE(Info_SetValueForKey(info, "a", std::string(1016, 'x')));

    std::string oversize(BIG_INFO_STRING, 'x');
    EXPECT_EQ(dropText([&] { Info_ValueForKey(oversize.c_str(), "a"); }), "Info_ValueForKey: oversize infostring");
    EXPECT_EQ(dropText([&] { Info_RemoveKey(oversize.data(), "a"); }), "Info_RemoveKey: oversize infostring");
}

TEST(InfoStrings, PrintWithoutTheirSecrets)
{
    EXPECT_EQ(printedBy([] { Info_PrintPairs("\\name\\x\\password\\hush\\odd"); }),
              "name                x\npassword            ********\nodd                 MISSING VALUE\n");
    EXPECT_EQ(printedBy([] { Info_PrintPairs("\\"); }), "");
    // The last separator opens an empty key, which is still padded to 20 columns.
    EXPECT_EQ(printedBy([] { Info_PrintPairs("a\\1\\"); }),
              "a                   1\n" + std::string(20, ' ') + "MISSING VALUE\n");
}
