/*
 * Loads characters by file name and skill, keeps them in a table under handles, and answers typed
 * queries about their characteristics. Skills 1, 4 and 5 are loaded directly and their gaps filled
 * from the default file; another skill is blended from the two around it and stored as a character
 * of its own. A load tries the cache, the file, the default file, and then the same places again
 * for any skill. Handle 0 means no character throughout.
 */
#include "botlib/ai/characters.h"

#include "botlib/ai/character_file.h"
#include "botlib/ai/handle_table.h"
#include "botlib/variables.h"
#include "core/numeric.h"

#include <cmath>

constexpr char DEFAULT_FILE[] = "bots/default_c.c";

// The skills that files describe.
constexpr float LOWEST_SKILL = 1, MIDDLE_SKILL = 4, HIGHEST_SKILL = 5;
// Requests closer together than this share a character: once 2.5 is cached, 2.505 gets the same
// handle.
constexpr float SKILL_TOLERANCE = 0.01f;

static botLasting_t<handleTable_t<botCharacter_t>> storage;
static constexpr auto& characters = storage.value;

// For handles that come from outside, where a bad one is reported. The loading code uses peek,
// since it also probes empty slots.
static botCharacter_t* BotChar_FromHandle(int handle)
{
    return characters.find(handle);
}

static void BotChar_Free(int handle)
{
    characters.destroy(handle);
}

void BotChar_FreeAll()
{
    characters.clear();
}

void BotReleaseCharacter(int handle)
{
    // Without reloading, several bots may hold the same handle, so the character stays until
    // BotChar_FreeAll.
    if (BotReloadsCharacters())
        BotChar_Free(handle);
}

// While reloading, nothing counts as cached.
static int BotChar_FindCached(const char* fileName, float skill, bool reload)
{
    // Handles start at 1, which leaves 0 free to mean not found. A negative skill, such as
    // ANY_SKILL, matches the first character from that file.
    for (int handle = 1; handle <= MAX_STATE_HANDLES && !reload; handle++) {
        const botCharacter_t* character = characters.peek(handle);
        if (character && character->fileName.view() == fileName &&
            (skill < 0 || std::abs(character->skill - skill) < SKILL_TOLERANCE))
            return handle;
    }
    return 0;
}

static int readCharacter(const char* fileName, int skill)
{
    auto character = BotChar_ReadFile(fileName, skill);
    return character ? characters.create(std::move(character)) : 0;
}

static int findCachedSkill(const char* fileName, float skill, bool reload)
{
    const int handle = BotChar_FindCached(fileName, skill, reload);
    if (handle)
        BotLibPrint(BOTPRINT_MESSAGE, "loaded cached skill %f from %s\n", skill, fileName);
    return handle;
}

