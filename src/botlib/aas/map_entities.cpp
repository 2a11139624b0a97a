/*
 * Turns the map's entity text into three flat tables and answers look-ups by entity number and
 * key. Loading parses into temporary vectors and copies them to the hunk only when the whole text
 * was accepted, so a fault leaves the tables empty. Every look-up goes through AAS_BspEntityText,
 * and the numeric ones then convert the start of the text they get. Look-ups need a load first,
 * and the texts they return point into the tables.
 */
#include "botlib/aas/map_entities.h"

#include "botlib/memory.h"
#include "botlib/script/lexer.h"
#include "botlib/services.h"
#include "core/text.h"

#include <charconv>

constexpr int MAX_MAP_ENTITIES = 2048; // with the unused 0
constexpr size_t MAX_NUMBER_CHARS = 127;

namespace {

// Offsets of two terminated texts.
struct pair_t {
    // Offsets stay right when the vector of texts grows and when it is copied to the hunk, where
    // pointers would not.
    int key, value;
};

// Entity n has the pairs from pairStarts[n - 1] up to pairStarts[n].
template <template <typename...> typename Array>
struct entityTables_t {
    Array<char> texts;
    Array<pair_t> pairs;
    // Begins with a 0, so entities with 3 and 2 pairs give 0, 3, 5, and entity 2 has pairs 3 and
    // 4.
    Array<int> pairStarts;
};

using parsedEntities_t = entityTables_t<std::vector>;

} // namespace

static botLasting_t<entityTables_t<botArray_t>> storage;
static constexpr auto& mapEntities = storage.value;

static int addText(parsedEntities_t& parsed, const scriptToken_t& string)
{
    const auto offset = static_cast<int>(parsed.texts.size());
    const std::string_view text = Tok_StripQuotes(string.text);
    parsed.texts.insert(parsed.texts.end(), text.begin(), text.end());
    parsed.texts.push_back('\0');
    return offset;
}

// The position is behind the "{".
static bool parseEntity(lexer_t& lexer, parsedEntities_t& parsed)
{
    for (scriptToken_t key, value; Lex_ReadToken(lexer, key);) {
        if (key.is(PUNCT_CLOSE_BRACE)) {
            // An entity without pairs repeats the previous end, and so still takes a number.
            parsed.pairStarts.push_back(static_cast<int>(parsed.pairs.size()));
            return true;
        }
        if (key.type != TOK_STRING) {
            Lex_Error(lexer, "invalid %s\n", key.text.c_str());
            return false;
        }
        if (!Lex_ExpectType(lexer, TOK_STRING, 0, value))
            return false;
        // Braces evaluate from left to right, so the key's text is stored before the value's.
        parsed.pairs.push_back({addText(parsed, key), addText(parsed, value)});
    }
    Lex_Error(lexer, "missing }\n");
    return false;
}

static bool AAS_ParseBspEntities(const char* text, parsedEntities_t& parsed)
{
    // Key and value are neighbouring strings, which must stay two tokens.
    lexer_t lexer = Lex_LoadMemory(text, "entdata", LEXF_NOSTRINGCONCAT | LEXF_NOESCAPES);
    parsed.pairStarts = {0};
    for (scriptToken_t token; Lex_ReadToken(lexer, token);) {
        if (!token.is(PUNCT_OPEN_BRACE)) {
            Lex_Error(lexer, "invalid %s\n", token.text.c_str());
            return false;
        }
        // The leading 0 counts, so 2047 entities fit. The next one ends the parse with true, which
        // keeps those already read.
        if (parsed.pairStarts.size() == MAX_MAP_ENTITIES) {
            BotLibPrint(BOTPRINT_MESSAGE, "too many entities in BSP file\n");
            break;
        }
        if (!parseEntity(lexer, parsed))
            return false;
    }
    return true;
}

void AAS_LoadBspData()
{
    AAS_ReleaseBspData();
    if (parsedEntities_t parsed; AAS_ParseBspEntities(botImport.entityText(), parsed)) {
        mapEntities.texts = botArray_t<char>::hunkCopy(parsed.texts);
        mapEntities.pairs = botArray_t<pair_t>::hunkCopy(parsed.pairs);
        mapEntities.pairStarts = botArray_t<int>::hunkCopy(parsed.pairStarts);
    }
}

void AAS_ReleaseBspData()
{
    // Only forgets the tables, since at shutdown the hunk may already have been cleared.
    mapEntities = {};
}

int AAS_BspEntityAfter(int entity)
{
    return entity >= 0 && entity < mapEntities.pairStarts.size() - 1 ? entity + 1 : 0;
}

bool AAS_BspEntityInRange(int entity)
{
    if (entity != 0 && mapEntities.pairStarts.hasIndex(entity))
        return true;
    BotLibPrint(BOTPRINT_MESSAGE, "bsp entity out of range\n");
    return false;
}

std::optional<std::string_view> AAS_BspEntityText(int entity, std::string_view key)
{
    if (!AAS_BspEntityInRange(entity))
        return std::nullopt;
    // Walks backwards so that the later of two equal keys is found first.
    for (int i = mapEntities.pairStarts[entity] - 1; i >= mapEntities.pairStarts[entity - 1]; i--) {
        const pair_t& pair = mapEntities.pairs[i];
        if (key == &mapEntities.texts[pair.key])
            return &mapEntities.texts[pair.value];
    }
    return std::nullopt;
}

bool AAS_BspEntityValue(int entity, std::string_view key, std::span<char> buffer)
{
    const std::optional<std::string_view> text = AAS_BspEntityText(entity, key);
    BotLibCopyText(buffer, text ? text->data() : "");
    return text.has_value();
}

static std::optional<std::string_view> numberText(int entity, std::string_view key)
{
    // Only the first 127 characters count; a number that begins after them reads as 0.
    const std::optional<std::string_view> text = AAS_BspEntityText(entity, key);
    return text ? std::optional(text->substr(0, MAX_NUMBER_CHARS)) : std::nullopt;
}

// Takes the number that the text begins with, after white space. When there is none, nothing more can be taken.
static float takeNumber(std::string_view& text)
{
    const auto number = static_cast<float>(VK_atof(text));
    // For text that is all white space the search gives npos, which must be clamped to the size.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\v\f\r"), text.size()));
    // from_chars does not accept a leading plus.
    text.remove_prefix(text.starts_with('+'));

    double unused;
    const char* const end = std::from_chars(text.data(), text.data() + text.size(), unused).ptr;
    // With "1 x 3" the second call finds no number and drops the rest, so the result is 1, 0, 0.
    text.remove_prefix(end == text.data() ? text.size() : static_cast<size_t>(end - text.data()));
    return number;
}

std::optional<vec3f_t> AAS_BspEntityVector(int entity, std::string_view key)
{
    std::optional<std::string_view> text = numberText(entity, key);
    if (!text)
        return std::nullopt;
    // The braces also fix the order of the three calls, each of which shortens the text.
    return vec3f_t{takeNumber(*text), takeNumber(*text), takeNumber(*text)};
}

std::optional<float> AAS_BspEntityFloat(int entity, std::string_view key)
{
    const std::optional<std::string_view> text = numberText(entity, key);
    return text ? std::optional(static_cast<float>(VK_atof(*text))) : std::nullopt;
}

std::optional<int32_t> AAS_BspEntityInt(int entity, std::string_view key)
{
    const std::optional<std::string_view> text = numberText(entity, key);
    return text ? std::optional(VK_atoi(*text)) : std::nullopt;
}
