// The bots' chat: what each has heard, matching lines against templates, and building what it says next.
// A bad handle is reported and does nothing. Texts and records may be null; the call then does nothing either.
#pragma once

#include "botlib/ai/chat_records.h"
#include "botlib/botlib.h"

// A file that does not load only leaves its part of the vocabulary empty.
botError_t BotChat_Setup();
void BotChat_Shutdown();

int BotNewChatState();
void BotDeleteChatState(int handle);
void BotChatSetGender(int handle, int gender);
void BotChatSetName(int handle, const char* name, int client);
botError_t BotChatLoadFile(int handle, const char* fileName, const char* chatName);

// The lines that the bot has heard, oldest first. The oldest's handle is 0 when there is none.
void BotChatQueueMessage(int handle, int type, const char* text);
void BotChatDropMessage(int handle, int messageHandle);
int BotChatOldestMessage(int handle, bot_heardmessage_t* copy);
int BotChatMessageCount(int handle);

// These build the pending chat. Contexts are bits that select groups of synonyms.
void BotPickInitialChat(int handle, const char* type, int messageContext, const chatVariables_t& variables);
int BotInitialChatCount(int handle, const char* type);
bool BotPickReplyChat(int handle, const char* heard, int messageContext, int variableContext,
                      const chatVariables_t& variables);

int BotPendingChatLength(int handle);
void BotSendPendingChat(int handle, int receiver, int mode);
void BotTakePendingChat(int handle, std::span<char> buffer);

// The index of the first occurrence, or -1.
int BotStringFind(const char* text, const char* wanted, bool exactCase);
bool BotMatchTemplates(const char* text, bot_matchresult_t* match, int context);
void BotMatchVariable(const bot_matchresult_t* match, int number, std::span<char> buffer);
void BotCollapseWhiteSpace(char* text);

// The buffer holds a terminated text, which grows neither out of it nor past 255 characters.
void BotApplySynonyms(std::span<char> buffer, int context);
