/*
 * Reads tokens from a script file while charging what is kept against a budget taken from the free
 * memory at construction. Text that goes into memory passes through keep, and other records are
 * charged by reserveRecord, so a file that is too large fails as a read error. The message
 * functions build on these and produce the stored form with its escaped references. After
 * construction the reader must be tested, because the other methods use the source without a
 * check.
 */
#include "botlib/ai/chat/reader.h"

#include "botlib/services.h"

// A generous charge for a record and its blocks' headers. Growing lists need room to move, hence the small share.
constexpr int RECORD_BYTES = 160;
constexpr int SHARE_OF_FREE_MEMORY = 4;

chatReader_t::chatReader_t(const char* fileName)
    : file(Src_LoadFile(BOTFILES_FOLDER, fileName)), budget(BotMem_Available() / SHARE_OF_FREE_MEMORY)
{
    if (!file)
        BotLibPrint(BOTPRINT_ERROR, "counldn't load %s\n", fileName);
}

bool chatReader_t::reserveRecord()
{
    // Charged before the test and never given back, so once the budget is below zero later charges
    // fail too.
    budget -= RECORD_BYTES;
    if (budget < 0)
        Src_Error(*file, "not enough memory for the file");
    return budget >= 0;
}

std::optional<botString_t> chatReader_t::keep(std::string_view text)
{
    // A text of 40 chars costs 200: its own length, and 160 for the record around it.
    budget -= static_cast<int>(text.size());
    return reserveRecord() ? std::optional(botString_t(text)) : std::nullopt;
}

std::optional<botString_t> chatReader_t::expectString()
{
    return expect(TOK_STRING) ? keep(Tok_StripQuotes(token.text)) : std::nullopt;
}

static std::optional<std::string> storedForm(const scriptToken_t& component)
{
    if (component.type == TOK_STRING)
        return std::string(Tok_StripQuotes(component.text));
    if (component.matches(TOK_NUMBER, NUM_INTEGER))
        return CHAT_ESCAPE + ('v' + std::to_string(component.intvalue)) + CHAT_ESCAPE;
    // A bare name stands for a random string: name becomes an escape, "rname" and an escape.
    // Quoted text is stored without its quotes and gets no escapes.
    if (component.type == TOK_NAME)
        return CHAT_ESCAPE + ('r' + component.text) + CHAT_ESCAPE;
    return std::nullopt;
}

std::optional<botString_t> chatReader_t::readMessage()
{
    std::string message;
    do {
        if (!expectAny())
            return std::nullopt;
        const auto component = storedForm(token);
        if (!component) {
            Src_Error(*file, "unknown message component %s\n", token.text.c_str());
            return std::nullopt;
        }
        message += *component;
        // Tested after each component, so a message that never ends cannot grow far beyond the
        // limit.
        if (message.size() >= MAX_CHAT_CHARS) {
            Src_Error(*file, "chat message too long\n");
            return std::nullopt;
        }
        if (accept(";"))
            return keep(message);
    } while (expect(","));
    return std::nullopt;
}

std::optional<botVector_t<botString_t>> chatReader_t::readMessages()
{
    botVector_t<botString_t> messages;
    while (!accept("}")) {
        auto message = readMessage();
        if (!message)
            return std::nullopt;
        messages.push_back(std::move(*message));
    }
    // Code that takes the first of several equal choices thereby prefers the message written last.
    std::ranges::reverse(messages);
    return messages;
}
