// The bot library's one door: the services that the server hands in, and the entry points that it gets back.
// Main thread only. Pointers that come from a module may be null; the entry point then touches nothing through them.
#pragma once

#include "botlib/ai/chat_records.h"
#include "botlib/ai/inventory.h"
#include "core/plane.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

constexpr int BOTLIB_API_VERSION = 2;

// Modules see these numbers.
enum botError_t : int {
    BOTERR_NONE,
    BOTERR_NOT_SETUP,
    BOTERR_BAD_ENTITY,
    BOTERR_NOT_LOADED,
    BOTERR_AAS_OPEN,
    BOTERR_AAS_FORMAT,
    BOTERR_AAS_VERSION,
    BOTERR_AAS_LUMP,
    BOTERR_CHAT_LOAD,
    BOTERR_GOAL_WEIGHTS,
    BOTERR_ITEM_CONFIG,
    BOTERR_WEAPON_WEIGHTS,
    BOTERR_WEAPON_CONFIG,
};

// Only the last, which the library never uses, stops anything.
enum botPrintLevel_t : int { BOTPRINT_MESSAGE = 1, BOTPRINT_WARNING, BOTPRINT_ERROR, BOTPRINT_FATAL, BOTPRINT_EXIT };

// The file system's own numbers for these modes and origins.
enum botFileMode_t : int { BOTFILE_READ, BOTFILE_WRITE };
enum botSeekOrigin_t : int { BOTSEEK_CURRENT, BOTSEEK_END, BOTSEEK_START };

constexpr int MAX_DEBUG_POLYGON_POINTS = 128;

struct bsp_surface_t {
    char name[16]; // the server writes neither this nor the flags
    int32_t flags;
    int32_t value; // the surface flags of what was hit
};

struct bsp_traceresult_t {
    int32_t allSolid, startSolid;
    float fraction; // 1 when nothing is hit
    vec3f_t endPoint;
    clipPlane_t plane;
    float expandDist;
    int32_t sideIndex;
    bsp_surface_t surface;
    int32_t contents;
    int32_t entity;
};
static_assert(sizeof(bsp_traceresult_t) == 84 && offsetof(bsp_traceresult_t, surface.value) == 72);

// What the game module reports of one entity in each frame.
struct bot_entityupdate_t {
    int32_t type, flags;
    vec3f_t origin, angles, formerOrigin;
    vec3f_t mins, maxs;
    int32_t groundEntity, solid;
    int32_t modelindex, modelindex2, frame, event, eventParm, powerups, weapon, legsAnim, torsoAnim;
};
static_assert(sizeof(bot_entityupdate_t) == 112 && offsetof(bot_entityupdate_t, groundEntity) == 68);

// A script token as a module gets it.
struct module_token_t {
    int32_t type, subtype, intvalue;
    float floatvalue;
    char text[1024];
};
static_assert(sizeof(module_token_t) == 1040);

// All that the library asks of the engine, in slot order.
struct botImportTable {
    void (*print)(int level, const char* format, ...);

    // Box traces: through the world and all entities but one, and against one entity alone.
    void (*trace)(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins, const vec3f_t& maxs,
                  const vec3f_t& end, int skipEntity, int contentMask);
    void (*entityTrace)(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins, const vec3f_t& maxs,
                        const vec3f_t& end, int entity, int contentMask);
    int (*pointContents)(const vec3f_t& point);
    bool (*inPVS)(const vec3f_t& a, const vec3f_t& b);
    const char* (*entityText)();
    // Of an inline model; the cube of its radius when it is turned. Each output may be null; the origin is zero.
    void (*modelBounds)(int model, const vec3f_t& angles, vec3f_t* mins, vec3f_t* maxs, vec3f_t* origin);

    // Runs the text as if that client had sent it, which may enter the game module and the library again.
    void (*clientCommand)(int client, const char* command);

    // Blocks are aligned to 16 bytes. A full zone is a fatal error; a full or marked hunk is a drop error.
    void* (*allocMemory)(size_t size); // not cleared
    void (*freeMemory)(void* block);
    int (*availableMemory)();
    void* (*hunkAlloc)(size_t size); // cleared

    // Opening gives the length of a file to read, and handle 0 on failure. Reads and writes give the bytes moved.
    int (*openFile)(const char* name, int* handle, int mode);
    int (*readFile)(void* buffer, int length, int handle);
    int (*writeFile)(const void* buffer, int length, int handle);
    void (*closeFile)(int handle);
    int (*seekFile)(int handle, int offset, int origin);

