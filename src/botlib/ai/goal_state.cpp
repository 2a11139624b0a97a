/*
 * Keeps the goals, avoided items and item weights of the bots, one record for each handle. The
 * functions that take a handle look up its record first and do nothing more if there is none. The
 * item configuration has to be loaded by the setup before weights are, because loading weights
 * matches them to its items. Avoided goals store the time at which they end, compared with the
 * current frame time, so nothing has to count them down.
 */
#include "botlib/ai/goal_state.h"

#include "botlib/aas/world.h"
#include "botlib/ai/goals.h"
#include "botlib/ai/handle_table.h"
#include "botlib/log.h"
#include "botlib/variables.h"

constexpr float USUAL_AVOID_SECONDS = 30;
constexpr float LEAST_AVOID_SECONDS = 10;

static botLasting_t<handleTable_t<bot_goalstatus_t>> storage;
static constexpr auto& states = storage.value;

botError_t BotGoalModuleSetup()
{
    if (!BotLoadItemConfig()) {
        BotLibPrint(BOTPRINT_FATAL, "couldn't load item config\n");
        return BOTERR_ITEM_CONFIG;
    }
    BotVar_Declare("droppedweight", "1000");
    return BOTERR_NONE;
}

void BotGoalModuleShutdown()
{
    BotFreeLevelItems();
    states.clear();
}

bot_goalstatus_t* BotGoalStatusOf(int handle)
{
    return states.find(handle);
}

int BotNewGoalState(int client)
{
    const int handle = states.create();
    if (handle)
        states.peek(handle)->client = client;
    return handle;
}

void BotDeleteGoalState(int handle)
{
    // A handle in range but without a state gets its message here; the others are left to the
    // table.
    if (states.inRange(handle) && !states.peek(handle))
        BotLibPrint(BOTPRINT_FATAL, "invalid goal state handle %d\n", handle);
    else
        states.destroy(handle);
}

// The weights, the client and the last good area survive this.
void BotGoalStateReset(int handle)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle)) {
        // The old goals stay in the array, but nothing reads beyond the count.
        state->goalCount = 0;
        state->avoidGoals = {};
    }
}

using itemName_t = fixedText_t<sizeof(iteminfo_t::name)>;

// Returned by value, so a caller's c_str() lasts until the end of the statement that logs it.
static itemName_t nameOf(int number)
{
    itemName_t name;
    BotGoalNameOf(number, name.chars);
    return name;
}

// Runs from the bottom of the stack, so the last line is the current goal.
static void logStack(const bot_goalstatus_t& state)
{
    for (int position = 1; const bot_goalinfo_t& goal : std::span(state.goalStack).first(state.goalCount))
        BotLog_Print("%d: %s", position++, nameOf(goal.number).c_str());
}

void BotLogGoalStack(int handle)
{
    if (const bot_goalstatus_t* state = BotGoalStatusOf(handle))
        logStack(*state);
}

bool BotPushGoal(bot_goalstatus_t& state, const bot_goalinfo_t& goal)
{
    // With seven goals on the stack the new one is refused, and the older ones stay as they are.
    if (state.goalCount == state.goalStack.size()) {
        BotLibPrint(BOTPRINT_ERROR, "goal heap overflow\n");
        logStack(state);
        return false;
    }
    state.goalStack[state.goalCount++] = goal;
    return true;
}

void BotGoalStackPush(int handle, const bot_goalinfo_t& goal)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle))
        BotPushGoal(*state, goal);
}

void BotGoalStackPop(int handle)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle); state && state->goalCount > 0)
        state->goalCount--;
}

void BotGoalStackClear(int handle)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle))
        state->goalCount = 0;
}

// Place 1 is the top. With three goals, place 2 reads index 1. The count is checked first because
// the unsigned subtraction would wrap, and on failure the output is left untouched.
static bool copyFromTop(int handle, size_t place, bot_goalinfo_t& goal)
{
    const bot_goalstatus_t* state = BotGoalStatusOf(handle);
    if (!state || state->goalCount < place)
        return false;
    goal = state->goalStack[state->goalCount - place];
    return true;
}

bool BotGoalStackTop(int handle, bot_goalinfo_t& goal)
{
    return copyFromTop(handle, 1, goal);
}

bool BotGoalStackSecond(int handle, bot_goalinfo_t& goal)
{
    return copyFromTop(handle, 2, goal);
}

// An entry still runs in the very frame in which it ends. Once it has lapsed, its slot may be
// taken by another goal.
static bool isRunning(const avoidedGoal_t& entry)
{
    return entry.until >= AAS_FrameTime();
}

// A template, so that a const state gives a const entry and a mutable one an entry that can be
// changed.
template <typename State>
static auto* runningEntryOf(State& state, int number)
{
    const auto found = std::ranges::find_if(
        state.avoidGoals, [&](const avoidedGoal_t& entry) { return entry.number == number && isRunning(entry); });
    return found == state.avoidGoals.end() ? nullptr : &*found;
}

