/*
 * Fills the tables through which the game module's calls reach the bot library, one table for each
 * field the library covers. A row pairs a call number with a function, and most of these functions
 * are forwarders made by the two macros below. A few calls get a wrapper instead, because the
 * library wants its arguments in another shape, such as one array in place of a pointer and a
 * count. Two parameter readers do the same work for inventories and chat variables. The library is
 * fetched through SV_BotLibrary, which raises a drop error when there is none.
 */
#include "server/bot_syscalls.h"

#include "botlib/aas/entities.h"
#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/weapon_info.h"
#include "server/bots.h"
#include "server/game_calls.h"

#include <cstring>

// Takes the bare name of a member in the navigation part of the library's export table, so a row's
// function must be spelled exactly as it is there.
#define AAS_SLOT(name) VM_FORWARD(SV_BotLibrary().aas.name)
// The same for the part that holds characters, chat, goals and weapons.
#define AI_SLOT(name) VM_FORWARD(SV_BotLibrary().ai.name)

// A module never tells how long an inventory is, and weight files may name any entry. In bytecode it ends with the
// image. Where a native module's memory ends cannot be known, so its inventories end here.
constexpr size_t NATIVE_INVENTORY_ENTRIES = 1024;

// Reads an inventory argument. The module passes just an address, so the length has to be made up
// here: a fixed one for native modules, and as much as the image holds for bytecode.
template <>
struct vmParameter_t<botInventory_t> {
    static constexpr int WORDS = 1;
    static botInventory_t read(const vmWord_t* word)
    {
        // SIZE_MAX as the number of bytes left means that no end of memory is known, which marks
        // the address as one from a native module.
        const bool isNative = VM_BytesFrom(*word) == SIZE_MAX;
        // For bytecode INT32_MAX is no real limit of its own; the end of the image comes first and
        // cuts the inventory there.
        return {vmPointer_t<const int32_t>{*word}.atMost(isNative ? NATIVE_INVENTORY_ENTRIES : INT32_MAX)};
    }
};

// Gathers the chat variables, which the module passes as separate text arguments, into the one
// array that the library takes by reference. The reader returns the array by value, so its caller
// has to keep that value alive until the library function has returned.
template <>
struct vmParameter_t<const chatVariables_t&> {
    // One parameter covers this many argument words, so the parameter that follows it starts that
    // many words further on.
    static constexpr int WORDS = MAX_MATCH_VARIABLES;
    static chatVariables_t read(const vmWord_t* words)
    {
        chatVariables_t variables;
        // The loop variable is a reference, so the texts land in the array itself. One word is
        // used up for an entry, and WORDS must therefore agree with the number of entries, or the
        // reads would run into other arguments.
        for (const char*& text : variables)
            text = vmParameter_t<vmOptionalText_t>::read(words++);
        return variables;
    }
};

// The module passes two separate arrays and a single maximum that holds for both. The wrapper
// turns them into arrays that carry their length, and hands back the library's result unchanged.
static int traceAreas(const vec3f_t& start, const vec3f_t& end, vmPointer_t<int32_t> areas,
                      vmPointer_t<vec3f_t> entryPoints, int maximum)
{
    // The count comes from the module and may be negative. A maximum of -5 becomes 0 and gives
    // arrays without entries, where a negative length would make no sense.
    maximum = std::max(maximum, 0);
    // Both arrays get the same length, so an index that is good for one is good for the other. The
    // entry points go through the optional form, the areas do not.
    return SV_BotLibrary().aas.AAS_TraceAreas(start, end, areas.array(maximum), entryPoints.optionalArray(maximum));
}

// Joins the pointer and the maximum into one array, as traceAreas does, but for a single output.
static int areasInBox(const vec3f_t& mins, const vec3f_t& maxs, vmPointer_t<int32_t> areas, int maximum)
{
    // A negative maximum is again raised to 0, so the library gets an array with no room instead
    // of a bad length.
    return SV_BotLibrary().aas.AAS_AreasInBox(mins, maxs, areas.array(std::max(maximum, 0)));
}