    // Creating gives 0 when none is free.
    int (*debugLineCreate)();
    void (*debugLineDelete)(int line);
    void (*debugLineShow)(int line, const vec3f_t& start, const vec3f_t& end, int color);
    int (*debugPolygonCreate)(int color, std::span<const vec3f_t> points);
    void (*debugPolygonDelete)(int polygon);
};
static_assert(sizeof(botImportTable) == 22 * sizeof(void (*)()));

// The headers in botlib/aas/ define these and describe the functions below.
struct aas_areasummary_t;
struct aas_entitydata_t;
struct aas_midrangegoal_t;
struct aas_moveforecast_t;
struct aas_routeforecast_t;

// Slots 0 to 21: questions about the navigation world. They take any numbers, and answer zeros without a world.
struct botAasTable {
    void (*AAS_EntityInfo)(int entity, aas_entitydata_t* data);
    bool (*AAS_WorldReady)();
    void (*AAS_PresenceTypeBoundingBox)(int presenceType, vec3f_t* mins, vec3f_t* maxs);
    float (*AAS_FrameTime)();

    int (*AAS_PointAreaNum)(const vec3f_t& point);
    int (*AAS_ReachAreaOrdinalOfPoint)(const vec3f_t* point);
    // The entry points are empty or as many as the areas.
    int (*AAS_TraceAreas)(const vec3f_t& start, const vec3f_t& end, std::span<int32_t> areas,
                          std::span<vec3f_t> entryPoints);
    int (*AAS_AreasInBox)(const vec3f_t& mins, const vec3f_t& maxs, std::span<int32_t> areas);
    int (*AAS_AreaInfo)(int area, aas_areasummary_t* summary);

    int (*AAS_ContentsAtPoint)(const vec3f_t& point);
    int (*AAS_BspEntityAfter)(int entity);
    bool (*AAS_BspEntityValue)(int entity, std::string_view key, std::span<char> buffer);
    bool (*AAS_BspEntityVector)(int entity, std::string_view key, vec3f_t* value);
    bool (*AAS_BspEntityFloat)(int entity, std::string_view key, float* value);
    bool (*AAS_BspEntityInt)(int entity, std::string_view key, int32_t* value);

    int (*AAS_AreaReachability)(int area);
    int (*AAS_GoalAreaTravelTime)(int area, const vec3f_t* origin, int goalArea, int travelFlags);
    bool (*AAS_EnableRoutingArea)(int area, int enable);
    bool (*AAS_RouteForecast)(aas_routeforecast_t* forecast, int area, const vec3f_t& origin, int goalArea,
                              int travelFlags, int maxSteps, int maxTime, int stopEvents, int stopContents,
                              int stopTravelFlags, int stopArea);
    int (*AAS_MidrangeGoalAreas)(const vec3f_t& start, int startArea, const vec3f_t* unusedGoal, int goalArea,
                                 int travelFlags, std::span<aas_midrangegoal_t> goals, int kinds);

    bool (*AAS_OriginInLiquid)(const vec3f_t& origin);
    bool (*AAS_ClientMovementForecast)(aas_moveforecast_t* forecast, int entity, const vec3f_t& origin,
                                       int presenceType, bool onGround, const vec3f_t& velocity, const vec3f_t& command,
                                       int commandFrames, int maxFrames, float frameTime, int stopEvents, int stopArea,
                                       bool draw);
};
static_assert(sizeof(botAasTable) == 22 * sizeof(void (*)()));

struct bot_controls_t;

// Slots 22 to 45: a bot's commands and controls, which botlib/ai/actions.h describes.
struct botActionTable {
    void (*BotActionCommand)(int client, const char* command);
    void (*BotActionSay)(int client, const char* text);
    void (*BotActionSayTeam)(int client, const char* text);
    void (*BotActionAddFlags)(int client, int flags);
    void (*BotActionSetBit17)(int client);
    void (*BotActionSetBit16)(int client);
    void (*BotActionAttack)(int client);
    void (*BotActionSetBit1)(int client);
    void (*BotActionSetBit3)(int client);
    void (*BotActionMoveUp)(int client);
    void (*BotActionMoveDown)(int client);
    void (*BotActionMoveForward)(int client);
    void (*BotActionMoveBack)(int client);
    void (*BotActionMoveLeft)(int client);
    void (*BotActionMoveRight)(int client);
    void (*BotActionCrouch)(int client);
    void (*BotActionSelectWeapon)(int client, int weapon);
    void (*BotActionJump)(int client);
    void (*BotActionDelayedJump)(int client);
    void (*BotActionMove)(int client, const vec3f_t& direction, float speed);
    void (*BotActionView)(int client, const vec3f_t& angles);
    void (*BotActionEndFrame)(int client);
    void (*BotActionGetInput)(int client, float thinkSeconds, bot_controls_t* input);
    void (*BotActionResetInput)(int client);
};
static_assert(sizeof(botActionTable) == 24 * sizeof(void (*)()));

