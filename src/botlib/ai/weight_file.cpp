// Reading weight files, and the cache of their sets.
#include "botlib/ai/weights.h"

#include "botlib/ai/file_reader.h"
#include "botlib/services.h"
#include "botlib/variables.h"

#include <array>

constexpr size_t MAX_WEIGHTS = 128;
constexpr size_t MAX_CACHED_SETS = 128;
constexpr int MAX_SWITCH_DEPTH = 64;
constexpr int32_t DEFAULT_LIMIT = 999999;

// Fills from the front, and empties only at shutdown.
static botLasting_t<std::array<botPtr_t<weightSet_t>, MAX_CACHED_SETS>> cache;

static bool failOnName(const botFileReader_t& reader)
{
    return reader.fail("invalid name %s\n", reader.token.text.c_str());
}

static bool Weight_ReadNumber(botFileReader_t& reader, float& value)
{
    if (!reader.expectAny())
        return false;
    // The number after the minus sign is still consumed, so -5 reads as 0 and the file goes on.
    if (reader.token.is(PUNCT_MINUS)) {
        Src_Warning(reader.source(), "negative value set to zero\n");
        value = 0;
        return reader.expect(TOK_NUMBER);
    }
    if (reader.token.type != TOK_NUMBER)
        return reader.fail("invalid return value %s\n", reader.token.text.c_str());
    value = static_cast<float>(reader.token.floatvalue);
    return true;
}

static bool Weight_ReadReturn(botFileReader_t& reader, fuzzyNode_t& node)
{
    node.isBalance = reader.accept("balance");
    if (node.isBalance) {
        return reader.expect("(") && Weight_ReadNumber(reader, node.weight) && reader.expect(",") &&
               Weight_ReadNumber(reader, node.minimum) && reader.expect(",") &&
               Weight_ReadNumber(reader, node.maximum) && reader.expect(")") && reader.expect(";");
    }
    const bool isRead = Weight_ReadNumber(reader, node.weight) && reader.expect(";");
    // A plain return is a balance without room: return 30 gives a weight, minimum and maximum of
    // 30.
    node.minimum = node.maximum = node.weight;
    return isRead;
}

static bool Weight_ReadSwitch(botFileReader_t& reader, fuzzySwitch_t& cases, int depth);

// What a weight or a case comes to, with or without braces.
static bool readBody(botFileReader_t& reader, fuzzyNode_t& node, int depth)
{
    const bool isBraced = reader.accept("{");
    if (!reader.reserveRecord() || !reader.expectAny())
        return false;
    // A return fills the node itself, a switch fills its nested cases; readWeights tells the two
    // apart by whether nested is empty.
    const bool isRead = reader.token.text == "return"   ? Weight_ReadReturn(reader, node)
                        : reader.token.text == "switch" ? Weight_ReadSwitch(reader, node.nested, depth + 1)
                                                        : failOnName(reader);
    return isRead && (!isBraced || reader.expect("}"));
}

static bool readLabel(botFileReader_t& reader, fuzzyNode_t& node, bool& hasDefault)
{
    if (!reader.expectAny())
        return false;
    if (reader.token.text == "case")
        return reader.expectInteger(node.limit);
    if (reader.token.text != "default")
        return failOnName(reader);
    // The first default sets the flag and passes, a second one fails. The limit of a default stays
    // at DEFAULT_LIMIT, which the node got from the blank.
    return !std::exchange(hasDefault, true) || reader.fail("switch already has a default\n");
}

static bool Weight_ReadSwitch(botFileReader_t& reader, fuzzySwitch_t& cases, int depth)
{
    // The outermost switch arrives with depth 1, so 64 levels are read and the 65th fails, which
    // bounds the recursion through readBody.
    if (depth > MAX_SWITCH_DEPTH)
        return reader.fail("more than %d nested switches\n", MAX_SWITCH_DEPTH);
    fuzzyNode_t blank = {.limit = DEFAULT_LIMIT};
    if (!reader.expect("(") || !reader.expectInteger(blank.variable) || !reader.expect(")") || !reader.expect("{"))
        return false;

    bool hasDefault = false;
    do {
        // The reference stays good through readBody, since a nested switch grows the node's own
        // list and not this one.
        fuzzyNode_t& node = cases.emplace_back(blank);
        if (!readLabel(reader, node, hasDefault) || !reader.expect(":") || !readBody(reader, node, depth))
            return false;
    } while (!reader.accept("}"));

    if (!hasDefault) {
        Src_Warning(reader.source(), "switch without default\n");
        // Ends the list with a node at DEFAULT_LIMIT, the limit that a written default would have.
        cases.push_back(blank);
    }
    return true;
}

static bool readWeights(botFileReader_t& reader, weightSet_t& set)
{
    while (reader.next()) {
        if (reader.token.text != "weight")
            return failOnName(reader);
        // The 129th weight ends the reading with a warning; the first 128 are kept and the file
        // counts as loaded.
        if (set.weights.size() == MAX_WEIGHTS) {
            Src_Warning(reader.source(), "too many fuzzy weights\n");
            break;
        }
        auto name = reader.expectString();
        fuzzyNode_t body = {.limit = DEFAULT_LIMIT};
        if (!name || !readBody(reader, body, 0))
            return false;
        // A bare return has no cases, so it is wrapped in a list of one; each weight is then a
        // list with at least one node.
        set.weights.push_back(
            {std::move(*name), body.nested.empty() ? fuzzySwitch_t(1, body) : std::move(body.nested)});
    }
    return true;
}

static botPtr_t<weightSet_t> readSet(const char* fileName, bool forCache)
{
    botFileReader_t reader(fileName);
    auto set = BotMem_New<weightSet_t>();
    if (!reader || !readWeights(reader, *set))
        return nullptr;
    VK_strncpyz(set->fileName.chars, fileName);
    // Settles the ownership: Weight_Release frees a set only when this is false.
    set->isCached = forCache;
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return set;
}

weightsPtr_t Weight_Load(const char* fileName)
{
    // With reloading on, each call reads the file again and hands over a set of its own. Otherwise
    // the cache keeps the set and callers share it.
    if (BotReloadsCharacters())
        return weightsPtr_t(readSet(fileName, false).release());

    for (botPtr_t<weightSet_t>& entry : cache.value) {
        if (entry && entry->fileName.view() != fileName)
            continue;
        // The first empty entry means that the name is not cached yet. A failed read leaves the
        // entry empty, so the result is null and the next uncached name is read into it.
        if (!entry)
            entry = readSet(fileName, true);
        return weightsPtr_t(entry.get());
    }
    BotLibPrint(BOTPRINT_ERROR, "weightFileList was full trying to load %s\n", fileName);
    return nullptr;
}

void Weight_Release(weightSet_t* set)
{
    if (!set->isCached)
        botDeleter_t<weightSet_t>()(set);
}

void Weight_FreeAll()
{
    // Cached sets die here, so pointers that Weight_Load gave out to them must not be used
    // afterwards.
    cache.value = {};
}
