/*
 * Parses one skill block of a character file into a record, and prints such a record to the log.
 * findBlock stops inside the block that it accepts, and readCharacteristics goes on from there
 * with pairs of index and value up to the closing brace. They share the reader and its current
 * token, so the order of the calls matters. After a failure the half-filled character is dropped
 * and the caller gets null.
 */
#include "botlib/ai/character_file.h"

#include "botlib/ai/file_reader.h"
#include "botlib/log.h"
#include "core/numeric.h"

// The value must be unset on entry, because the result is read off it: a wrong token or a text
// that could not be kept leaves it unset, which gives false. The float test comes first, as the
// plain number test would match floats too. So 0.75 is stored as a float and 300 as an integer.
static bool takeValue(botFileReader_t& reader, characteristic_t& value)
{
    const scriptToken_t& token = reader.token;
    if (token.matches(TOK_NUMBER, NUM_FLOAT))
        value = static_cast<float>(token.floatvalue);
    else if (token.type == TOK_NUMBER)
        value = static_cast<int32_t>(token.intvalue);
    else if (token.type != TOK_STRING)
        reader.fail("expected integer, float or string, found %s\n", token.text.c_str());
    else if (auto text = reader.keep(Tok_StripQuotes(token.text)))
        value = std::move(*text);
    return BotChar_IsSet(value);
}

// A block that is cut short counts as far as it goes.
static bool readCharacteristics(botFileReader_t& reader, botCharacter_t& character)
{
    // A reference, so it shows the new token after each call of next().
    const scriptToken_t& token = reader.token;
    while (reader.next() && !token.is(PUNCT_CLOSE_BRACE)) {
        if (!token.matches(TOK_NUMBER, NUM_INTEGER))
            return reader.fail("expected integer index, found %s\n", token.text.c_str());
        // Guards the array access below; the valid indices are 0 to 79.
        if (token.intvalue >= MAX_CHARACTERISTICS)
            return reader.fail("characteristic index out of range [0, %d]\n", MAX_CHARACTERISTICS - 1);
        characteristic_t& value = character.characteristics[token.intvalue];
        // A repeated index is an error, not an override. The test also gives takeValue the unset
        // value that it needs.
        if (BotChar_IsSet(value))
            return reader.fail("characteristic %d already initialized\n", static_cast<int>(token.intvalue));
        // When the input ends after an index, that index stays unset and the pairs before it are
        // kept.
        if (!reader.next())
            break;
        if (!takeValue(reader, value))
            return false;
    }
    return true;
}

// Stops just inside the block.
static bool findBlock(botFileReader_t& reader, int wanted, float& skill)
{
    while (reader.next()) {
        if (reader.token.text != "skill")
            return reader.fail("unknown definition %s\n", reader.token.text.c_str());
        if (!reader.expect(TOK_NUMBER) || !reader.expect("{"))
            break;
        skill = static_cast<float>(reader.token.intvalue);
        // ANY_SKILL accepts the first block, whatever its number.
        if (wanted == ANY_SKILL || skill == static_cast<float>(wanted))
            return true;
        if (!reader.skipBlock())
            break;
    }
    return false;
}

botPtr_t<botCharacter_t> BotChar_ReadFile(const char* fileName, int skill)
{
    botFileReader_t reader(fileName);
    auto character = BotMem_New<botCharacter_t>();
    if (!reader || !findBlock(reader, skill, character->skill) || !readCharacteristics(reader, *character))
        return nullptr;
    // BotChar_FindCached compares this name with the one requested, so it is stored as the caller
    // gave it.
    VK_strncpyz(character->fileName.chars, fileName);
    return character;
}

void BotChar_Dump(const botCharacter_t& character)
{
    BotLog_Print("%s", character.fileName.c_str());
    // A whole number, so a blend at 2.5 does not show its fraction here.
    BotLog_Print("skill %d\n", Math_FloatToInt(character.skill));
    BotLog_Print("{\n");
    // The index also counts unset values, which print nothing, so the numbers in the log agree
    // with those in the file.
    for (int index = 0; const characteristic_t& value : character.characteristics) {
        if (const auto* integer = std::get_if<int32_t>(&value))
            BotLog_Print(" %4d %d\n", index, *integer);
        else if (const auto* number = std::get_if<float>(&value))
            BotLog_Print(" %4d %f\n", index, *number);
        else if (const auto* text = std::get_if<botString_t>(&value))
            BotLog_Print(" %4d %s\n", index, text->c_str());
        index++;
    }
    BotLog_Print("}\n");
}