// The headers in botlib/ai/ define these and describe the functions below.
struct bot_goalinfo_t;
struct bot_moveoutcome_t;
struct bot_movesetup_t;
struct weaponinfo_t;

// Null for a variable that is not given.
using chatVariables_t = std::array<const char*, MAX_MATCH_VARIABLES>;

// Slots 46 to 120: the bots' minds.
struct botAiTable {
    // 46 to 52: characters.
    int (*BotCharacterFromFile)(const char* fileName, float skill);
    void (*BotReleaseCharacter)(int handle);
    float (*BotCharacteristicAsFloat)(int handle, int index);
    float (*BotCharacteristicBoundedFloat)(int handle, int index, float minimum, float maximum);
    int (*BotCharacteristicAsInt)(int handle, int index);
    int (*BotCharacteristicBoundedInt)(int handle, int index, int minimum, int maximum);
    void (*BotCharacteristicText)(int handle, int index, std::span<char> buffer);

    // 53 to 72: chat.
    int (*BotNewChatState)();
    void (*BotDeleteChatState)(int handle);
    void (*BotChatQueueMessage)(int handle, int type, const char* text);
    void (*BotChatDropMessage)(int handle, int messageHandle);
    int (*BotChatOldestMessage)(int handle, bot_heardmessage_t* copy);
    int (*BotChatMessageCount)(int handle);
    void (*BotPickInitialChat)(int handle, const char* type, int messageContext, const chatVariables_t& variables);
    int (*BotInitialChatCount)(int handle, const char* type);
    bool (*BotPickReplyChat)(int handle, const char* heard, int messageContext, int variableContext,
                             const chatVariables_t& variables);
    int (*BotPendingChatLength)(int handle);
    void (*BotSendPendingChat)(int handle, int receiver, int mode);
    void (*BotTakePendingChat)(int handle, std::span<char> buffer);
    int (*BotStringFind)(const char* text, const char* wanted, bool exactCase);
    bool (*BotMatchTemplates)(const char* text, bot_matchresult_t* match, int context);
    void (*BotMatchVariable)(const bot_matchresult_t* match, int number, std::span<char> buffer);
    void (*BotCollapseWhiteSpace)(char* text);
    void (*BotApplySynonyms)(std::span<char> buffer, int context);
    botError_t (*BotChatLoadFile)(int handle, const char* fileName, const char* chatName);
    void (*BotChatSetGender)(int handle, int gender);
    void (*BotChatSetName)(int handle, const char* name, int client);

    // 73 to 101: goals and level items.
    void (*BotGoalStateReset)(int handle);
    void (*BotClearAvoidGoals)(int handle);
    void (*BotUnavoidGoal)(int handle, int number);
    void (*BotGoalStackPush)(int handle, const bot_goalinfo_t& goal);
    void (*BotGoalStackPop)(int handle);
    void (*BotGoalStackClear)(int handle);
    void (*BotLogAvoidGoals)(int handle);
    void (*BotLogGoalStack)(int handle);
    void (*BotGoalNameOf)(int number, std::span<char> buffer);
    bool (*BotGoalStackTop)(int handle, bot_goalinfo_t& goal);
    bool (*BotGoalStackSecond)(int handle, bot_goalinfo_t& goal);
    bool (*BotPickLongTermItemGoal)(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags);
    bool (*BotPickNearbyItemGoal)(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags,
                                  const bot_goalinfo_t* longTermGoal, float maxTime);
    bool (*BotGoalTouched)(const vec3f_t& origin, const bot_goalinfo_t& goal);
    bool (*BotGoalSeenButHidden)(int viewer, const vec3f_t& eye, const vec3f_t* unusedAngles,
                                 const bot_goalinfo_t& goal);
    int (*BotLevelItemGoalByName)(int afterNumber, std::string_view name, bot_goalinfo_t& goal);
    int (*BotCampSpotGoalByNumber)(int number, bot_goalinfo_t& goal);
    bool (*BotMapLocationGoalByName)(std::string_view name, bot_goalinfo_t& goal);
    float (*BotAvoidGoalRemaining)(int handle, int number);
    void (*BotAvoidGoalFor)(int handle, int number, float seconds);
    void (*BotSetupLevelItems)();
    void (*BotRefreshEntityItems)();
    botError_t (*BotGoalWeightsLoad)(int handle, const char* fileName);
    void (*BotGoalWeightsFree)(int handle);
    void (*BotGoalLogicInterbreed)(int parent1, int parent2, int child);
    void (*BotGoalLogicSave)(int handle);
    void (*BotGoalLogicMutate)(int handle);
    int (*BotNewGoalState)(int client);
    void (*BotDeleteGoalState)(int handle);

