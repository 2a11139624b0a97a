/*
 * Loads groups of synonyms from a file and rewrites chat text with them in place. Loading builds a
 * new list and puts it into use after the whole file has been read without error. The three apply
 * functions walk that list in file order and pass over groups whose context shares no bit with the
 * caller's. They differ in what they put in: the canonical form wherever a synonym stands, one
 * form drawn by weight, or the canonical form at the start of blank-separated words. Finding and
 * replacing the words is left to the functions of words.h.
 */
#include "botlib/ai/chat/synonyms.h"

#include "botlib/ai/chat.h"
#include "botlib/ai/chat/words.h"
#include "botlib/ai/file_reader.h"
#include "botlib/log.h"
#include "botlib/services.h"
#include "core/random.h"
#include "core/text.h"

// The message in open spells this number out, so the two must change together.
constexpr size_t MAX_CONTEXT_LEVELS = 32;

namespace {

struct synonym_t {
    botString_t text;
    float weight;
};

struct synonymGroup_t {
    int context;
    // The sum over all entries, the canonical one included; pickByWeight draws within it.
    float totalWeight;
    botVector_t<synonym_t> entries;

    // Needs a first entry, which holds for loaded groups because readGroup refuses any with fewer
    // than two.
    const botString_t& canonical() const { return entries[0].text; }
    std::span<const synonym_t> others() const { return std::span(entries).subspan(1); }
};

using synonymGroups_t = botVector_t<synonymGroup_t>;

// The numbers of the blocks that are open round a group.
struct contextStack_t {
    std::vector<int> levels;
    int bits = 0;

    // The block's number is the current token. In 1 { 2 { the bits become 1 | 2 = 3, so a group
    // there applies to a caller asking for 1, for 2 or for both.
    bool open(botFileReader_t& reader)
    {
        if (levels.size() == MAX_CONTEXT_LEVELS)
            return reader.fail("more than 32 context levels");
        levels.push_back(static_cast<int>(reader.token.intvalue));
        bits |= levels.back();
        return reader.expect("{");
    }

    bool close(botFileReader_t& reader)
    {
        if (levels.empty())
            return reader.fail("too many }");
        // Closing the inner block of 1 { 2 { takes 3 back to 1.
        bits &= ~levels.back();
        levels.pop_back();
        return true;
    }
};

} // namespace

static botLasting_t<synonymGroups_t> synonyms;

// Reads one entry such as ("word", 1.5) and adds its weight to the group's total.
static bool readEntry(botFileReader_t& reader, synonymGroup_t& group)
{
    auto text = reader.expect("(") ? reader.expectString() : std::nullopt;
    if (!text)
        return false;
    // An empty phrase would be found at any word end, so it is refused here.
    if (text->empty())
        return reader.fail("empty string");
    if (!reader.expect(",") || !reader.expect(TOK_NUMBER))
        return false;
    group.entries.push_back({std::move(*text), static_cast<float>(reader.token.floatvalue)});
    group.totalWeight += group.entries.back().weight;
    return reader.expect(")");
}

// Starts after the "[". A comma must be followed by another entry, so one before the "]" fails the
// group.
static bool readGroup(botFileReader_t& reader, synonymGroup_t& group)
{
    while (readEntry(reader, group)) {
        if (reader.accept("]"))
            return group.entries.size() >= 2 || reader.fail("synonym must have at least two entries\n");
        if (!reader.expect(","))
            break;
    }
    return false;
}

// Handles one token outside a group: a number opens a context block, "}" closes one and "[" starts
// a group. Other punctuation is an error, while names and strings are passed over.
static bool readItem(botFileReader_t& reader, contextStack_t& contexts, synonymGroups_t& groups)
{
    const scriptToken_t& token = reader.token;
    if (token.type == TOK_NUMBER)
        return contexts.open(reader);
    if (token.is(PUNCT_CLOSE_BRACE))
        return contexts.close(reader);
    // The group joins the list before it is read. A half-read one does no harm, since a failure
    // throws the whole list away.
    if (token.is(PUNCT_OPEN_BRACKET))
        return readGroup(reader, groups.emplace_back(synonymGroup_t{contexts.bits}));
    return token.type != TOK_PUNCTUATION || reader.fail("unexpected %s", token.text.c_str());
}

