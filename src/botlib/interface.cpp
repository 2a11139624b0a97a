// The export table, and the entries that start, drive and stop all of the library's modules.
#include "botlib/aas/entities.h"
#include "botlib/aas/exports.h"
#include "botlib/aas/lifecycle.h"
#include "botlib/ai/actions.h"
#include "botlib/ai/characters.h"
#include "botlib/ai/chat.h"
#include "botlib/ai/exports.h"
#include "botlib/ai/goals.h"
#include "botlib/ai/level_items.h"
#include "botlib/ai/movement.h"
#include "botlib/ai/weapons.h"
#include "botlib/ai/weights.h"
#include "botlib/log.h"
#include "botlib/script/defines.h"
#include "botlib/script/handles.h"
#include "botlib/services.h"
#include "botlib/variables.h"

// Run in this order until one fails. A module added here also needs its stop in shutDownModules.
static constexpr botError_t (*MODULE_SETUPS[])() = {
    AAS_WorldSetup, BotActionsInit, BotWeaponModuleSetup, BotGoalModuleSetup, BotChat_Setup, BotMoveSetup,
};

// Each of these also copes with a module that was never set up.
static void shutDownModules()
{
    // Cleared before the first module stops, so that the library never counts as set up while some
    // of its modules are gone.
    botlibGlobals.isSetUp = false;
    BotChat_Shutdown();
    BotMoveShutdown();
    BotGoalModuleShutdown();
    BotWeaponModuleShutdown();
    // The cache may be emptied only when nobody holds its sets, so this follows the goal and
    // weapon modules.
    Weight_FreeAll();
    BotChar_FreeAll();
    AAS_WorldShutdown();
    BotActionsShutdown();
}

static botError_t setUpModules()
{
    // Modules started before the failing one keep running; the caller has to undo them.
    for (const auto setUp : MODULE_SETUPS) {
        if (const botError_t error = setUp())
            return error;
    }
    return BOTERR_NONE;
}

// The variables and global defines stay, since the game module made them and may try again.
static void undoStartup()
{
    shutDownModules();
    BotLog_Close();
}

static botError_t BotLibStartup()
{
    // A second start without a shutdown restarts the modules but keeps the variables and global
    // defines.
    if (botlibGlobals.isSetUp)
        shutDownModules();
    // The assignment resets every other member to its default, so the two counts can be filled in
    // only after it. They must be there before the first module is set up.
    botlibGlobals = {.botDeveloper = BotVar_Integer("bot_developer")};
    BotLog_Open("botlib.log");
    BotLibPrint(BOTPRINT_MESSAGE, "------- BotLib Initialization -------\n");
    botlibGlobals.maxclients = BotVar_DeclaredCount("maxclients", "128");
    botlibGlobals.maxentities = BotVar_DeclaredCount("maxentities", "1024");

    botError_t error;
    // An exception from a set-up passes on to the caller, but only after the modules already
    // started are stopped and the log is closed.
    try {
        error = setUpModules();
    } catch (...) {
        undoStartup();
        throw;
    }
    if (error)
        undoStartup();
    // Set only once all modules have started. BOTERR_NONE is zero, so no error means true.
    botlibGlobals.isSetUp = !error;
    return error;
}

// Unlike a failed start, this also drops the variables and global defines, so they must be made
// again before the next start. A second call in a row gives BOTERR_NOT_SETUP.
static botError_t BotLibShutdown()
{
    if (!BotLibCheckSetup("BotLibShutdown"))
        return BOTERR_NOT_SETUP;
    shutDownModules();
    BotVar_FreeAll();
    Precomp_FreeGlobalDefines();
    BotLog_Close();
    Precomp_ReportOpenHandles();
    return BOTERR_NONE;
}

static botError_t BotStartFrame(float time)
{
    if (!BotLibCheckSetup("BotStartFrame"))
        return BOTERR_NOT_SETUP;
    AAS_BeginFrame(time);
    return BOTERR_NONE;
}

static botError_t BotLoadMap(const char* mapName)
{
    if (!BotLibCheckSetup("BotLoadMap"))
        return BOTERR_NOT_SETUP;
    BotLibPrint(BOTPRINT_MESSAGE, "------------ Map Loading ------------\n");
    // On failure the level items and mover types are not set up for this map, and the closing line
    // is not printed.
    if (const botError_t error = AAS_LoadWorld(mapName))
        return error;
    BotSetupLevelItems();
    BotSetMoverTypes();
    BotLibPrint(BOTPRINT_MESSAGE, "-------------------------------------\n");
    return BOTERR_NONE;
}

static botError_t BotUpdateEntity(int entity, const bot_entityupdate_t* update)
{
    if (!BotLibCheckSetup("BotUpdateEntity"))
        return BOTERR_NOT_SETUP;
    // Tested after the set-up check, so before start-up even a bad number gives BOTERR_NOT_SETUP.
    // The update may be null and is passed on as it is.
    if (!BotLibCheckEntity(entity, "BotUpdateEntity"))
        return BOTERR_BAD_ENTITY;
    return AAS_UpdateEntity(entity, update);
}

// Fills the last slot of the table and has no effect.
static int BotLibDebugProbe()
{
    return 0;
}

const botExportTable* BotLibExchangeTables(int apiVersion, const botImportTable& imports)
{
    // One table serves every call, which is why the returned pointer stays valid. Designated
    // initializers must follow the order of the members in botExportTable.
    static const botExportTable EXPORTS = {
        .aas = BOT_AAS_EXPORTS,
        .actions = BOT_ACTION_EXPORTS,
        .ai = BOT_AI_EXPORTS,
        .BotLibStartup = BotLibStartup,
        .BotLibShutdown = BotLibShutdown,
        .BotLibSetVariable = BotLibSetVariable,
        .BotLibReadVariable = BotLibReadVariable,
        .Precomp_GlobalDefine = Precomp_GlobalDefine,
        .Precomp_OpenSourceHandle = Precomp_OpenSourceHandle,
        .Precomp_CloseSourceHandle = Precomp_CloseSourceHandle,
        .Precomp_HandleToken = Precomp_HandleToken,
        .Precomp_HandleFileLine = Precomp_HandleFileLine,
        .BotStartFrame = BotStartFrame,
        .BotLoadMap = BotLoadMap,
        .BotUpdateEntity = BotUpdateEntity,
        .BotLibDebugProbe = BotLibDebugProbe,
    };

    // Stored before the version is compared, so that the mismatch can be printed through the new
    // services. A refused call therefore replaces the earlier services too.
    botImport = imports;
    if (apiVersion == BOTLIB_API_VERSION)
        return &EXPORTS;
    BotLibPrint(BOTPRINT_ERROR, "Mismatched BOTLIB_API_VERSION: expected %i, got %i\n", BOTLIB_API_VERSION, apiVersion);
    return nullptr;
}