    // 102 to 113: movement.
    void (*BotMoveStateReset)(int handle);
    void (*BotMoveTowardGoal)(bot_moveoutcome_t* outcome, int handle, const bot_goalinfo_t* goal, int travelFlags);
    bool (*BotMoveAlongDirection)(int handle, const vec3f_t& direction, float speed, int moveKind);
    void (*BotClearAvoidReach)(int handle);
    void (*BotClearLastAvoidReach)(int handle);
    int (*BotGroundAreaOfPoint)(const vec3f_t& point, int passEntity);
    bool (*BotRouteViewTarget)(int handle, const bot_goalinfo_t* goal, int travelFlags, float lookAhead,
                               vec3f_t* target);
    bool (*BotForecastVisibleSpot)(const vec3f_t& origin, int area, const bot_goalinfo_t* goal, int travelFlags,
                                   vec3f_t* target);
    int (*BotNewMoveState)();
    void (*BotDeleteMoveState)(int handle);
    void (*BotMoveStateInit)(int handle, const bot_movesetup_t* setup);
    void (*BotMoveAvoidSpot)(int handle, const vec3f_t* origin, float radius, int type);

    // 114 to 120: weapons and breeding.
    int (*BotPickFightWeapon)(int handle, botInventory_t inventory);
    void (*BotWeaponInfoOf)(int handle, int weapon, weaponinfo_t* info);
    botError_t (*BotWeaponWeightsLoad)(int handle, const char* fileName);
    int (*BotNewWeaponState)();
    void (*BotDeleteWeaponState)(int handle);
    void (*BotWeaponStateReset)(int handle);
    bool (*GeneticParentsAndChildSelection)(std::span<const float> rankings, int32_t& parent1, int32_t& parent2,
                                            int32_t& child);
};
static_assert(sizeof(botAiTable) == 75 * sizeof(void (*)()));

// The library's entry points, in slot order.
struct botExportTable {
    botAasTable aas;
    botActionTable actions;
    botAiTable ai;

    // 121 and 122. The library keeps data on the hunk: after a successful start-up, shut it down before Hunk_Clear.
    botError_t (*BotLibStartup)();
    botError_t (*BotLibShutdown)();

    // 123 to 129 work without start-up.
    botError_t (*BotLibSetVariable)(const char* name, const char* text);
    botError_t (*BotLibReadVariable)(const char* name, std::span<char> buffer);
    bool (*Precomp_GlobalDefine)(const char* text);
    int (*Precomp_OpenSourceHandle)(const char* fileName); // 1 to 63, or 0
    bool (*Precomp_CloseSourceHandle)(int handle);
    bool (*Precomp_HandleToken)(int handle, module_token_t* token);
    // Writes no more than the name, of at most 63 characters, and its terminator.
    bool (*Precomp_HandleFileLine)(int handle, std::span<char> fileName, int32_t* line);

    // 130 to 133.
    botError_t (*BotStartFrame)(float time); // seconds
    botError_t (*BotLoadMap)(const char* mapName);
    botError_t (*BotUpdateEntity)(int entity, const bot_entityupdate_t* update); // none unlinks the entity
    int (*BotLibDebugProbe)();
};
static_assert(sizeof(botExportTable) == 134 * sizeof(void (*)()));

// Copies the services. Null unless the version is BOTLIB_API_VERSION; the table lives as long as the program.
const botExportTable* BotLibExchangeTables(int apiVersion, const botImportTable& imports);