// The two calls that fill arrays of areas go through the wrappers above, which bring pointer and
// count together; the other rows forward straight to the library.
vmSyscalls_t SV_BotNavigationCalls()
{
    return {
        {GTRAP_AAS_ENTITY_INFO, AAS_SLOT(AAS_EntityInfo)},
        {GTRAP_AAS_WORLD_READY, AAS_SLOT(AAS_WorldReady)},
        {GTRAP_AAS_PRESENCE_TYPE_BOUNDING_BOX, AAS_SLOT(AAS_PresenceTypeBoundingBox)},
        {GTRAP_AAS_FRAME_TIME, AAS_SLOT(AAS_FrameTime)},
        {GTRAP_AAS_POINT_AREA_NUM, AAS_SLOT(AAS_PointAreaNum)},
        {GTRAP_AAS_REACH_AREA_ORDINAL_OF_POINT, AAS_SLOT(AAS_ReachAreaOrdinalOfPoint)},
        {GTRAP_AAS_TRACE_AREAS, traceAreas},
        {GTRAP_AAS_AREAS_IN_BOX, areasInBox},
        {GTRAP_AAS_AREA_INFO, AAS_SLOT(AAS_AreaInfo)},
        {GTRAP_AAS_CONTENTS_AT_POINT, AAS_SLOT(AAS_ContentsAtPoint)},
        {GTRAP_AAS_BSP_ENTITY_AFTER, AAS_SLOT(AAS_BspEntityAfter)},
        {GTRAP_AAS_BSP_ENTITY_VALUE, AAS_SLOT(AAS_BspEntityValue)},
        {GTRAP_AAS_BSP_ENTITY_VECTOR, AAS_SLOT(AAS_BspEntityVector)},
        {GTRAP_AAS_BSP_ENTITY_FLOAT, AAS_SLOT(AAS_BspEntityFloat)},
        {GTRAP_AAS_BSP_ENTITY_INT, AAS_SLOT(AAS_BspEntityInt)},
        {GTRAP_AAS_AREA_REACHABILITY, AAS_SLOT(AAS_AreaReachability)},
        {GTRAP_AAS_GOAL_AREA_TRAVEL_TIME, AAS_SLOT(AAS_GoalAreaTravelTime)},
        {GTRAP_AAS_ENABLE_ROUTING_AREA, AAS_SLOT(AAS_EnableRoutingArea)},
        {GTRAP_AAS_ROUTE_FORECAST, AAS_SLOT(AAS_RouteForecast)},
        {GTRAP_AAS_MIDRANGE_GOAL_AREAS, AAS_SLOT(AAS_MidrangeGoalAreas)},
        {GTRAP_AAS_ORIGIN_IN_LIQUID, AAS_SLOT(AAS_OriginInLiquid)},
        {GTRAP_AAS_CLIENT_MOVEMENT_FORECAST, AAS_SLOT(AAS_ClientMovementForecast)},
    };
}

// No row needs a wrapper, as no call here passes an array with a separate count.
vmSyscalls_t SV_BotCharacterCalls()
{
    return {
        {GTRAP_BOT_CHARACTER_FROM_FILE, AI_SLOT(BotCharacterFromFile)},
        {GTRAP_BOT_RELEASE_CHARACTER, AI_SLOT(BotReleaseCharacter)},
        {GTRAP_BOT_CHARACTERISTIC_AS_FLOAT, AI_SLOT(BotCharacteristicAsFloat)},
        {GTRAP_BOT_CHARACTERISTIC_BOUNDED_FLOAT, AI_SLOT(BotCharacteristicBoundedFloat)},
        {GTRAP_BOT_CHARACTERISTIC_AS_INT, AI_SLOT(BotCharacteristicAsInt)},
        {GTRAP_BOT_CHARACTERISTIC_BOUNDED_INT, AI_SLOT(BotCharacteristicBoundedInt)},
        {GTRAP_BOT_CHARACTERISTIC_TEXT, AI_SLOT(BotCharacteristicText)},
    };
}

// The wrapper's own parameter types decide how the module's words are read: two optional texts and
// a truth value.
static int findString(vmOptionalText_t text, vmOptionalText_t wanted, bool exactCase)
{
    return SV_BotLibrary().ai.BotStringFind(text, wanted, exactCase);
}

