/*
 * Turns the bracketed key list of a reply chat into replyKey_t records, and such records back into
 * text. BotReadReplyKeys calls readKey once per key, reverses the list, then has examineKeys look
 * for keys that work against each other. Those findings are warnings: a list that was read whole
 * is returned even if they appear. A key that cannot be read gives up the list.
 */
#include "botlib/ai/chat/reply_keys.h"

#include "botlib/ai/chat/words.h"

// Keys are compared in pairs, which a hostile file could make take hours.
constexpr size_t MAX_COMPARED_KEYS = 256;

constexpr const char* GENDER_WORDS[] = {"it", "female", "male"}; // by chatGender_t

// Reads the names after "<" up to and including ">". A list of "a" and "b" is stored as a\b, one
// string with a backslash between the names. A missing string, or a missing comma between two,
// ends the loop and fails the key.
static bool readBotNames(botFileReader_t& reader, replyKey_t& key)
{
    std::string names;
    while (reader.expect(TOK_STRING)) {
        names += (names.empty() ? "" : "\\") + std::string(Tok_StripQuotes(reader.token.text));
        // Cut after each name, so a long list never grows past 255 characters; names beyond that
        // are read but lost.
        names.resize(std::min<size_t>(names.size(), MAX_CHAT_CHARS - 1));
        if (reader.accept(">")) {
            const auto kept = reader.keep(names);
            key.text = kept.value_or("");
            return kept.has_value();
        }
        if (!reader.expect(","))
            break;
    }
    return false;
}

// Reads an optional prefix, then tries the forms in turn: the bare word name, a gender word, a "<"
// list, a "(" template, and last a plain string. What fits none of them fails at the string, which
// is also how a file that ends too early is noticed.
static bool readKey(botFileReader_t& reader, replyKey_t& key)
{
    key.role = reader.accept("&") ? KEY_REQUIRED : reader.accept("!") ? KEY_FORBIDDEN : KEY_WANTED;
    if (reader.accept("name")) {
        key.kind = KEY_OWN_NAME;
        return true;
    }
    for (const chatGender_t gender : {CHAT_GENDER_NEUTER, CHAT_GENDER_FEMALE, CHAT_GENDER_MALE}) {
        if (reader.accept(GENDER_WORDS[gender])) {
            key.kind = KEY_GENDER;
            key.gender = gender;
            return true;
        }
    }
    if (reader.accept("<")) {
        key.kind = KEY_BOT_NAMES;
        return readBotNames(reader, key);
    }
    if (reader.accept("(")) {
        key.kind = KEY_PIECES;
        // A template that cannot be read becomes an empty one, so the test below refuses both that
        // and a template with nothing in it.
        key.pieces = BotParsePieces(reader, ")").value_or(matchPieces_t());
        return !key.pieces.empty();
    }
    const auto word = reader.expectString();
    key.kind = KEY_WORD;
    key.text = word.value_or("");
    return word.has_value();
}

// Keys of other kinds have no pieces, so they answer false.
static bool hasVariable(const replyKey_t& key)
{
    return std::ranges::any_of(key.pieces, [](const matchPiece_t& piece) { return piece.variable.has_value(); });
}

// Visits each of the key's strings that holds the word, and says whether there was one.
template <typename Visit>
static bool visitAlternativesHolding(const replyKey_t& key, const botString_t& word, Visit visit)
{
    bool found = false;
    for (const matchPiece_t& piece : key.pieces) {
        for (const botString_t& text : piece.alternatives) {
            if (BotTextHolds(text, word)) {
                visit(text.c_str());
                found = true;
            }
        }
    }
    return found;
}

// wordKey must be a KEY_WORD with a prefix, as examineKeys makes sure. With "&" the question is
// whether the other key leaves room for the word; with "!" it is whether the other key contains
// it.
static void warnOfConflict(const scriptSource_t& source, const replyKey_t& wordKey, const replyKey_t& other)
{
    const char* word = wordKey.text.c_str();
    if (wordKey.role == KEY_REQUIRED) {
        // A variable can take in the required word, so a template with one is left out. Without
        // one, some alternative must hold the word: &"cat" beside a template of just "dog" gets
        // the warning.
        if (other.kind == KEY_PIECES && !hasVariable(other) &&
            !visitAlternativesHolding(other, wordKey.text, [](auto) {}))
            Src_Warning(source, "one of the match templates does not leave space for the key %s with the & prefix",
                        word);
        return;
    }
    // Parts of words count here: !"cat" conflicts with the key "catch".
    if (other.kind == KEY_WORD && BotTextHolds(other.text, wordKey.text))
        Src_Warning(source, "the key %s with prefix ! is inside the key %s", word, other.text.c_str());
    visitAlternativesHolding(other, wordKey.text, [&](const char* text) {
        Src_Warning(source, "the key %s with prefix ! is inside the match template string %s", word, text);
    });
}

static void examineKeys(const scriptSource_t& source, const replyKeys_t& keys)
{
    bool anyWanted = false;
    bool wantsVariables = false;
    bool wantsWord = false;
    for (const replyKey_t& key : keys) {
        if (key.role == KEY_WANTED) {
            anyWanted = true;
            wantsVariables |= hasVariable(key);
            wantsWord |= key.kind == KEY_WORD;
        } else if (key.kind == KEY_WORD && keys.size() <= MAX_COMPARED_KEYS) {
            // At 256 keys this makes at most 65,536 comparisons; a longer list skips them but
            // still gets the two checks below. Other forbidden keys are passed over, and with them
            // the key itself when it is forbidden.
            for (const replyKey_t& other : keys) {
                if (other.role != KEY_FORBIDDEN)
                    warnOfConflict(source, key, other);
            }
        }
    }
    if (!anyWanted)
        Src_Warning(source, "all keys have a & or ! prefix");
    // Finding the wanted word can be enough for a reply, and then no template has filled the
    // variables its messages may use.
    if (wantsVariables && wantsWord)
        Src_Warning(source,
                    "variables from the match template(s) could be invalid when outputting one of the chat messages");
}

// The opening bracket must have been read already. Commas are optional, since accept passes over
// one if it is there.
std::optional<replyKeys_t> BotReadReplyKeys(botFileReader_t& reader)
{
    replyKeys_t keys;
    while (!reader.accept("]")) {
        if (!reader.reserveRecord() || !readKey(reader, keys.emplace_back()))
            return std::nullopt;
        reader.accept(",");
    }
    std::ranges::reverse(keys);
    examineKeys(reader.source(), keys);
    return keys;
}

static std::string textOf(const replyKey_t& key)
{
    const std::string text(key.text);
    switch (key.kind) {
    case KEY_OWN_NAME: return "name";
    case KEY_WORD: return '"' + text + '"';
    case KEY_PIECES: return '(' + BotPiecesText(key.pieces) + ')';
    // The names come out as they are stored, as one string with backslashes, and not as the
    // separate strings of the file.
    case KEY_BOT_NAMES: return "<\"" + text + "\">";
    case KEY_GENDER: return GENDER_WORDS[key.gender];
    }
    return {};
}

std::string BotReplyKeysText(const replyKeys_t& keys)
{
    constexpr const char* PREFIXES[] = {"", "&", "!"}; // by keyRole_t
    std::string text = "[";
    // The separator is empty for the first key and ", " from then on, which gives [&"cat",
    // !"dog"].
    for (const char* comma = ""; const replyKey_t& key : keys)
        text.append(std::exchange(comma, ", ")).append(PREFIXES[key.role]).append(textOf(key));
    return text + ']';
}
