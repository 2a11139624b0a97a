// The chat states with their queues of heard lines and their pending chats, and starting and stopping it all.
#include "botlib/ai/chat/state.h"

#include "botlib/aas/world.h"
#include "botlib/ai/actions.h"
#include "botlib/ai/chat/match.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/synonyms.h"
#include "botlib/ai/handle_table.h"
#include "botlib/variables.h"

// Handles run from 1 to this number and then start again at 1. Zero is left free, as
// BotChatOldestMessage returns it for no message.
constexpr int MAX_MESSAGE_HANDLE = 8192;

// In one state's queue, or free.
struct heardRecord_t {
    bot_heardmessage_t heard;
    // One link serves both the queue and the free list, so a record must leave one before it
    // enters the other.
    heardRecord_t* next;
};

static botLasting_t<handleTable_t<botChatState_t>> states;

// The records lie on the hunk.
static heardRecord_t* freeRecords;

botChatState_t* BotChatStateOf(int handle)
{
    return states.value.find(handle);
}

// Puts the record at the head of the free list. It does not touch a queue, so the caller unlinks
// the record first.
static void release(heardRecord_t& record)
{
    record.next = std::exchange(freeRecords, &record);
}

// Loads the shared chat data and fills the pool of message records. The answer is BOTERR_NONE
// whatever the loaders made of their files. A nochat value other than 0 leaves out the reply
// chats.
botError_t BotChat_Setup()
{
    BotLoadSynonyms(BotVar_DeclaredText("synfile", "syn.c"));
    BotLoadRandomStrings(BotVar_DeclaredText("rndfile", "rnd.c"));
    BotLoadMatchTemplates(BotVar_DeclaredText("matchfile", "match.c"));
    if (BotVar_DeclaredValue("nochat", "0") == 0)
        BotLoadReplyChats(BotVar_DeclaredText("rchatfile", "rchat.c"));

    // All chat states draw on this one pool, so a bot that leaves its messages unread takes
    // records from the others.
    for (heardRecord_t& record : botArray_t<heardRecord_t>::onHunk(BotVar_DeclaredCount("max_messages", "1024")))
        release(record);
    return BOTERR_NONE;
}

// The states go without handing their records back, because the whole free list is given up with
// them. Until setup runs again, a queued message finds no record.
void BotChat_Shutdown()
{
    states.value.clear();
    freeRecords = nullptr;
    BotFreeInitialChats();
    BotFreeMatchTemplates();
    BotFreeRandomStrings();
    BotFreeSynonyms();
    BotFreeReplyChats();
}

int BotNewChatState()
{
    return states.value.create();
}

void BotDeleteChatState(int handle)
{
    const botChatState_t* state = BotChatStateOf(handle);
    if (!state)
        return;
    // Each call finds its handle at the head and moves firstHeard on, which ends the loop. Without
    // it the shared pool would lose these records for good.
    while (state->firstHeard)
        BotChatDropMessage(handle, state->firstHeard->heard.handle);
    states.value.destroy(handle);
}

// The number is checked before the cast, so the state holds one of the three enum values; a 7, for
// example, becomes neuter.
void BotChatSetGender(int handle, int gender)
{
    const bool known = gender == CHAT_GENDER_FEMALE || gender == CHAT_GENDER_MALE;
    if (botChatState_t* state = BotChatStateOf(handle))
        state->gender = known ? static_cast<chatGender_t>(gender) : CHAT_GENDER_NEUTER;
}

// A null name changes nothing, not even the client, which BotSendPendingChat later uses to issue
// the command.
void BotChatSetName(int handle, const char* name, int client)
{
    if (botChatState_t* state = BotChatStateOf(handle); state && name) {
        state->client = client;
        VK_strncpyz(state->name.chars, name);
    }
}