// The module does not tell the size of its buffer, which is taken to hold a chat line.
static void applySynonyms(vmPointer_t<char> text, int context)
{
    // The larger of two sizes is used. A short text gets the room of a whole chat line, so that
    // synonyms may lengthen it; a text that is already longer counts with its own length plus one
    // for the terminator. The address goes through VM_CheckedText first, since strlen must have a
    // terminated text.
    const size_t size = std::max<size_t>(std::strlen(VM_CheckedText(text.address)) + 1, MAX_CHAT_CHARS);
    SV_BotLibrary().ai.BotApplySynonyms(text.atMost(size), context);
}

// The wrappers for finding a string and for applying synonyms stand among plain forwarders. A new
// chat call needs a wrapper if it writes to a buffer whose size the module does not pass.
vmSyscalls_t SV_BotChatCalls()
{
    return {
        {GTRAP_BOT_NEW_CHAT_STATE, AI_SLOT(BotNewChatState)},
        {GTRAP_BOT_DELETE_CHAT_STATE, AI_SLOT(BotDeleteChatState)},
        {GTRAP_BOT_CHAT_QUEUE_MESSAGE, AI_SLOT(BotChatQueueMessage)},
        {GTRAP_BOT_CHAT_DROP_MESSAGE, AI_SLOT(BotChatDropMessage)},
        {GTRAP_BOT_CHAT_OLDEST_MESSAGE, AI_SLOT(BotChatOldestMessage)},
        {GTRAP_BOT_CHAT_MESSAGE_COUNT, AI_SLOT(BotChatMessageCount)},
        {GTRAP_BOT_PICK_INITIAL_CHAT, AI_SLOT(BotPickInitialChat)},
        {GTRAP_BOT_INITIAL_CHAT_COUNT, AI_SLOT(BotInitialChatCount)},
        {GTRAP_BOT_PICK_REPLY_CHAT, AI_SLOT(BotPickReplyChat)},
        {GTRAP_BOT_PENDING_CHAT_LENGTH, AI_SLOT(BotPendingChatLength)},
        {GTRAP_BOT_SEND_PENDING_CHAT, AI_SLOT(BotSendPendingChat)},
        {GTRAP_BOT_TAKE_PENDING_CHAT, AI_SLOT(BotTakePendingChat)},
        {GTRAP_BOT_STRING_FIND, findString},
        {GTRAP_BOT_MATCH_TEMPLATES, AI_SLOT(BotMatchTemplates)},
        {GTRAP_BOT_MATCH_VARIABLE, AI_SLOT(BotMatchVariable)},
        {GTRAP_BOT_COLLAPSE_WHITE_SPACE, AI_SLOT(BotCollapseWhiteSpace)},
        {GTRAP_BOT_APPLY_SYNONYMS, applySynonyms},
        {GTRAP_BOT_CHAT_LOAD_FILE, AI_SLOT(BotChatLoadFile)},
        {GTRAP_BOT_CHAT_SET_GENDER, AI_SLOT(BotChatSetGender)},
        {GTRAP_BOT_CHAT_SET_NAME, AI_SLOT(BotChatSetName)},
    };
}

// Turns the module's count and pointer into one array of rankings. The two parents and the child
// are references, through which the library can answer directly.
static bool selectForBreeding(int count, vmPointer_t<const float> rankings, int32_t& parent1, int32_t& parent2,
                              int32_t& child)
{
    // A count of -1 becomes 0 and so an empty array of rankings.
    return SV_BotLibrary().ai.GeneticParentsAndChildSelection(rankings.array(std::max(count, 0)), parent1, parent2,
                                                              child);
}

