#include "botlib/ai/file_reader.h"

#include "botlib/services.h"
#include "core/text.h"

// A generous charge for a record and its blocks' headers. Growing lists need room to move, hence the small share, and
// file after file must not take the last of the zone.
constexpr int RECORD_BYTES = 160;
constexpr int SHARE_OF_FREE_MEMORY = 4;
constexpr int SPARED_BYTES = 1 << 20;

botFileReader_t::botFileReader_t(const char* fileName)
    : file(Src_LoadFile(BOTFILES_FOLDER, fileName)), budget((BotMem_Available() - SPARED_BYTES) / SHARE_OF_FREE_MEMORY)
{
    if (!file)
        BotLibPrint(BOTPRINT_ERROR, "counldn't load %s\n", fileName);
}

bool botFileReader_t::expectInteger(int32_t& value)
{
    const bool found = expect(TOK_NUMBER, NUM_INTEGER);
    value = static_cast<int32_t>(token.intvalue);
    return found;
}

bool botFileReader_t::skipBlock()
{
    for (int depth = 1; depth > 0;) {
        if (!expectAny())
            return false;
        depth += token.is(PUNCT_OPEN_BRACE) - token.is(PUNCT_CLOSE_BRACE);
    }
    return true;
}

bool botFileReader_t::fail(const char* format, ...) const
{
    char complaint[MAX_TOKEN];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(complaint, format, arguments);
    va_end(arguments);
    Src_Error(*file, "%s", complaint);
    return false;
}

bool botFileReader_t::reserveRecord()
{
    budget -= RECORD_BYTES;
    return budget >= 0 || fail("not enough memory for the file");
}

std::optional<botString_t> botFileReader_t::keep(std::string_view text)
{
    budget -= static_cast<int>(text.size());
    return reserveRecord() ? std::optional(botString_t(text)) : std::nullopt;
}

std::optional<botString_t> botFileReader_t::expectString()
{
    return expect(TOK_STRING) ? keep(Tok_StripQuotes(token.text)) : std::nullopt;
}