// Adds the message at the tail. When the pool is empty the new message is lost and those already
// queued stay.
void BotChatQueueMessage(int handle, int type, const char* text)
{
    botChatState_t* state = BotChatStateOf(handle);
    if (!state || !text)
        return;
    if (!freeRecords) {
        BotLibPrint(BOTPRINT_ERROR, "empty console message heap\n");
        return;
    }

    heardRecord_t* record = std::exchange(freeRecords, freeRecords->next);
    // After 8192 comes 8192 % 8192 + 1 = 1. The assignment below also clears the rest of the
    // record, including the link, which must be null at the tail.
    state->lastHandle = state->lastHandle % MAX_MESSAGE_HANDLE + 1;
    *record = {{state->lastHandle, AAS_FrameTime(), type}};
    // Copied after the assignment, which would otherwise wipe the text again.
    VK_strncpyz(record->heard.message, text);

    (state->lastHeard ? state->lastHeard->next : state->firstHeard) = record;
    // Moved on last, since the line above needs the old tail to link the record.
    state->lastHeard = record;
    state->heardCount++;
}

// Takes out one message wherever it stands in the queue; an unknown handle changes nothing.
void BotChatDropMessage(int handle, int messageHandle)
{
    botChatState_t* state = BotChatStateOf(handle);
    if (!state)
        return;
    heardRecord_t* previous = nullptr;
    heardRecord_t* record = state->firstHeard;
    while (record && record->heard.handle != messageHandle)
        previous = std::exchange(record, record->next);
    if (!record)
        return;

    (previous ? previous->next : state->firstHeard) = record->next;
    // For the only record previous is null, so both ends of the queue become null together.
    if (state->lastHeard == record)
        state->lastHeard = previous;
    state->heardCount--;
    release(*record);
}

// The message stays queued. To get the next one, the caller passes the returned handle to
// BotChatDropMessage.
int BotChatOldestMessage(int handle, bot_heardmessage_t* copy)
{
    const botChatState_t* state = BotChatStateOf(handle);
    if (!state || !state->firstHeard || !copy)
        return 0;
    *copy = state->firstHeard->heard;
    return copy->handle;
}

int BotChatMessageCount(int handle)
{
    const botChatState_t* state = BotChatStateOf(handle);
    return state ? state->heardCount : 0;
}

// Measured before takePending runs BotRemoveTildes, so it is the length of the stored text and not
// of the text later handed out.
int BotPendingChatLength(int handle)
{
    const botChatState_t* state = BotChatStateOf(handle);
    return state ? static_cast<int>(state->pendingChat.view().size()) : 0;
}

// Empties the pending chat, so a text can be taken once.
static chatText_t takePending(botChatState_t& state)
{
    chatText_t text = std::exchange(state.pendingChat, {});
    BotRemoveTildes(text);
    return text;
}

void BotTakePendingChat(int handle, std::span<char> buffer)
{
    if (botChatState_t* state = BotChatStateOf(handle))
        BotLibCopyText(buffer, takePending(*state).c_str());
}

void BotSendPendingChat(int handle, int receiver, int mode)
{
    botChatState_t* state = BotChatStateOf(handle);
    if (!state || state->pendingChat.empty())
        return;

    // Taken first: sending enters the game module, which may use or even delete this state.
    const chatText_t text = takePending(*state);
    // With bot_testichat set the line is printed instead of sent, and it is used up all the same.
    if (BotVar_Value("bot_testichat") != 0) {
        BotLibPrint(BOTPRINT_MESSAGE, "%s\n", text.c_str());
        return;
    }
    // Room for a text of 255 characters and the longest prefix: "tell ", a number of up to 11
    // characters and a space make 17.
    char command[2 * MAX_CHAT_CHARS];
    if (mode == CHAT_TO_CLIENT)
        VK_snprintf(command, "tell %d %s", receiver, text.c_str());
    else
        VK_snprintf(command, mode == CHAT_TO_TEAM ? "say_team %s" : "say %s", text.c_str());
    // The last use of the state: nothing may touch it after this call.
    BotActionCommand(state->client, command);
}
