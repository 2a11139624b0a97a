/*
 * Reads messages from a file and turns each into one string in which variables and random strings
 * are references between escapes. BotReadMessages repeats readMessage until the closing brace, and
 * storedForm translates one component at a time; a failure anywhere gives up the whole list.
 */
#include "botlib/ai/chat/message_syntax.h"

static std::optional<std::string> storedForm(const scriptToken_t& component)
{
    if (component.type == TOK_STRING)
        return std::string(Tok_StripQuotes(component.text));
    // The number 0 becomes an escape, "v0" and an escape. The parentheses make the letter join the
    // string first; two chars side by side would be added as integers.
    if (component.matches(TOK_NUMBER, NUM_INTEGER))
        return CHAT_ESCAPE + ('v' + std::to_string(component.intvalue)) + CHAT_ESCAPE;
    if (component.type == TOK_NAME)
        return CHAT_ESCAPE + ('r' + component.text) + CHAT_ESCAPE;
    return std::nullopt;
}

static std::optional<botString_t> readMessage(botFileReader_t& reader)
{
    std::string message;
    do {
        if (!reader.expectAny())
            return std::nullopt;
        const auto component = storedForm(reader.token);
        if (!component) {
            reader.fail("unknown message component %s\n", reader.token.text.c_str());
            return std::nullopt;
        }
        message += *component;
        // The stored form counts, so a reference to variable 0 takes four chars. The limit itself
        // is refused, as the expansion also needs room for a terminator.
        if (message.size() >= MAX_CHAT_CHARS) {
            reader.fail("chat message too long\n");
            return std::nullopt;
        }
        if (reader.accept(";"))
            return reader.keep(message);
    } while (reader.expect(","));
    return std::nullopt;
}

std::optional<botVector_t<botString_t>> BotReadMessages(botFileReader_t& reader)
{
    botVector_t<botString_t> messages;
    // The caller has read the opening brace. An empty block gives an empty list, not a failure.
    while (!reader.accept("}")) {
        auto message = readMessage(reader);
        if (!message)
            return std::nullopt;
        messages.push_back(std::move(*message));
    }
    std::ranges::reverse(messages);
    return messages;
}
