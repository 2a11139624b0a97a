/*
 * Keeps stored messages with the time from which each may be said again, picks one by chance and
 * expands it into the text a bot says. BotBuildChat runs BotConstructChat over the text in passes,
 * each reading the output of the one before, because a random string can bring in further
 * references. Variables reach the expansion through the match record, so BotAppendVariables has to
 * run before BotBuildChat. The checker walks the same reference syntax without expanding anything.
 */
#include "botlib/ai/chat/construct.h"

#include "botlib/aas/world.h"
#include "botlib/ai/chance.h"
#include "botlib/ai/chat/match.h"
#include "botlib/ai/chat/message_syntax.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/synonyms.h"
#include "botlib/log.h"
#include "botlib/services.h"

constexpr float REPEAT_SECONDS = 20;
// Bounds the passes over one message, since random strings that name each other would otherwise
// expand without end.
constexpr int MAX_EXPANSIONS = 10;

chatMessages_t BotMakeMessages(botVector_t<botString_t>&& texts)
{
    chatMessages_t messages;
    messages.reserve(texts.size());
    // The start value is -40, well before frame time zero, so a new message can be said at once.
    for (botString_t& text : texts)
        messages.push_back({std::move(text), -2 * REPEAT_SECONDS});
    return messages;
}

chatMessage_t* BotPickAvailableMessage(chatMessages_t& messages)
{
    const auto isAvailable = [](const chatMessage_t& message) { return message.time <= AAS_FrameTime(); };
    const auto available = static_cast<size_t>(std::ranges::count_if(messages, isAvailable));
    if (available == 0)
        return nullptr;
    size_t toSkip = BotRandomIndex(available);
    // Only available messages use up toSkip, because the && stops at the others. With A and C
    // available, B not, and toSkip at 1, A lowers it to 0, B leaves it alone and C is taken.
    return &*std::ranges::find_if(messages, [&](const auto& message) { return isAvailable(message) && toSkip-- == 0; });
}

void BotMarkMessageSaid(chatMessage_t& message)
{
    // A message said at frame time 100 gets 120, and is available again from 120 on, that moment
    // included.
    message.time = AAS_FrameTime() + REPEAT_SECONDS;
}

void BotDumpMessages(const chatMessages_t& messages)
{
    BotLog_Print("{\n");
    for (const chatMessage_t& message : messages)
        BotLog_Print("\t\"%s\";\n", message.text.c_str());
    BotLog_Print("}\n");
}

void BotAppendVariables(bot_matchresult_t& match, const chatVariables_t& variables)
{
    for (size_t number = 0; number < variables.size(); number++) {
        // A null entry leaves the record's own variable of that number in place.
        if (!variables[number])
            continue;
        // The length is measured after the append, so a text that was cut gets its shortened
        // length. Appending "Sarge" and "Doom" as 0 and 2 to an empty string gives "SargeDoom",
        // with offset 0 and length 5, then offset 5 and length 4.
        const size_t start = VK_FieldText(match.string).size();
        VK_strcat(match.string, variables[number]);
        match.variables[number] = {.offset = static_cast<int8_t>(start),
                                   .length = static_cast<int32_t>(VK_FieldText(match.string).size() - start)};
    }
}

namespace {

struct reference_t {
    char kind;
    std::string_view name;
};

// FINAL means that the pass put in no random string, so another pass would find nothing to expand.
// MAY_HOLD_MORE asks for one.
enum expansion_t { EXPANSION_FAILED, EXPANSION_FINAL, EXPANSION_MAY_HOLD_MORE };

// One pass over a message.
struct expander_t {
    // Borrowed from the caller's text, which must stay unchanged during the pass; the result
    // therefore grows in a separate output.
    const char* message;
    const chatInputs_t& inputs;
    chatText_t output{};
    size_t length = 0;

    bool append(std::string_view text)
    {
        // Reaching the limit already counts as too long, which leaves a char for the terminator. A
        // text that does not fit is refused whole.
        if (length + text.size() >= MAX_CHAT_CHARS)
            return false;
        length += text.copy(output.chars + length, text.size());
        return true;
    }

    void reportTooLong() const { BotLibPrint(BOTPRINT_ERROR, "BotConstructChat: message \"%s\" too long\n", message); }

    // References inside the random string are copied as they are and wait for the next pass.
    bool appendRandomString(std::string_view name)
    {
        const char* text = BotRandomString(name);
        if (!text)
            BotLibPrint(BOTPRINT_ERROR, "BotConstructChat: unknown random string %s\n", chatText_t(name).c_str());
        else if (append(text))
            return true;
        else
            reportTooLong();
        return false;
    }

    bool appendVariable(int number)
    {
        // BotVariableText indexes the variables without a check of its own, so the number from the
        // message has to be tested here.
        if (number < 0 || number >= MAX_MATCH_VARIABLES) {
            BotLibPrint(BOTPRINT_ERROR, "BotConstructChat: message %s variable %d out of range\n", message, number);
            return false;
        }
        // Players write these texts, and the next pass must not take any of it for a reference.
        chatText_t text(BotVariableText(inputs.match, number));
        *std::remove(text.chars, text.chars + text.view().size(), CHAT_ESCAPE) = '\0';

        (inputs.isReply ? BotApplyReplySynonyms : BotApplySynonyms)(std::span(text.chars), inputs.variableContext);
        const bool fits = append(text.view());
        if (!fits)
            BotLibPrint(BOTPRINT_ERROR, "BotConstructChat: message %s too long\n", message);
        return fits;
    }
};

} // namespace

