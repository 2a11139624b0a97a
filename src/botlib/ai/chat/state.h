// What the library keeps of one bot's chatting.
#pragma once

#include "botlib/ai/chat/construct.h"

struct chatType_t {
    fixedText_t<32> name;
    chatMessages_t messages;
};
using initialChats_t = botVector_t<chatType_t>;

struct heardRecord_t;

struct botChatState_t {
    static constexpr char KIND[] = "chat state";

    chatGender_t gender;
    int client;
    fixedText_t<32> name;
    chatText_t pendingChat;

    int lastHandle;
    heardRecord_t* firstHeard;
    heardRecord_t* lastHeard;
    int heardCount;

    initialChats_t* initialChats; // the cache's set, this state's own, or none
    botPtr_t<initialChats_t> ownChats;
};

// Null, with a message, for a bad handle.
botChatState_t* BotChatStateOf(int handle);

void BotFreeInitialChats();
void BotLoadReplyChats(const char* fileName);
void BotFreeReplyChats();

// For developers. The dumps go to the log; the last makes every reply available again.
void BotDumpInitialChats(const initialChats_t& set);
void BotDumpReplyChat();
void BotPrintReplyKeys(size_t replyChat);
void BotResetReplyTimes();
