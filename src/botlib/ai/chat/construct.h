// Turning a stored message into what a bot says: its references expanded, its synonyms varied.
#pragma once

#include "botlib/ai/chat.h"
#include "botlib/memory.h"
#include "core/text.h"

using chatText_t = fixedText_t<MAX_CHAT_CHARS>;

struct chatMessage_t {
    botString_t text;
    float time; // before which it is not said again
};
using chatMessages_t = botVector_t<chatMessage_t>;

chatMessages_t BotMakeMessages(botVector_t<botString_t>&& texts);

// One that has not been said lately, by chance; null when there is none.
chatMessage_t* BotPickAvailableMessage(chatMessages_t& messages);
void BotMarkMessageSaid(chatMessage_t& message);

// To the log, in braces.
void BotDumpMessages(const chatMessages_t& messages);

// Where a message's variables come from, and which synonyms apply.
struct chatInputs_t {
    bot_matchresult_t match;
    int messageContext, variableContext;
    bool isReply;
};

// Appends the given variables to the record's string, as far as they fit.
void BotAppendVariables(bot_matchresult_t& match, const chatVariables_t& variables);

// Empty when the expansion fails.
chatText_t BotBuildChat(const chatMessage_t& message, const chatInputs_t& inputs);

// Of two tildes together the second stays.
void BotRemoveTildes(chatText_t& text);

// For developers: reports bad escapes, and logs each unknown random string once.
class messageChecker_t {
public:
    void check(const chatMessages_t& messages);

private:
    void checkRandomString(const std::string& name);

    std::vector<std::string> missing;
};