// False for an empty text too, so takeReference can read the kind from the first char.
static bool beginsReference(std::string_view afterEscape)
{
    return afterEscape.starts_with('r') || afterEscape.starts_with('v');
}

// Takes a reference, less its opening escape, off the text; none when it is never closed.
static std::optional<reference_t> takeReference(std::string_view& text)
{
    // For "rname", an escape and " hi", close is 5: the kind is 'r', the name is "name" and " hi"
    // stays in the text. Without a closing escape the text is left untouched, and BotConstructChat
    // relies on that to tell an unclosed reference from a stray escape.
    const size_t close = text.find(CHAT_ESCAPE);
    if (close == text.npos)
        return std::nullopt;
    const reference_t reference = {text[0], text.substr(1, close - 1)};
    text.remove_prefix(close + 1);
    return reference;
}

static expansion_t BotConstructChat(expander_t& expander)
{
    expansion_t result = EXPANSION_FINAL;
    for (std::string_view rest = expander.message; !rest.empty();) {
        const std::string_view first = rest.substr(0, 1);
        rest.remove_prefix(1);
        if (first[0] != CHAT_ESCAPE) {
            // A literal char that does not fit ends the pass but keeps what was built so far. A
            // reference that does not fit fails the whole message.
            if (expander.append(first))
                continue;
            expander.reportTooLong();
            break;
        }

        const auto reference = beginsReference(rest) ? takeReference(rest) : std::nullopt;
        if (!reference) {
            BotLibPrint(BOTPRINT_FATAL, "BotConstructChat: message \"%s\" invalid escape char\n", expander.message);
            // An escape before some other char is merely dropped, and the scan goes on with that
            // char as plain text.
            if (rest.empty() || beginsReference(rest))
                return EXPANSION_FAILED; // it is never closed
        } else if (reference->kind == 'v') {
            if (!expander.appendVariable(VK_atoi(reference->name)))
                return EXPANSION_FAILED;
        } else {
            if (!expander.appendRandomString(reference->name))
                return EXPANSION_FAILED;
            result = EXPANSION_MAY_HOLD_MORE;
        }
    }
    // Done after the loop, so that the words which references brought in are varied along with the
    // message's own.
    BotApplyWeightedSynonyms(expander.output.chars, expander.inputs.messageContext);
    return result;
}

chatText_t BotBuildChat(const chatMessage_t& message, const chatInputs_t& inputs)
{
    chatText_t text(message.text);
    for (int pass = 0; pass < MAX_EXPANSIONS; pass++) {
        expander_t expander{text.c_str(), inputs};
        const expansion_t result = BotConstructChat(expander);
        if (result == EXPANSION_FAILED)
            return {};
        // Replaced only after the pass is over, because expander.message points into this text.
        text = expander.output;
        if (result == EXPANSION_FINAL)
            return text;
    }
    // The last pass's text is still returned, possibly with references left in it.
    BotLibPrint(BOTPRINT_WARNING, "too many expansions in chat message\n");
    BotLibPrint(BOTPRINT_WARNING, "%s\n", text.c_str());
    return text;
}

void BotRemoveTildes(chatText_t& text)
{
    char* out = text.chars;
    for (const char* in = text.chars; *in; *out++ = *in++) {
        // The first tilde is skipped and the char after it copied without a test, so "a~~b"
        // becomes "a~b" and "~a" becomes "a". A tilde at the end is dropped.
        if (*in == '~' && !*++in)
            break;
    }
    *out = '\0';
}

void messageChecker_t::checkRandomString(const std::string& name)
{
    // A list that exists but is empty counts as missing too, since BotRandomString gives null for
    // both. Names are remembered per checker, so one checker should serve all the messages of a
    // load.
    if (BotRandomString(name) || std::ranges::count(missing, name) > 0)
        return;
    BotLog_Print("%s = {\"%s\"} //MISSING RANDOM\r\n", name.c_str(), name.c_str());
    missing.push_back(name);
}

void messageChecker_t::check(const chatMessages_t& messages)
{
    for (const chatMessage_t& message : messages) {
        std::string_view rest = message.text;
        for (size_t escape; (escape = rest.find(CHAT_ESCAPE)) != rest.npos;) {
            // Dropping the escape first makes the scan advance even past a bad reference. A good
            // one also loses its closing escape, which would otherwise be taken for the start of
            // another.
            rest.remove_prefix(escape + 1);
            const auto reference = beginsReference(rest) ? takeReference(rest) : std::nullopt;
            if (!reference)
                BotLibPrint(BOTPRINT_FATAL, "BotCheckChatMessageIntegrety: message \"%s\" invalid escape char\n",
                            message.text.c_str());
            else if (reference->kind == 'r')
                checkRandomString(std::string(reference->name));
        }
    }
}