void BotAvoidGoalAdd(bot_goalstatus_t& state, int number, float seconds)
{
    // An entry with the same number is reused even if it still runs, so a new time replaces the
    // old one, longer or shorter, and does not take a second slot. Only otherwise is a lapsed slot
    // looked for.
    auto entry = std::ranges::find(state.avoidGoals, number, &avoidedGoal_t::number);
    if (entry == state.avoidGoals.end())
        entry = std::ranges::find_if_not(state.avoidGoals, isRunning);
    if (entry != state.avoidGoals.end())
        *entry = {number, AAS_FrameTime() + seconds};
}

float BotAvoidSecondsLeft(const bot_goalstatus_t& state, int number)
{
    const avoidedGoal_t* entry = runningEntryOf(state, number);
    return entry ? entry->until - AAS_FrameTime() : 0;
}

float BotRespawnAvoidSeconds(const bot_levelitem_t& item)
{
    const float respawn = BotItemInfoOf(item).respawntime;
    // A respawn time of 0 gives 30 seconds, 5 gives 10, and 40 stays 40.
    return respawn == 0 ? USUAL_AVOID_SECONDS : std::max(respawn, LEAST_AVOID_SECONDS);
}

void BotAvoidGoalFor(int handle, int number, float seconds)
{
    bot_goalstatus_t* state = BotGoalStatusOf(handle);
    if (!state)
        return;
    // Zero is a time of its own and avoids the goal for this frame only. With a negative time, a
    // number that no level item has changes nothing.
    if (seconds >= 0)
        BotAvoidGoalAdd(*state, number, seconds);
    else if (const bot_levelitem_t* item = BotLevelItemOfNumber(number))
        BotAvoidGoalAdd(*state, number, BotRespawnAvoidSeconds(*item));
}

float BotAvoidGoalRemaining(int handle, int number)
{
    const bot_goalstatus_t* state = BotGoalStatusOf(handle);
    return state ? BotAvoidSecondsLeft(*state, number) : 0;
}

void BotUnavoidGoal(int handle, int number)
{
    bot_goalstatus_t* state = BotGoalStatusOf(handle);
    // The entry lapses once the frame time is above 0, which also frees its slot.
    if (avoidedGoal_t* entry = state ? runningEntryOf(*state, number) : nullptr)
        entry->until = 0;
}

void BotClearAvoidGoals(int handle)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle))
        state->avoidGoals = {};
}

void BotLogAvoidGoals(int handle)
{
    const bot_goalstatus_t* state = BotGoalStatusOf(handle);
    if (!state)
        return;
    for (const avoidedGoal_t& entry : state->avoidGoals) {
        if (isRunning(entry))
            BotLog_Print("avoid goal %s, number %d for %f seconds", nameOf(entry.number).c_str(), entry.number,
                         entry.until - AAS_FrameTime());
    }
}

// Maps an item's place in the configuration to its weight in the set. An item without a weight is
// logged but does not fail the load; the goal choice then finds it of no use.
static botArray_t<int> BotItemWeightSlots(const weightSet_t& set, const bot_itemconfig_t& config)
{
    auto indexes = botArray_t<int>::inZone(config.size());
    for (const iteminfo_t& info : config) {
        indexes[info.number] = Weight_Find(set, info.classname);
        if (indexes[info.number] == NO_WEIGHT)
            BotLog_Print("item info %d \"%s\" has no fuzzy weight\r\n", info.number, info.classname);
    }
    return indexes;
}

botError_t BotGoalWeightsLoad(int handle, const char* fileName)
{
    bot_goalstatus_t* state = BotGoalStatusOf(handle);
    if (!state || !fileName)
        return BOTERR_GOAL_WEIGHTS;
    // Replaces the whole record, so that indexes made for the old set are never used with the new
    // one. The old weights are gone even if the load fails.
    state->itemWeights = {Weight_Load(fileName)};
    if (!state->itemWeights.set)
        BotLibPrint(BOTPRINT_FATAL, "couldn't load weights\n");
    if (!state->itemWeights.set || !BotItemConfig())
        return BOTERR_GOAL_WEIGHTS;
    // These indexes hold for this set and this item configuration only, so they are made after
    // both are known to exist.
    state->itemWeights.indexes = BotItemWeightSlots(*state->itemWeights.set, *BotItemConfig());
    return BOTERR_NONE;
}

// Until weights are loaded again, no item is picked for this bot.
void BotGoalWeightsFree(int handle)
{
    if (bot_goalstatus_t* state = BotGoalStatusOf(handle))
        state->itemWeights = {};
}

// The state keeps ownership; the pointer is good until its weights are freed or loaded again.
static weightSet_t* weightsOf(int handle)
{
    const bot_goalstatus_t* state = BotGoalStatusOf(handle);
    return state ? state->itemWeights.set.get() : nullptr;
}

void BotGoalLogicInterbreed(int parent1, int parent2, int child)
{
    // All three are looked up before any is tested, so that each bad handle is reported.
    const weightSet_t* first = weightsOf(parent1);
    const weightSet_t* second = weightsOf(parent2);
    weightSet_t* offspring = weightsOf(child);
    if (first && second && offspring)
        Weight_Interbreed(*first, *second, *offspring);
}

void BotGoalLogicMutate(int handle)
{
    if (weightSet_t* set = weightsOf(handle))
        Weight_Mutate(*set);
}

void BotGoalLogicSave(int handle)
{
    BotGoalStatusOf(handle);
}
