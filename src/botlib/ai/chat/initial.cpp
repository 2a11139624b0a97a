// Initial chats: a character's own lines, by the type of occasion. Bots of one character share a cached set.
#include "botlib/ai/chat/state.h"

#include "botlib/ai/chat/message_syntax.h"
#include "botlib/log.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/limits.h"

// One entry serves one pair of file and chat name. With all of them taken, loading a further pair
// fails.
constexpr size_t MAX_CACHED_SETS = 64;

namespace {

// An entry is free as long as set is null, even if a failed load has left names in it.
struct cachedSet_t {
    botPtr_t<initialChats_t> set;
    fixedText_t<MAX_VKPATH> fileName, chatName;
};

using cache_t = std::array<cachedSet_t, MAX_CACHED_SETS>;

} // namespace

// Fills from the front, and empties only at shutdown.
static botLasting_t<cache_t> cache;

void BotFreeInitialChats()
{
    // Destroys the cached sets. A chat state that took its initialChats from here must load again
    // before it uses them.
    cache.value = {};
}

// Reads entries of the form type "name" { messages } up to the brace that closes the chat.
// Reaching the end of the file first is a failure.
static bool readTypes(botFileReader_t& reader, initialChats_t& set)
{
    while (reader.expectAny()) {
        if (reader.token.is(PUNCT_CLOSE_BRACE))
            return true;
        if (reader.token.text != "type")
            return reader.fail("expected type found %s\n", reader.token.text.c_str());
        const auto name = reader.expectString();
        auto texts = name && reader.expect("{") ? BotReadMessages(reader) : std::nullopt;
        if (!texts)
            break;
        set.push_back({decltype(chatType_t::name)(*name), BotMakeMessages(std::move(*texts))});
    }
    return false;
}

static bool readChat(botFileReader_t& reader, std::string_view wanted, botPtr_t<initialChats_t>& set)
{
    if (reader.token.text != "chat")
        return reader.fail("unknown definition %s\n", reader.token.text.c_str());
    if (!reader.expect(TOK_STRING))
        return false;
    const bool isWanted = VK_EqualNoCase(Tok_StripQuotes(reader.token.text), wanted);
    // An existing set is kept, so two blocks with the wanted name add their types to the same set.
    // The set is made even for an empty block, which lets the loader tell an empty chat from one
    // that was not found.
    if (isWanted && !set)
        set = BotMem_New<initialChats_t>();
    return reader.expect("{") && (isWanted ? readTypes(reader, *set) : reader.skipBlock());
}

static botPtr_t<initialChats_t> BotLoadInitialChats(const char* fileName, const char* chatName)
{
    botFileReader_t reader(fileName);
    if (!reader)
        return nullptr;
    botPtr_t<initialChats_t> set;
    // On a syntax error the types read so far are dropped along with the set.
    if (!reader.readEach([&] { return readChat(reader, chatName, set); }))
        return nullptr;
    if (!set) {
        BotLibPrint(BOTPRINT_ERROR, "couldn't find chat %s in %s\n", chatName, fileName);
        return nullptr;
    }

    std::ranges::reverse(*set); // of two types with one name the later counts
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s from %s\n", chatName, fileName);
    if (botlibGlobals.botDeveloper) {
        // Looks names up in the random strings loaded at this moment, so those have to be loaded
        // earlier or they are logged as missing.
        messageChecker_t checker;
        for (const chatType_t& type : *set)
            checker.check(type.messages);
    }
    return set;
}

// The entry for those names, or else the first free one; null when the cache is full.
static cachedSet_t* cacheEntryFor(std::string_view fileName, std::string_view chatName)
{
    for (cachedSet_t& entry : cache.value) {
        // Entries fill from the front, so no match can lie behind a free one and the search may
        // stop. The names are stored now, but the entry stays free until the caller puts a set in
        // it.
        if (!entry.set)
            return &(entry = {nullptr, fixedText_t<MAX_VKPATH>(fileName), fixedText_t<MAX_VKPATH>(chatName)});
        // Exact, whereas the names in a chat file are compared without regard to case. Two
        // spellings of one chat therefore take two entries.
        if (entry.fileName.view() == fileName && entry.chatName.view() == chatName)
            return &entry;
    }
    return nullptr;
}

