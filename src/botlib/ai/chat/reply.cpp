// Reply chats: answers to heard lines, from one file that all bots share.
#include "botlib/ai/chat/state.h"

#include "botlib/ai/chat/message_syntax.h"
#include "botlib/ai/chat/reply_keys.h"
#include "botlib/ai/chat/words.h"
#include "botlib/log.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/numeric.h"

namespace {

// Keys decide whether the chat answers a line, and priority decides between chats that do. Each
// message keeps its own repeat time.
struct replyChat_t {
    replyKeys_t keys;
    float priority;
    chatMessages_t messages;
};

using replyChats_t = botVector_t<replyChat_t>;

// The pointers lead into replyChats and hold until that list is replaced or freed. The match is a
// copy with the variables that the chosen chat's keys cut out.
struct reply_t {
    replyChat_t* chat;
    chatMessage_t* message;
    bot_matchresult_t match;
};

} // namespace

// The last in the file comes first.
static botLasting_t<replyChats_t> replyChats;

static bool readReplyChat(botFileReader_t& reader, replyChats_t& chats)
{
    if (!reader.token.is(PUNCT_OPEN_BRACKET))
        return reader.fail("expected [, found %s", reader.token.text.c_str());
    // The form is [keys] = priority { messages }. The record is charged first, so a chat counts
    // against the budget before its keys are read.
    auto keys = reader.reserveRecord() ? BotReadReplyKeys(reader) : std::nullopt;
    if (!keys || !reader.expect("=") || !reader.expect(TOK_NUMBER))
        return false;
    const auto priority = static_cast<float>(reader.token.floatvalue);
    auto texts = reader.expect("{") ? BotReadMessages(reader) : std::nullopt;
    if (texts)
        chats.push_back({std::move(*keys), priority, BotMakeMessages(std::move(*texts))});
    return texts.has_value();
}

void BotLoadReplyChats(const char* fileName)
{
    botFileReader_t reader(fileName);
    if (!reader)
        return;
    // The live list is replaced only at the end, so an error in the file leaves the earlier reply
    // chats in use.
    replyChats_t chats;
    if (!reader.readEach([&] { return readReplyChat(reader, chats); }))
        return;
    std::ranges::reverse(chats);

    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    if (botlibGlobals.botDeveloper) {
        messageChecker_t checker;
        for (const replyChat_t& chat : chats)
            checker.check(chat.messages);
    }
    if (chats.empty())
        BotLibPrint(BOTPRINT_MESSAGE, "no rchats\n");
    replyChats.value = std::move(chats);
}

void BotFreeReplyChats()
{
    replyChats.value = replyChats_t();
}

static bool isFound(const replyKey_t& key, const botChatState_t& state, std::string_view heard,
                    bot_matchresult_t& match)
{
    switch (key.kind) {
    // The two name kinds search in opposite directions: here the heard line is searched for the
    // bot's name, and for KEY_BOT_NAMES the key's own text is.
    case KEY_OWN_NAME: return BotTextHolds(heard, state.name.view());
    case KEY_WORD: return BotFindWord(heard, key.text) != NOT_FOUND;
    // Writes variables into match but leaves its string alone, so the heard view into that string
    // stays valid.
    case KEY_PIECES: return BotMatchPieces(key.pieces, match);
    case KEY_BOT_NAMES: return BotTextHolds(key.text, state.name.view());
    case KEY_GENDER: return state.gender == key.gender;
    }
    return false;
}

static bool answers(const replyChat_t& chat, const botChatState_t& state, bot_matchresult_t& match)
{
    const std::string_view heard = match.string;
    bool wanted = false;
    // One wanted key is enough, but the loop goes on after it, since a later key can still rule
    // the chat out and later pieces can set variables. A chat without a wanted key never answers.
    for (const replyKey_t& key : chat.keys) {
        const bool found = isFound(key, state, heard, match);
        if (key.role == KEY_WANTED)
            wanted |= found;
        else if (found != (key.role == KEY_REQUIRED))
            return false;
    }
    return wanted;
}

static std::optional<reply_t> findBestReply(const botChatState_t& state, const char* heard)
{
    bot_matchresult_t match{};
    VK_strncpyz(match.string, heard);

    std::optional<reply_t> best;
    int bestPriority = -1; // truncated, so of two close priorities the later wins
    for (replyChat_t& chat : replyChats.value) {
        // After a chat of priority 5.7 the bar is 5, so a following 5.2 replaces it while a
        // following 5.0 does not. The start at -1 lets priority 0 take part.
        if (!answers(chat, state, match) || !(chat.priority > static_cast<float>(bestPriority)))
            continue;
        // A chat whose messages were all said lately is passed over, which lets one of lower
        // priority answer.
        if (chatMessage_t* message = BotPickAvailableMessage(chat.messages)) {
            // The match is copied because trying the remaining chats goes on writing to it.
            best = {&chat, message, match};
            // The cap keeps the value within the range of an int.
            bestPriority = Math_FloatToInt(std::min(chat.priority, 2e9f));
        }
    }
    return best;
}

bool BotPickReplyChat(int handle, const char* heard, int messageContext, int variableContext,
                      const chatVariables_t& variables)
{
    botChatState_t* state = BotChatStateOf(handle);
    const auto reply = state && heard ? findBestReply(*state, heard) : std::nullopt;
    if (!reply)
        return false;

    chatInputs_t inputs = {reply->match, messageContext, variableContext, true};
    // The given variables go behind the heard line in the string and replace those of the same
    // number. The ones cut from the line keep their offsets.
    BotAppendVariables(inputs.match, variables);
    if (BotVar_Value("bot_testrchat") == 0) {
        // Marked before the text is built, so a message whose expansion fails is held back as
        // well. The result is still true then, with an empty pendingChat.
        BotMarkMessageSaid(*reply->message);
        state->pendingChat = BotBuildChat(*reply->message, inputs);
        return true;
    }
    // In test mode every message of the chat is built and printed, and none is marked as said. The
    // last one stays in pendingChat.
    for (const chatMessage_t& message : reply->chat->messages) {
        state->pendingChat = BotBuildChat(message, inputs);
        BotRemoveTildes(state->pendingChat);
        BotLibPrint(BOTPRINT_MESSAGE, "%s\n", state->pendingChat.c_str());
    }
    return true;
}

void BotDumpReplyChat()
{
    BotLog_Print("BotDumpReplyChat:\n");
    for (const replyChat_t& chat : replyChats.value) {
        // The priority is shown rounded to a whole number, so 5.7 appears as 6.
        BotLog_Print("%s = %1.0f\n", BotReplyKeysText(chat.keys).c_str(), chat.priority);
        BotDumpMessages(chat.messages);
    }
}

void BotPrintReplyKeys(size_t replyChat)
{
    // The index follows the reversed list: 0 is the last chat in the file. An index past the end
    // prints nothing.
    if (replyChat < replyChats.value.size())
        BotLibPrint(BOTPRINT_MESSAGE, "%s\n", BotReplyKeysText(replyChats.value[replyChat].keys).c_str());
}

void BotResetReplyTimes()
{
    for (replyChat_t& chat : replyChats.value) {
        // Zero makes a message available at any frame time from zero on, whenever it was last
        // said.
        for (chatMessage_t& message : chat.messages)
            message.time = 0;
    }
}