void BotLoadSynonyms(const char* fileName)
{
    botFileReader_t reader(fileName);
    if (!reader)
        return;
    synonymGroups_t groups;
    contextStack_t contexts;
    if (!reader.readEach([&] { return readItem(reader, contexts, groups); }))
        return;
    // Reading can reach the end of the file with blocks still open, so this is checked separately.
    if (!contexts.levels.empty()) {
        reader.fail("missing }");
        return;
    }
    // The old list is replaced at this point and not earlier, so a file with an error leaves the
    // synonyms loaded before in use.
    synonyms.value = std::move(groups);
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
}

void BotFreeSynonyms()
{
    synonyms.value = synonymGroups_t();
}

// Entries are told apart by address and not by text, so chosen must be an element of this group's
// entries and not a copy.
static void replaceAllBy(std::span<char> buffer, const synonymGroup_t& group, const synonym_t& chosen)
{
    for (const synonym_t& entry : group.entries) {
        if (&entry != &chosen)
            BotReplaceWords(buffer, entry.text, chosen.text);
    }
}

void BotApplySynonyms(std::span<char> buffer, int context)
{
    // A text that fills the buffer has no terminator. It is left as it is, because the replacing
    // functions measure it with strlen.
    if (VK_FieldText(buffer).size() == buffer.size())
        return;
    for (const synonymGroup_t& group : synonyms.value) {
        if (group.context & context)
            replaceAllBy(buffer, group, group.entries[0]);
    }
}

static const synonym_t* pickByWeight(const synonymGroup_t& group)
{
    const float drawn = com_random.nextFraction() * group.totalWeight;
    // Zero comes from a group whose weights are all 0, or from a fraction of 0. Null tells the
    // caller to leave the text alone.
    if (drawn == 0)
        return nullptr;
    float sum = 0;
    for (const synonym_t& entry : group.entries) {
        sum += entry.weight;
        if (sum > drawn)
            return &entry;
    }
    return nullptr;
}

void BotApplyWeightedSynonyms(std::span<char> buffer, int context)
{
    for (const synonymGroup_t& group : synonyms.value) {
        // One draw serves the whole text, so its words from one group all get the same form. The
        // context is tested first, and no random number is used up for a group that does not
        // apply.
        if (const synonym_t* chosen = group.context & context ? pickByWeight(group) : nullptr)
            replaceAllBy(buffer, group, *chosen);
    }
}

// Whether the phrase stands as words over the position, beginning where a word does.
static bool coversPosition(std::string_view text, size_t position, std::string_view phrase)
{
    // Looks back for a start from which the phrase would reach the position. In "rocket launcher"
    // at position 7, seven steps back lead to 0, where the phrase stands, so "launcher" is
    // covered. The second condition keeps start from wrapping below zero.
    for (size_t back = 0; back < phrase.size() && back <= position; back++) {
        const size_t start = position - back;
        if (BotWordBeginsAt(text, start) && BotWordStandsAt(text, start, phrase))
            return true;
    }
    return false;
}

// A word that is part of its own canonical form stays, or it would be replaced over and over.
static void makeCanonicalAt(std::span<char> buffer, size_t position, int context)
{
    const std::string_view text = buffer.data();
    for (const synonymGroup_t& group : synonyms.value) {
        if (!(group.context & context))
            continue;
        for (const synonym_t& entry : group.others()) {
            if (BotWordStandsAt(text, position, entry.text) && !coversPosition(text, position, group.canonical())) {
                BotReplaceAt(buffer, position, entry.text.size(), group.canonical());
                // The first match ends the search. It also has to, because text still has the
                // length from before the replacement.
                return;
            }
        }
    }
}

// Looks at the start of each stretch between blanks and then skips the rest of it. If "launcher"
// has become "rocket launcher", the walk reaches "launcher" once more, and coversPosition keeps it
// from being replaced again.
void BotApplyReplySynonyms(std::span<char> buffer, int context)
{
    for (size_t position = 0; buffer[position];) {
        if (!VK_isblank(buffer[position]))
            makeCanonicalAt(buffer, position, context);
        // At least one character, since a canonical form may begin with a blank.
        if (VK_isblank(buffer[position++]))
            continue;
        while (!VK_isblank(buffer[position]))
            position++;
    }
}

void BotDumpSynonyms()
{
    for (const synonymGroup_t& group : synonyms.value) {
        BotLog_Print("%ld : [", static_cast<long>(group.context));
        for (const char* separator = ""; const synonym_t& entry : group.entries)
            BotLog_Print("%s(\"%s\", %1.2f)", std::exchange(separator, ", "), entry.text.c_str(), entry.weight);
        BotLog_Print("]\n");
    }
}