botError_t BotChatLoadFile(int handle, const char* fileName, const char* chatName)
{
    botChatState_t* state = BotChatStateOf(handle);
    if (!state || !fileName || !chatName)
        return BOTERR_CHAT_LOAD;
    // Cleared before ownChats is reset, as it may point into that set. If the load then fails, the
    // bot is left without initial chats rather than with the old ones.
    state->initialChats = nullptr;
    state->ownChats.reset();

    // Whichever pointer this ends up at owns the set: the bot's own when characters are reloaded,
    // otherwise the shared cache entry.
    botPtr_t<initialChats_t>* owner = &state->ownChats;
    if (!BotReloadsCharacters()) {
        cachedSet_t* entry = cacheEntryFor(fileName, chatName);
        if (!entry) {
            BotLibPrint(BOTPRINT_FATAL, "ichatdata table full; couldn't load chat %s from %s\n", chatName, fileName);
            return BOTERR_CHAT_LOAD;
        }
        owner = &entry->set;
    }

    // A filled cache entry skips the file altogether. The bot's own set was reset above, so it is
    // read afresh.
    if (!*owner)
        *owner = BotLoadInitialChats(fileName, chatName);
    if (!*owner) {
        BotLibPrint(BOTPRINT_FATAL, "couldn't load chat %s from %s\n", chatName, fileName);
        return BOTERR_CHAT_LOAD;
    }
    // Only borrowed. With a cached set, the times of its messages are shared too, so a line said
    // by one bot is held back for the others.
    state->initialChats = owner->get();
    return BOTERR_NONE;
}

static chatMessages_t* messagesOfType(const botChatState_t* state, const char* name)
{
    if (!state || !state->initialChats || !name)
        return nullptr;
    // The first match wins, which is why the loader reverses the types. Case is ignored.
    for (chatType_t& type : *state->initialChats) {
        if (VK_EqualNoCase(type.name.view(), name))
            return &type.messages;
    }
    return nullptr;
}

int BotInitialChatCount(int handle, const char* type)
{
    const chatMessages_t* messages = messagesOfType(BotChatStateOf(handle), type);
    if (!messages)
        return 0;
    // Counts the messages said lately as well.
    const auto count = static_cast<int>(messages->size());
    if (BotVar_Value("bot_testichat") != 0) {
        BotLibPrint(BOTPRINT_MESSAGE, "%s has %d chat lines\n", type, count);
        BotLibPrint(BOTPRINT_MESSAGE, "-------------------\n");
    }
    return count;
}

// When all have been said lately, the one said longest ago.
static const chatMessage_t& chooseMessage(chatMessages_t& messages)
{
    chatMessage_t* message = BotPickAvailableMessage(messages);
    // The messages must not be empty here, as min_element would then give the end. With times 120
    // and 115 the second is taken; its time is not renewed, so it stays the choice until some
    // message is available again.
    if (!message)
        return *std::ranges::min_element(messages, {}, &chatMessage_t::time);
    BotMarkMessageSaid(*message);
    return *message;
}

void BotPickInitialChat(int handle, const char* type, int messageContext, const chatVariables_t& variables)
{
    botChatState_t* state = BotChatStateOf(handle);
    chatMessages_t* messages = messagesOfType(state, type);
    // Nothing to say leaves an earlier pendingChat as it was.
    if (!messages || messages->empty())
        return;
    // The members not named are value-initialized, so isReply is false and variableContext is 0.
    // The appended variables then supply the text that the message's references are cut from.
    chatInputs_t inputs = {.messageContext = messageContext};
    BotAppendVariables(inputs.match, variables);
    state->pendingChat = BotBuildChat(chooseMessage(*messages), inputs);
}

void BotDumpInitialChats(const initialChats_t& set)
{
    for (const chatType_t& type : set) {
        BotLog_Print("type \"%s\"\n", type.name.c_str());
        BotDumpMessages(type.messages);
    }
}
