/*
 * Translates between model indexes and names through a window of 256 entries in a copied table of
 * strings. The table is empty until AAS_CopyConfigStrings sizes it; both lookups treat that as not
 * set up, and AAS_FreeConfigStrings restores that state.
 */
#include "botlib/aas/model_names.h"

#include "botlib/memory.h"
#include "botlib/services.h"
#include "core/limits.h"
#include "core/text.h"

constexpr int FIRST_MODEL_STRING = 96;
constexpr int MAX_MODEL_NAMES = 256;

// Empty until the first copy.
static botLasting_t<botVector_t<botString_t>> storage;
static constexpr botVector_t<botString_t>& configStrings = storage.value;

void AAS_CopyConfigStrings(std::span<const char* const> texts)
{
    configStrings.resize(MAX_CONFIGSTRINGS);
    for (size_t i = 0; i < std::min(texts.size(), configStrings.size()); i++) {
        if (texts[i])
            configStrings[i] = texts[i];
    }
}

void AAS_FreeConfigStrings()
{
    configStrings = botVector_t<botString_t>();
}

const char* ModelFromIndex(int index)
{
    if (configStrings.empty()) {
        BotLibPrint(BOTPRINT_ERROR, "%s: index %d not setup\n", __func__, index);
        return "";
    }
    if (index < 0 || index >= MAX_MODEL_NAMES) {
        BotLibPrint(BOTPRINT_ERROR, "%s: index %d out of range\n", __func__, index);
        return "";
    }
    // Index 5 reads string 101, and the check above keeps the position at 351 or lower. An empty
    // name is reported but still returned; index 0 may be empty without a report.
    const botString_t& name = configStrings[FIRST_MODEL_STRING + index];
    if (name.empty() && index != 0)
        BotLibPrint(BOTPRINT_ERROR, "%s: reference to unused index %d\n", __func__, index);
    return name.c_str();
}

int IndexFromModel(const char* name)
{
    if (configStrings.empty()) {
        BotLibPrint(BOTPRINT_ERROR, "%s: index not setup \"%s\"\n", __func__, name);
        return 0;
    }
    for (int index = 0; index < MAX_MODEL_NAMES; index++) {
        if (VK_EqualNoCase(configStrings[FIRST_MODEL_STRING + index], name))
            return index;
    }
    // The same answer as for a match at index 0, and this failure prints nothing.
    return 0;
}
