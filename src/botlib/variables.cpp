/*
 * Keeps the library's settings in one list and looks them up by name from front to back. Every
 * change of text goes through assign, which keeps the number in step with it. Readers use
 * BotVar_Find and fall back to an empty text or 0, while declaring and setting go through
 * BotVar_Declare, which adds what is missing. The two BotLib functions at the end wrap this for
 * callers that pass C strings and buffers.
 */
#include "botlib/variables.h"

#include "core/text.h"

#include <forward_list>

// A linked list, because its nodes do not move when others are added; modules hold on to the
// addresses of variables.
static botLasting_t<std::forward_list<botVar_t, botAllocator_t<botVar_t>>> variables;

float BotVar_ParseNumber(std::string_view text)
{
    float value = 0;
    float divisor = 0; // of the next digit, once the point is passed
    for (const char c : text) {
        // A second point fails this test and is then refused as a non-digit, so "1.2.3" gives 0.
        if (c == '.' && divisor == 0) {
            divisor = 10;
        } else if (!VK_isdigit(c)) {
            return 0;
        } else if (divisor == 0) {
            value = value * 10 + static_cast<float>(c - '0');
        } else {
            // For "12.5" the value is 12 when the point sets the divisor to 10; the 5 then adds
            // 0.5, and a further digit would count hundredths.
            value += static_cast<float>(c - '0') / divisor;
            divisor *= 10;
        }
    }
    return value;
}

// Values are never negative or NaN.
static int truncated(float value)
{
    // Casting a float that int cannot hold is undefined, so large values, infinity included, stop
    // at INT32_MAX.
    return value < 0x1p31f ? static_cast<int>(value) : INT32_MAX;
}

static void assign(botVar_t& variable, std::string_view text)
{
    variable.text = text;
    variable.value = BotVar_ParseNumber(variable.text);
    // Set even when the new text equals the old one; nothing in these functions clears it.
    variable.modified = true;
}

botVar_t* BotVar_Find(std::string_view name)
{
    for (botVar_t& variable : variables.value) {
        if (VK_EqualNoCase(variable.name, name))
            return &variable;
    }
    return nullptr;
}

const char* BotVar_Text(std::string_view name)
{
    const botVar_t* const variable = BotVar_Find(name);
    return variable ? variable->text.c_str() : "";
}

float BotVar_Value(std::string_view name)
{
    const botVar_t* const variable = BotVar_Find(name);
    return variable ? variable->value : 0;
}

int BotVar_Integer(std::string_view name)
{
    return truncated(BotVar_Value(name));
}

botVar_t& BotVar_Declare(std::string_view name, std::string_view defaultText)
{
    // An existing variable keeps its text, so the default of whoever declares first wins, and a
    // value set earlier beats them all.
    if (botVar_t* const existing = BotVar_Find(name))
        return *existing;
    botVar_t& variable = variables.value.emplace_front();
    variable.name = name;
    assign(variable, defaultText);
    return variable;
}

const char* BotVar_DeclaredText(std::string_view name, std::string_view defaultText)
{
    return BotVar_Declare(name, defaultText).text.c_str();
}

float BotVar_DeclaredValue(std::string_view name, std::string_view defaultText)
{
    return BotVar_Declare(name, defaultText).value;
}

int BotVar_DeclaredCount(std::string_view name, std::string_view defaultText)
{
    return truncated(BotVar_DeclaredValue(name, defaultText));
}

void BotVar_Set(std::string_view name, std::string_view text)
{
    assign(BotVar_Declare(name, ""), text);
}

void BotVar_FreeAll()
{
    variables.value.clear();
}

botError_t BotLibSetVariable(const char* name, const char* text)
{
    // A null name or text is ignored, yet still reported as success.
    if (name && text)
        BotVar_Set(name, text);
    return BOTERR_NONE;
}

botError_t BotLibReadVariable(const char* name, std::span<char> buffer)
{
    // A null name reads like a missing variable, so a buffer with room does not keep its old
    // content.
    if (!buffer.empty())
        VK_strncpyz(buffer, name ? BotVar_Text(name) : "");
    return BOTERR_NONE;
}
