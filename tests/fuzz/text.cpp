// The tokenizers, the compressor, patterns, completion and info strings, on one text.
#include "core/text.h"
#include "core/command.h"
#include "core/completion.h"
#include "core/info.h"
#include "core/parse.h"
#include "core/pattern.h"
#include "tests/fuzz/fuzz.h"

#include <cstdlib>

// Turns each input into one text and passes it through the parsers, the info string editor, the
// pattern matcher and console completion. The seeds give each of them something in its own syntax.
// Some calls take the whole text, while others need two strings and get its first third and the
// rest.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    return {toBytes("a/b // c\n{ \"d e\" /* f */ { g } }"), toBytes("\\name\\x\\rate\\1"), toBytes("*[a-c]?]]abc"),
            toBytes("/cvar 1"), toBytes("callvote map x")};
}

// A heap block of the exact size, so that one byte too far is seen.
static std::vector<char> exactCopy(const std::string& text)
{
    return {text.c_str(), text.c_str() + text.size() + 1};
}

static void tokenize(const std::string& text)
{
    std::vector<char> copy = exactCopy(text);
    Cmd_ParseArgs(copy.data());
    Cmd_JoinArgs();
    // Ends only if every call moves the cursor on, so a reader that stands still shows up as a
    // hang.
    for (const char* cursor = copy.data(); *cursor;)
        COM_ReadToken(cursor, text.size() % 2 != 0);
    for (char* cursor = copy.data(); *cursor;)
        COM_CompressBlock(cursor);
    COM_Compress(exactCopy(text).data());
}

static void editInfo(const std::string& text, const std::string& key)
{
    fixedText_t<MAX_INFO_STRING> info("\\" + text);
    Info_PrintPairs(info.c_str());
    Info_RemoveKey(info.chars, key);
    // A value that was accepted must read back unchanged; a refused one is not checked.
    if (Info_SetValueForKey(info.chars, key, "v") && Info_ValueForKey(info.c_str(), key.c_str()) != std::string("v"))
        std::abort();
}

static void run(testEngine_t&, std::span<const uint8_t> input)
{
    // Passing through c_str() cuts the text at its first zero byte, as a C string would be.
    const std::string text = std::string(input.begin(), input.end()).c_str();
    // Ten characters split into a head of 3 and a rest of 7; under three, the head is empty.
    const std::string head = text.substr(0, text.size() / 3);
    tokenize(text);
    editInfo(text.substr(head.size()), head);
    Com_MatchPattern(head, text.substr(head.size()), false);

    editField_t field{};
    VK_strncpyz(field.buffer, text);
    Com_CompleteConsoleLine(field);
}

FUZZ_TARGET(text, setUp, run);
