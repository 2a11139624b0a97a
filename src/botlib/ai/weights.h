// Fuzzy weights: named decision trees that say what an item or a weapon is worth to a bot with a given inventory.
//     weight "shells" { switch (3) { case 10: return balance(50, 40, 60); default: return 5; } }
// Bots share the set of a file, and so each other's mutations, unless the variable "bot_reloadcharacters" is set.
#pragma once

#include "botlib/ai/inventory.h"
#include "botlib/memory.h"
#include "core/limits.h"
#include "core/text.h"

// One case of a switch. A weight that only returns is a switch of one default case.
struct fuzzyNode_t {
    int32_t variable; // the entry of the inventory
    int32_t limit;    // the first case whose limit is greater than that entry is taken
    bool isBalance;   // otherwise the three numbers are equal, and stay so
    float weight, minimum, maximum;
    botVector_t<fuzzyNode_t> nested; // counts instead of the numbers
};
using fuzzySwitch_t = botVector_t<fuzzyNode_t>;

struct namedWeight_t {
    botString_t name;
    fuzzySwitch_t cases; // never empty
};

struct weightSet_t {
    botVector_t<namedWeight_t> weights;
    fixedText_t<MAX_VKPATH> fileName;
    bool isCached;
};

// Frees the set unless the cache owns it.
void Weight_Release(weightSet_t* set);

struct weightReleaser_t {
    void operator()(weightSet_t* set) const { Weight_Release(set); }
};
using weightsPtr_t = std::unique_ptr<weightSet_t, weightReleaser_t>;

// Null after a message.
weightsPtr_t Weight_Load(const char* fileName);

// Empties the cache; nobody may still hold one of its sets.
void Weight_FreeAll();

// The weight's index, or NO_WEIGHT.
constexpr int NO_WEIGHT = -1;
int Weight_Find(const weightSet_t& set, std::string_view name);

// Neither allocates. The second draws from a balance's range, except in a switch that is nested in a later case.
float Weight_Eval(botInventory_t inventory, const weightSet_t& set, int index);
float Weight_EvalRandom(botInventory_t inventory, const weightSet_t& set, int index);

// These change balances only. The child, which may be one of its parents, must have their shape.
void Weight_Mutate(weightSet_t& set);
void Weight_Interbreed(const weightSet_t& a, const weightSet_t& b, weightSet_t& child);
void Weight_Scale(weightSet_t& set, std::string_view name, float scale);
void Weight_ScaleRanges(weightSet_t& set, float scale);

// A bot's set, and the weight in it for each item info or weapon slot.
struct botWeights_t {
    weightsPtr_t set;
    botArray_t<int> indexes;

    int indexOf(int candidate) const { return indexes.hasIndex(candidate) ? indexes[candidate] : NO_WEIGHT; }
};
