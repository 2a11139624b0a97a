#include "botlib/aas/lifecycle.h"

#include "botlib/aas/clusters.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/model_names.h"
#include "botlib/aas/optimize.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/reachability.h"
#include "botlib/aas/route_cache_file.h"
#include "botlib/aas/routing.h"
#include "botlib/aas/world.h"
#include "botlib/aas/world_file.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/numeric.h"
#include "core/text.h"

static const botVar_t* saveRoutingCache;

// The world and all that was derived from it.
static void releaseWorld()
{
    aasworld.ready = false;
    AAS_AbandonReachability();
    AAS_FreeMidrangeGoals();
    AAS_ShutdownRouting();
    AAS_FreeAreaEntityLists();
    AAS_FreeWorldData();
}

static void unloadWorld()
{
    AAS_ClearEntityLinks();
    releaseWorld();
}

botError_t AAS_WorldSetup()
{
    saveRoutingCache = &BotVar_Declare("saveroutingcache", "0");
    AAS_InitEntities(BotVar_DeclaredCount("maxentities", "1024"));
    aasworld.frameCount = 0;
    return BOTERR_NONE;
}

// Touches nothing on the hunk, which may have been cleared already.
void AAS_WorldShutdown()
{
    releaseWorld();
    AAS_ReleaseBspData();
    AAS_FreeLinkHeap();
    AAS_FreeEntities();
    AAS_FreeConfigStrings();
    aasworld = {};
    saveRoutingCache = nullptr;
    BotLibPrint(BOTPRINT_MESSAGE, "AAS shutdown.\n");
}

static botError_t AAS_LoadWorldFiles(const char* mapName)
{
    VK_strncpyz(aasworld.mapName, mapName);
    AAS_LoadBspData();

    // A cut path would lose its extension, and the world may be written to it later.
    char path[MAX_VKPATH];
    if (VK_snprintf(path, "maps/%s.aas", mapName) >= MAX_VKPATH) {
        AAS_Fatal("can't open maps/%s.aas\n", mapName);
        return BOTERR_AAS_OPEN;
    }
    if (const botError_t error = AAS_ReadWorldFile(path))
        return error;
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", path);
    VK_strncpyz(aasworld.fileName, path);
    return BOTERR_NONE;
}

botError_t AAS_LoadWorld(const char* mapName)
{
    if (!mapName)
        return BOTERR_NONE;
    unloadWorld();
    if (const botError_t error = AAS_LoadWorldFiles(mapName))
        return error;

    // The game module still runs after a drop error, so it must not find half a world.
    try {
        AAS_ReadPhysicsSettings();
        AAS_InitLinkHeap();
        AAS_InitAreaEntityLists();
        AAS_StartReachability();
        AAS_InitMidrangeGoals();
    } catch (...) {
        unloadWorld();
        throw;
    }
    return BOTERR_NONE;
}

static void writeWorldBack()
{
    if (BotVar_DeclaredCount("aasoptimize", "0"))
        AAS_OptimizeWorld();
    if (AAS_WriteWorldFile(aasworld.fileName))
        BotLibPrint(BOTPRINT_MESSAGE, "%s written succesfully\n", aasworld.fileName);
    else
        BotLibPrint(BOTPRINT_ERROR, "couldn't write %s\n", aasworld.fileName);
}

static void AAS_MarkWorldReady()
{
    aasworld.ready = true;
    BotLibPrint(BOTPRINT_MESSAGE, "AAS initialized.\n");
}

static void AAS_FinishWorldSetup()
{
    if (!aasworld.loaded || aasworld.ready || AAS_ReachabilityStep())
        return;
    if (!AAS_BuildClustering()) {
        unloadWorld();
        return;
    }
    if (aasworld.needsWrite || BotVar_Integer("forcewrite"))
        writeWorldBack();
    if (AAS_SetupRouting())
        AAS_MarkWorldReady();
    else
        unloadWorld();
}

// Whether a one-shot switch was on. It is off afterwards.
static bool takeSwitch(std::string_view name)
{
    const bool isOn = BotVar_Value(name) != 0;
    if (isOn)
        BotVar_Set(name, "0");
    return isOn;
}

static void runDeveloperSwitches()
{
    if (takeSwitch("showcacheupdates"))
        AAS_PrintRouteStats();
    // The library keeps no statistics of its memory, so these two have nothing to report.
    takeSwitch("showmemoryusage");
    takeSwitch("memorydump");
}

void AAS_BeginFrame(float time)
{
    aasworld.time = time;
    AAS_UnlinkStaleEntities();
    AAS_MarkEntitiesStale();
    AAS_FinishWorldSetup();
    aasworld.frameRouteFills = 0;

    if (botlibGlobals.botDeveloper)
        runDeveloperSwitches();
    if (saveRoutingCache->value != 0 && takeSwitch(saveRoutingCache->name) && aasworld.ready)
        AAS_SaveRouteCache();
    aasworld.frameCount = Math_WrapAdd(aasworld.frameCount, 1);
}
