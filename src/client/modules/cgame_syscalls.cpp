// The system calls that only the client game has. vm/syscall.h says how a row's parameters are read.
#include "client/cinematic/cinematic.h"
#include "client/input/input.h"
#include "client/input/keys.h"
#include "client/modules/cgame.h"
#include "client/modules/cgame_feed.h"
#include "client/modules/common_syscalls.h"
#include "client/state.h"
#include "collision/collision.h"
#include "core/common.h"
#include "core/system.h"
#include "sound/sound.h"

#include <set>

// The module may neither remove nor hide one of the engine's commands, such as "disconnect" or "quit".
static std::set<std::string> moduleCommands;

// A name that exists in any spelling of upper and lower case is left as it is, without an error.
// Only a name that was really added enters moduleCommands, and that set decides what removeCommand
// may delete.
static void addCommand(const char* name)
{
    bool taken = false;
    Cmd_ForEachName([&](const char* known) { taken = taken || VK_EqualNoCase(known, name); });
    if (taken)
        return;
    // The command gets no engine function: it is known by name, and the module does the work.
    Cmd_AddCommand(name, nullptr);
    moduleCommands.insert(name);
}

static void removeCommand(const char* name)
{
    // erase gives 0 for a name the module did not add, so one of the engine's commands stays. The
    // spelling must match the one used when adding.
    if (moduleCommands.erase(name))
        Cmd_DeleteCommand(name);
}

// A binding text may be null here, which gives -1, the same answer as for a text that no key is
// bound to.
static vmSyscalls_t engineCalls()
{
    return {
        {CGSYS_ArgsJoined, Cmd_CopyJoinedArgs},
        {CGSYS_CommandText, Cbuf_AddText},
        {CGSYS_CommandAdd, addCommand},
        {CGSYS_CommandRemove, removeCommand},
        {CGSYS_KeyForBinding, [](vmOptionalText_t text) { return text ? Key_FindBoundKey(text) : -1; }},
        {CGSYS_CinPlay, trFMV::play},
        {CGSYS_SnapVector, Sys_RoundVector},
        {CGSYS_Acos, Com_ClampedAcos},
    };
}

// Both values come from the same snapshot, so the time belongs to the number. The module then asks
// for the content with CL_GetSnapshot.
static void latestSnapshot(int32_t& number, int32_t& serverTime)
{
    number = cl.snap.messageNum;
    serverTime = cl.snap.serverTime;
}

// Both values stay in force for each following command until the module sets them again.
// CL_StampCommand sends the first, and CL_MoveByMouse multiplies by the second: 0.5 halves the
// mouse's effect and 0 stops it.
static void setUserCmdValue(int32_t value, float sensitivity)
{
    cl.moduleCmdValue = value;
    cl.moduleSensitivity = sensitivity;
}

// The game state is copied whole into the module's block, so later changes reach the module only
// through server commands or another call.
static vmSyscalls_t connectionCalls()
{
    return {
        {CGSYS_Gamestate, [](gamestateBlock_t& block) { block = cl.levelState; }},
        {CGSYS_LatestSnapshot, latestSnapshot},
        {CGSYS_Snapshot, CL_GetSnapshot},
        {CGSYS_ServerCommand, CL_GetServerCommand},
        {CGSYS_ClientCommand, CL_QueueReliableCommand},
        {CGSYS_LatestCmdNumber, [] { return cl.cmdCount; }},
        {CGSYS_UserCmd, CL_GetUserCmd},
        {CGSYS_UserCmdValue, setUserCmdValue},
    };
}

// There is one collision map, and a local server is playing on it.
static void CL_LoadCollisionMap(const char* name)
{
    // Loading another map would replace the one under the running server. The names must match
    // exactly, including the case, with the one CL_InitCGame built.
    if (sv_running->integer && std::strcmp(name, cl.mapFileName) != 0)
        Com_RaiseError(ERRLVL_DROP, "CL_LoadCollisionMap: %s is not the local server's map", name);
    CM_LoadMap(name, true);
}

// A missing corner counts as the origin. With both missing the box has no size, and the trace is
// that of a point along a line.
static bounds_t boxOf(const vec3f_t* mins, const vec3f_t* maxs)
{
    return {mins ? *mins : vec3f_t{}, maxs ? *maxs : vec3f_t{}};
}

// The shape is a template argument because the module does not pass it: box and capsule are
// separate calls with the same parameters, and each gets its own function for the table.
template <bool Capsule>
static cmHandle_t tempModel(const vec3f_t& mins, const vec3f_t& maxs)
{
    return CM_BoundsToTempModel({mins, maxs}, Capsule);
}