// The last row is the one wrapper in this table, because the rankings come with a separate count.
vmSyscalls_t SV_BotGoalCalls()
{
    return {
        {GTRAP_BOT_GOAL_STATE_RESET, AI_SLOT(BotGoalStateReset)},
        {GTRAP_BOT_CLEAR_AVOID_GOALS, AI_SLOT(BotClearAvoidGoals)},
        {GTRAP_BOT_UNAVOID_GOAL, AI_SLOT(BotUnavoidGoal)},
        {GTRAP_BOT_GOAL_STACK_PUSH, AI_SLOT(BotGoalStackPush)},
        {GTRAP_BOT_GOAL_STACK_POP, AI_SLOT(BotGoalStackPop)},
        {GTRAP_BOT_GOAL_STACK_CLEAR, AI_SLOT(BotGoalStackClear)},
        {GTRAP_BOT_LOG_AVOID_GOALS, AI_SLOT(BotLogAvoidGoals)},
        {GTRAP_BOT_LOG_GOAL_STACK, AI_SLOT(BotLogGoalStack)},
        {GTRAP_BOT_GOAL_NAME_OF, AI_SLOT(BotGoalNameOf)},
        {GTRAP_BOT_GOAL_STACK_TOP, AI_SLOT(BotGoalStackTop)},
        {GTRAP_BOT_GOAL_STACK_SECOND, AI_SLOT(BotGoalStackSecond)},
        {GTRAP_BOT_PICK_LONG_TERM_ITEM_GOAL, AI_SLOT(BotPickLongTermItemGoal)},
        {GTRAP_BOT_PICK_NEARBY_ITEM_GOAL, AI_SLOT(BotPickNearbyItemGoal)},
        {GTRAP_BOT_GOAL_TOUCHED, AI_SLOT(BotGoalTouched)},
        {GTRAP_BOT_GOAL_SEEN_BUT_HIDDEN, AI_SLOT(BotGoalSeenButHidden)},
        {GTRAP_BOT_LEVEL_ITEM_GOAL_BY_NAME, AI_SLOT(BotLevelItemGoalByName)},
        {GTRAP_BOT_CAMP_SPOT_GOAL_BY_NUMBER, AI_SLOT(BotCampSpotGoalByNumber)},
        {GTRAP_BOT_MAP_LOCATION_GOAL_BY_NAME, AI_SLOT(BotMapLocationGoalByName)},
        {GTRAP_BOT_AVOID_GOAL_REMAINING, AI_SLOT(BotAvoidGoalRemaining)},
        {GTRAP_BOT_AVOID_GOAL_FOR, AI_SLOT(BotAvoidGoalFor)},
        {GTRAP_BOT_SETUP_LEVEL_ITEMS, AI_SLOT(BotSetupLevelItems)},
        {GTRAP_BOT_REFRESH_ENTITY_ITEMS, AI_SLOT(BotRefreshEntityItems)},
        {GTRAP_BOT_GOAL_WEIGHTS_LOAD, AI_SLOT(BotGoalWeightsLoad)},
        {GTRAP_BOT_GOAL_WEIGHTS_FREE, AI_SLOT(BotGoalWeightsFree)},
        {GTRAP_BOT_GOAL_LOGIC_INTERBREED, AI_SLOT(BotGoalLogicInterbreed)},
        {GTRAP_BOT_GOAL_LOGIC_SAVE, AI_SLOT(BotGoalLogicSave)},
        {GTRAP_BOT_GOAL_LOGIC_MUTATE, AI_SLOT(BotGoalLogicMutate)},
        {GTRAP_BOT_NEW_GOAL_STATE, AI_SLOT(BotNewGoalState)},
        {GTRAP_BOT_DELETE_GOAL_STATE, AI_SLOT(BotDeleteGoalState)},
        {GTRAP_GENETIC_PARENTS_AND_CHILD_SELECTION, selectForBreeding},
    };
}

// These rows are forwarders throughout; a call that passes an array with its count would need a
// wrapper as above.
vmSyscalls_t SV_BotWeaponCalls()
{
    return {
        {GTRAP_BOT_PICK_FIGHT_WEAPON, AI_SLOT(BotPickFightWeapon)},
        {GTRAP_BOT_WEAPON_INFO_OF, AI_SLOT(BotWeaponInfoOf)},
        {GTRAP_BOT_WEAPON_WEIGHTS_LOAD, AI_SLOT(BotWeaponWeightsLoad)},
        {GTRAP_BOT_NEW_WEAPON_STATE, AI_SLOT(BotNewWeaponState)},
        {GTRAP_BOT_DELETE_WEAPON_STATE, AI_SLOT(BotDeleteWeaponState)},
        {GTRAP_BOT_WEAPON_STATE_RESET, AI_SLOT(BotWeaponStateReset)},
    };
}
