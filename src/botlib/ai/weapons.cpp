/*
 * Loads one weapon table for the whole library and keeps, for each handle, a set of fuzzy weights
 * with the slot of every weapon's weight in it. Setup must come before the weights are loaded,
 * because the slots are found by matching weapon names from the table against the set. Picking a
 * weapon evaluates those slots against the inventory, and the number it returns indexes the same
 * table when the weapon's details are asked for.
 */
#include "botlib/ai/weapons.h"

#include "botlib/ai/config_files.h"
#include "botlib/ai/handle_table.h"
#include "botlib/ai/weights.h"
#include "botlib/variables.h"

namespace {

struct bot_weaponstatus_t {
    static constexpr char KIND[] = "weapon state";

    botWeights_t weights;
};

struct weaponModule_t {
    std::optional<bot_weaponconfig_t> config;
    handleTable_t<bot_weaponstatus_t> states;
};

} // namespace

static botLasting_t<weaponModule_t> storage;
static constexpr auto& weapons = storage.value;

botError_t BotWeaponModuleSetup()
{
    weapons.config = BotReadWeaponFile(BotVar_DeclaredText("weaponconfig", "weapons.c"));
    if (weapons.config)
        return BOTERR_NONE;
    BotLibPrint(BOTPRINT_FATAL, "couldn't load the weapon config\n");
    return BOTERR_WEAPON_CONFIG;
}

void BotWeaponModuleShutdown()
{
    weapons = {};
}

static bot_weaponstatus_t* BotWeaponStatusOf(int handle)
{
    return weapons.states.find(handle);
}

int BotNewWeaponState()
{
    return weapons.states.create();
}

void BotDeleteWeaponState(int handle)
{
    weapons.states.destroy(handle);
}

void BotWeaponStateReset(int handle)
{
    BotWeaponStatusOf(handle);
}

// The result runs parallel to the table, so invalid entries keep a place, marked NO_WEIGHT, and a
// position is the weapon's number.
static botArray_t<int> BotWeaponWeightSlots(const weightSet_t& set, const bot_weaponconfig_t& config)
{
    auto indexes = botArray_t<int>::inZone(config.size());
    std::ranges::transform(config, indexes.begin(), [&](const weaponinfo_t& weapon) {
        return weapon.valid ? Weight_Find(set, weapon.name) : NO_WEIGHT;
    });
    return indexes;
}

botError_t BotWeaponWeightsLoad(int handle, const char* fileName)
{
    bot_weaponstatus_t* state = BotWeaponStatusOf(handle);
    if (!state || !fileName)
        return BOTERR_WEAPON_WEIGHTS;
    // Replaces the old weights and empties the slots at once, so after a failed load
    // BotPickFightWeapon finds nothing and returns 0.
    state->weights = {Weight_Load(fileName)};
    if (!state->weights.set) {
        BotLibPrint(BOTPRINT_FATAL, "couldn't load weapon config %s\n", fileName);
        return BOTERR_WEAPON_WEIGHTS;
    }
    if (!weapons.config)
        return BOTERR_WEAPON_CONFIG;
    state->weights.indexes = BotWeaponWeightSlots(*state->weights.set, *weapons.config);
    return BOTERR_NONE;
}

int BotPickFightWeapon(int handle, botInventory_t inventory)
{
    const bot_weaponstatus_t* state = BotWeaponStatusOf(handle);
    if (!state)
        return 0;
    int best = 0;
    float bestWeight = 0;
    for (int weapon = 0; const int index : state->weights.indexes) {
        const float weight = index == NO_WEIGHT ? 0 : Weight_Eval(inventory, *state->weights.set, index);
        // Starting from 0 with a strict comparison, weights of 0, 3 and 3 pick weapon 1, and a
        // weight of 0 or less is never picked.
        if (weight > bestWeight) {
            best = weapon;
            bestWeight = weight;
        }
        weapon++;
    }
    return best;
}

void BotWeaponInfoOf(int handle, int weapon, weaponinfo_t* info)
{
    if (weapon == 0 || !weapons.config || !weapons.config->hasIndex(weapon))
        BotLibPrint(BOTPRINT_ERROR, "weapon number out of range\n");
    else if (BotWeaponStatusOf(handle) && info)
        *info = (*weapons.config)[weapon];
}