template <bool Capsule>
static void trace(traceResult_t& result, const vec3f_t& start, const vec3f_t& end, const vec3f_t* mins,
                  const vec3f_t* maxs, cmHandle_t model, int32_t contentMask)
{
    result = CM_TraceBox(start, end, boxOf(mins, maxs), model, contentMask, Capsule);
}

// As trace, but against a model that has been moved to an origin and turned by angles.
template <bool Capsule>
static void traceMoved(traceResult_t& result, const vec3f_t& start, const vec3f_t& end, const vec3f_t* mins,
                       const vec3f_t* maxs, cmHandle_t model, int32_t contentMask, const vec3f_t& origin,
                       const vec3f_t& angles)
{
    result = CM_TraceBoxMoved(start, end, boxOf(mins, maxs), model, contentMask, origin, angles, Capsule);
}

static vmSyscalls_t collisionCalls()
{
    return {
        {CGSYS_ClipLoadMap, CL_LoadCollisionMap},
        {CGSYS_ClipInlineCount, CM_InlineModelCount},
        {CGSYS_ClipInlineModel, CM_InlineModel},
        {CGSYS_ClipTempBox, tempModel<false>},
        {CGSYS_ClipTempCapsule, tempModel<true>},
        {CGSYS_ClipPointContents, CM_ContentsAtPoint},
        {CGSYS_ClipPointContentsMoved, CM_ContentsAtPointMoved},
        {CGSYS_ClipBoxTrace, trace<false>},
        {CGSYS_ClipCapsuleTrace, trace<true>},
        {CGSYS_ClipBoxTraceMoved, traceMoved<false>},
        {CGSYS_ClipCapsuleTraceMoved, traceMoved<true>},
    };
}

static vmSyscalls_t soundCalls()
{
    return {
        {CGSYS_SoundStart, S_StartSound},
        {CGSYS_SoundAddLoop, S_AddLoopingSound},
        {CGSYS_SoundAddRealLoop, S_AddRealLoopingSound},
        {CGSYS_SoundStopLoop, S_EndLoopingSound},
        {CGSYS_SoundClearLoops, S_ResetLoopingSounds},
        {CGSYS_SoundEntityPosition, S_UpdateEntityPosition},
        {CGSYS_SoundRespatialize, S_PlaceListener},
    };
}

// Spells out the parameter types by which the table reads the module's words. The renderer's
// function is looked up at each call, which matters because the table is built once while the
// renderer can be restarted.
static int markFragments(vmCountFirst_t<const vec3f_t> points, const vec3f_t& projection,
                         vmCountFirst_t<vec3f_t> pointBuffer, vmCountFirst_t<decalFragment_t> fragmentBuffer)
{
    return rendererApi.RE_ProjectMarkFragments(points, projection, pointBuffer, fragmentBuffer);
}

static vmSyscalls_t rendererCalls()
{
    return {
        {CGSYS_RendLoadWorld, VM_FORWARD(rendererApi.RE_LoadWorldMap)},
        {CGSYS_RendRegisterShader, VM_FORWARD(rendererApi.RE_RegisterShaderMipmapped)},
        {CGSYS_RendAddPolys, CL_AddModulePolys},
        {CGSYS_RendAddAdditiveLight, VM_FORWARD(rendererApi.RE_AddAdditiveDynamicLight)},
        {CGSYS_RendLightForPoint, VM_FORWARD(rendererApi.RE_SampleLightAtPoint)},
        {CGSYS_RendMarkFragments, markFragments},
        {CGSYS_RendEntityToken, VM_FORWARD(rendererApi.RE_NextEntityToken)},
        {CGSYS_RendInPvs, VM_FORWARD(rendererApi.RE_PointsInSamePVS)},
    };
}

// The first word is the call's number. The tables are joined on the first call and kept for the
// rest of the run, so a row must not hold anything that changes when the module or the renderer is
// loaded again.
vmWord_t CL_DispatchCGameCall(const vmWord_t* words)
{
    static const vmSyscallTable_t table = {
        CL_CommonSyscalls(MODULE_CGAME),
        engineCalls(),
        connectionCalls(),
        collisionCalls(),
        soundCalls(),
        rendererCalls(),
    };
    // An empty result means that no row has this number, which differs from a call that answers 0.
    // Such a number drops the client out of the game, so the function never returns without an
    // answer.
    if (const auto result = table.serve(words))
        return *result;
    Com_RaiseError(ERRLVL_DROP, "Bad cgame system trap: %i", static_cast<int>(words[0]));
}