// From the file, or else from the default file.
static int loadExactSkill(const char* fileName, float skill, bool reload)
{
    // Only 1, 4 and 5 arrive here, since loadBlend asks for those in place of a skill between
    // them. The cache is searched by the float, the file by the whole number.
    const int rounded = Math_FloatToInt(skill + 0.5f);
    int handle = findCachedSkill(fileName, skill, reload);
    if (handle)
        return handle;
    if ((handle = readCharacter(fileName, rounded))) {
        BotLibPrint(BOTPRINT_MESSAGE, "loaded skill %d from %s\n", rounded, fileName);
        return handle;
    }

    BotLibPrint(BOTPRINT_WARNING, "couldn't find skill %d in %s\n", rounded, fileName);
    // A character from here carries the default file's name, so the next request for fileName does
    // not find it in the first search and tries the file again.
    if ((handle = BotChar_FindCached(DEFAULT_FILE, skill, reload)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded cached default skill %d from %s\n", rounded, fileName);
    else if ((handle = readCharacter(DEFAULT_FILE, rounded)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded default skill %d from %s\n", rounded, fileName);
    return handle;
}

static int loadAnySkill(const char* fileName, bool reload)
{
    int handle;
    // Captures the handle by reference, so it reads the one that the successful branch has just
    // assigned. It must not be called while the handle is 0.
    const auto skill = [&] { return characters.peek(handle)->skill; };
    // Another skill from the character's own file is preferred to anything from the default file.
    if ((handle = BotChar_FindCached(fileName, ANY_SKILL, reload)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded cached skill %f from %s\n", skill(), fileName);
    else if ((handle = readCharacter(fileName, ANY_SKILL)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded skill %f from %s\n", skill(), fileName);
    else if ((handle = BotChar_FindCached(DEFAULT_FILE, ANY_SKILL, reload)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded cached default skill %f from %s\n", skill(), fileName);
    else if ((handle = readCharacter(DEFAULT_FILE, ANY_SKILL)))
        BotLibPrint(BOTPRINT_MESSAGE, "loaded default skill %f from %s\n", skill(), fileName);
    else
        BotLibPrint(BOTPRINT_WARNING, "couldn't load any skill from %s\n", fileName);
    return handle;
}

static int BotChar_LoadSkill(const char* fileName, float skill, bool reload)
{
    // A full table ends the load before the cache is searched.
    if (characters.isFull())
        return 0;
    const int handle = loadExactSkill(fileName, skill, reload);
    return handle ? handle : loadAnySkill(fileName, reload);
}

// Values that the character has set win, even when they are 0. If both arguments are the same
// character, nothing changes.
static void BotChar_FillDefaults(botCharacter_t& character, const botCharacter_t& defaults)
{
    for (size_t index = 0; index < MAX_CHARACTERISTICS; index++) {
        if (!BotChar_IsSet(character.characteristics[index]))
            character.characteristics[index] = defaults.characteristics[index];
    }
}

static int BotChar_LoadWithDefaults(const char* fileName, float skill)
{
    // The defaults always use the cache, so they are shared even while reloading. The second call
    // then makes a new character each time, and releasing that one leaves the defaults in the
    // table.
    const int defaults = BotChar_LoadSkill(DEFAULT_FILE, skill, false);
    const int handle = BotChar_LoadSkill(fileName, skill, BotReloadsCharacters());
    // The fill changes the character in the table itself, so later cache hits have the defaults
    // too. Without defaults it is returned with its gaps.
    if (defaults && handle)
        BotChar_FillDefaults(*characters.peek(handle), *characters.peek(defaults));
    return handle;
}

// Only floats are blended, and one that the second character lacks is left unset.
static int BotChar_Interpolate(const botCharacter_t& first, const botCharacter_t& second, float skill)
{
    // Copying the first character supplies the integers and texts, which are not blended, and the
    // file name by which the cache finds the blend later.
    auto blend = BotMem_New<botCharacter_t>();
    *blend = first;
    blend->skill = skill;
    for (size_t index = 0; index < MAX_CHARACTERISTICS; index++) {
        float* const from = std::get_if<float>(&blend->characteristics[index]);
        const float* const to = std::get_if<float>(&second.characteristics[index]);
        // With 0.2 at skill 1 and 0.8 at skill 4, skill 2 gives 0.2 + 0.6 * 1 / 3 = 0.4. Both
        // characters can have the same skill when the requests fell back to the same block; the
        // first value then stays, as the division would be by zero.
        if (from && !to)
            blend->characteristics[index] = std::monostate();
        else if (from && second.skill != first.skill)
            *from += (*to - *from) * (skill - first.skill) / (second.skill - first.skill);
    }
    return characters.create(std::move(blend));
}

static int loadBlend(const char* fileName, float skill)
{
    // A skill of 2.5 is blended from 1 and 4, and 4.5 from 4 and 5.
    const bool isLow = skill < MIDDLE_SKILL;
    const int first = BotChar_LoadWithDefaults(fileName, isLow ? LOWEST_SKILL : MIDDLE_SKILL);
    const int second = first ? BotChar_LoadWithDefaults(fileName, isLow ? MIDDLE_SKILL : HIGHEST_SKILL) : 0;
    // With only the first character loaded, that one is returned unblended; with neither, this
    // returns 0.
    if (!second)
        return first;

    const int blend = BotChar_Interpolate(*characters.peek(first), *characters.peek(second), skill);
    if (blend)
        BotChar_Dump(*characters.peek(blend));
    // Released only now, because the blend is made from both. While reloading, they are copies
    // made for this call alone, and this frees them; otherwise they stay cached.
    BotReleaseCharacter(first);
    BotReleaseCharacter(second);
    return blend;
}

int BotCharacterFromFile(const char* fileName, float skill)
{
    if (!fileName)
        return 0;
    // Written so that NaN, which fails the comparison, becomes 1. Likewise 0 gives 1 and 7 gives
    // 5. No negative skill gets past this line, so a caller cannot request ANY_SKILL by accident.
    skill = skill >= LOWEST_SKILL ? std::min(skill, HIGHEST_SKILL) : LOWEST_SKILL;
    // Exact comparison is enough for the clamped limits, which are these very constants. A skill
    // of 4.001 goes on to the cache search, where a cached 4 is close enough to serve.
    if (skill == LOWEST_SKILL || skill == MIDDLE_SKILL || skill == HIGHEST_SKILL)
        return BotChar_LoadWithDefaults(fileName, skill);
    const int cached = findCachedSkill(fileName, skill, BotReloadsCharacters());
    return cached ? cached : loadBlend(fileName, skill);
}

// Null, with a message, unless the characteristic is set.
static const characteristic_t* BotChar_CheckIndex(int handle, int index)
{
    const botCharacter_t* character = BotChar_FromHandle(handle);
    if (!character)
        return nullptr;
    if (index < 0 || index >= MAX_CHARACTERISTICS) {
        BotLibPrint(BOTPRINT_ERROR, "characteristic %d does not exist\n", index);
        return nullptr;
    }
    const characteristic_t& value = character->characteristics[static_cast<size_t>(index)];
    if (BotChar_IsSet(value))
        return &value;
    BotLibPrint(BOTPRINT_ERROR, "characteristic %d is not initialized\n", index);
    return nullptr;
}

float BotCharacteristicAsFloat(int handle, int index)
{
    const characteristic_t* value = BotChar_CheckIndex(handle, index);
    // std::get_if accepts a null pointer and returns null, so a failed check falls through to 0
    // without a second message.
    if (const auto* number = std::get_if<float>(value))
        return *number;
    if (const auto* integer = std::get_if<int32_t>(value))
        return static_cast<float>(*integer);
    if (value)
        BotLibPrint(BOTPRINT_ERROR, "characteristic %d is not a float\n", index);
    return 0;
}

int BotCharacteristicAsInt(int handle, int index)
{
    const characteristic_t* value = BotChar_CheckIndex(handle, index);
    if (const auto* integer = std::get_if<int32_t>(value))
        return *integer;
    if (const auto* number = std::get_if<float>(value))
        return Math_FloatToInt(*number);
    if (value)
        BotLibPrint(BOTPRINT_ERROR, "characteristic %d is not a integer\n", index);
    return 0;
}

float BotCharacteristicBoundedFloat(int handle, int index, float minimum, float maximum)
{
    // An unset characteristic has to leave here: the clamp would turn its 0 into the minimum, such
    // as 1 for the range 1 to 5.
    if (!BotChar_CheckIndex(handle, index))
        return 0;
    // std::clamp is undefined when the limits are reversed. Equal limits are allowed.
    if (maximum < minimum) {
        BotLibPrint(BOTPRINT_ERROR, "cannot bound characteristic %d between %f and %f\n", index, minimum, maximum);
        return 0;
    }
    return std::clamp(BotCharacteristicAsFloat(handle, index), minimum, maximum);
}

int BotCharacteristicBoundedInt(int handle, int index, int minimum, int maximum)
{
    if (!BotChar_CheckIndex(handle, index))
        return 0;
    // The same condition for std::clamp as in the float version, tested the other way round.
    if (maximum >= minimum)
        return std::clamp(BotCharacteristicAsInt(handle, index), minimum, maximum);
    BotLibPrint(BOTPRINT_ERROR, "cannot bound characteristic %d between %d and %d\n", index, minimum, maximum);
    return 0;
}

void BotCharacteristicText(int handle, int index, std::span<char> buffer)
{
    // The buffer is written only when the characteristic is a text; otherwise it keeps what it
    // held.
    const characteristic_t* value = BotChar_CheckIndex(handle, index);
    if (const auto* text = std::get_if<botString_t>(value))
        BotLibCopyText(buffer, text->c_str());
    else if (value)
        BotLibPrint(BOTPRINT_ERROR, "characteristic %d is not a string\n", index);
}
