// The game module's system calls. vm/syscall.h says how a row's parameters are read from the module's words.
#include "server/game_module.h"

#include "core/error.h"
#include "core/parse.h"
#include "core/system.h"
#include "core/wall_clock.h"
#include "filesystem/filesystem.h"
#include "filesystem/listing.h"
#include "server/bot_move_syscalls.h"
#include "server/bot_syscalls.h"
#include "server/bots.h"
#include "server/client_messages.h"
#include "server/clients.h"
#include "server/config_strings.h"
#include "server/debug_polygons.h"
#include "server/reliable_commands.h"
#include "server/userinfo.h"
#include "server/world.h"
#include "vm/shared_calls.h"

// In sendCommand this slot number addresses everyone.
constexpr int ALL_CLIENTS = -1;

// Each of these functions returns the rows of one group, a call number paired with the function
// that serves it. SV_GameSystemCall joins the groups into one table, so a new call needs a row
// here and no other dispatch code.
static vmSyscalls_t engineCalls()
{
    return {
        {GTRAP_PRINT_TEXT, VMSys_Print},
        {GTRAP_FATAL_ERROR, VMSys_Error},
        {GTRAP_GET_MSEC, Sys_ClockMsec},
        {GTRAP_LOCAL_TIME, Com_WallClock},
        {GTRAP_CVAR_CREATE, VMSys_CvarRegister},
        {GTRAP_CVAR_REFRESH, Cvar_Update},
        {GTRAP_CVAR_ASSIGN, VMSys_CvarSet},
        {GTRAP_CVAR_GET_INT, Cvar_IntOf},
        {GTRAP_CVAR_GET_STRING, Cvar_CopyText},
        {GTRAP_ARG_COUNT, Cmd_ArgCount},
        {GTRAP_ARG_STRING, Cmd_CopyArg},
        {GTRAP_EXEC_COMMAND_TEXT, [](execWhen_t when, vmOptionalText_t text) { Cbuf_ExecuteText(when, text); }},
        {GTRAP_FILE_OPEN, FSH_FOpenFile},
        {GTRAP_FILE_READ, VMSys_FileRead},
        {GTRAP_FILE_WRITE, VMSys_FileWrite},
        {GTRAP_FILE_CLOSE, FS_CloseForModule},
        {GTRAP_FILE_SEEK, FS_SeekForModule},
        {GTRAP_FILE_LIST, FS_FileListToBuffer},
    };
}

// A slot that names no client is ignored, unlike in getUsercmd, which has to deliver a command and
// so raises an error.
static void kickClient(int slot, const char* reason)
{
    if (serverClient_t* client = SV_ClientForNum(slot))
        SV_DropClient(*client, reason);
}

static void sendCommand(int slot, const char* text)
{
    // SV_SendCommandToClients takes a null client to mean everyone. A bad slot also gives null, so
    // it must be stopped here, or a command meant for one client would go to all; only -1 may pass
    // with null. The text goes in as an argument of "%s", which keeps percent signs in it from
    // being read as formats.
    if (serverClient_t* client = SV_ClientForNum(slot); client || slot == ALL_CLIENTS)
        SV_SendCommandToClients(client, "%s", text);
}

static void getConfigstring(int index, vmPointer_t<char> buffer, int size)
{
    // Even an empty string needs one byte for its closing zero, so a size of 0 or less is an error
    // before the buffer is touched.
    if (size < 1)
        Com_RaiseError(ERRLVL_DROP, "SV_GetConfigstring: bufferSize == %i", size);
    VK_strncpyz(buffer.array(size), SV_GetConfigstring(index));
}

static void getUserinfo(int slot, vmPointer_t<char> buffer, int size)
{
    if (size < 1)
        Com_RaiseError(ERRLVL_DROP, "SV_GetUserinfo: bufferSize == %i", size);
    VK_strncpyz(buffer.array(size), SV_GetUserinfo(slot));
}

static void getServerinfo(vmPointer_t<char> buffer, int size)
{
    // The size is checked first here too, since Cvar_CopyInfo writes straight into the module's
    // buffer.
    if (size < 1)
        Com_RaiseError(ERRLVL_DROP, "SV_GetServerinfo: bufferSize == %i", size);
    Cvar_CopyInfo(CVF_SERVERINFO, buffer.array(size));
}

static void getUsercmd(int slot, inputCmd_t& command)
{
    const serverClient_t* client = SV_ClientForNum(slot);
    // The error does not return, so the client is known to exist when its last command is copied
    // out.
    if (!client)
        Com_RaiseError(ERRLVL_DROP, "SV_GetUsercmd: bad clientNum:%i", slot);
    command = client->lastInputCmd;
}

static vmSyscalls_t clientCalls()
{
    return {
        {GTRAP_KICK_CLIENT, kickClient},
        {GTRAP_CLIENT_COMMAND_TEXT, sendCommand},
        {GTRAP_CONFIGSTRING_SET, [](int index, vmOptionalText_t text) { SV_SetConfigstring(index, text); }},
        {GTRAP_CONFIGSTRING_GET, getConfigstring},
        {GTRAP_USERINFO_GET, getUserinfo},
        {GTRAP_USERINFO_SET, [](int slot, vmOptionalText_t text) { SV_SetUserinfo(slot, text); }},
        {GTRAP_SERVERINFO_GET, getServerinfo},
        {GTRAP_USERCMD_GET, getUsercmd},
    };
}

// The shape is a template parameter and not an argument, because a row's parameters are read from
// the module's words. Box and capsule calls thus share one body and the same list of parameters.
template <bool Capsule>
static void trace(traceResult_t& result, const vec3f_t& start, const vec3f_t* mins, const vec3f_t* maxs,
                  const vec3f_t& end, int skipNumber, int32_t contentMask)
{
    // A missing corner counts as the origin, so a trace with neither mins nor maxs is that of a
    // single point.
    const bounds_t box = {mins ? *mins : vec3f_t{}, maxs ? *maxs : vec3f_t{}};
    result = SV_TraceWorld({start, end, box, contentMask, Capsule}, skipNumber);
}

template <bool Capsule>
static bool entityContact(const vec3f_t& mins, const vec3f_t& maxs, const sharedGameEntity_t& entity)
{
    return SV_EntityTouchesBox({mins, maxs}, entity, Capsule);
}

static int entitiesInBox(const vec3f_t& mins, const vec3f_t& maxs, vmPointer_t<int32_t> list, int maximum)
{
    // A negative maximum is taken as 0, which gives SV_AreaEntities an empty list to fill.
    return SV_AreaEntities({mins, maxs}, list.array(std::max(maximum, 0)));
}

// Hands out the map's entity text one token per call. The place is kept in svMap.entityTextCursor,
// which SV_InitGameModule sets, so the calls depend on each other and on that start.
static int nextEntityToken(std::span<char> buffer)
{
    const char* token = COM_NextToken(svMap.entityTextCursor);
    VK_strncpyz(buffer, token);
    // The answer is the token's first character, so the module gets 0 for an empty token and
    // something else for any other.
    return token[0];
}

static vmSyscalls_t worldCalls()
{
    return {
        {GTRAP_SET_ENTITY_ARRAYS, SV_SetEntityArrays},
        {GTRAP_ENTITY_TOKEN_NEXT, nextEntityToken},
        {GTRAP_BRUSH_MODEL_SET,
         [](sharedGameEntity_t& entity, vmOptionalText_t name) { SV_SetBrushModel(entity, name); }},
        {GTRAP_ENTITY_LINK, SV_LinkEntityIntoWorld},
        {GTRAP_ENTITY_UNLINK, SV_UnlinkEntity},
        {GTRAP_ENTITIES_IN_BOX, entitiesInBox},
        {GTRAP_BOX_TRACE, trace<false>},
        {GTRAP_CAPSULE_TRACE, trace<true>},
        {GTRAP_ENTITY_CONTACT_BOX, entityContact<false>},
        {GTRAP_ENTITY_CONTACT_CAPSULE, entityContact<true>},
        {GTRAP_POINT_CONTENTS, SV_ContentsAtPoint},
        {GTRAP_IN_PVS, SV_PointInPVS},
        {GTRAP_IN_PVS_ANY_AREA, SV_PointInPVSAnyArea},
        {GTRAP_PORTAL_STATE_SET, SV_SetEntityPortalState},
        {GTRAP_AREAS_LINKED, CM_AreasLinked},
    };
}

static void anglesToAxes(const vec3f_t& angles, vec3f_t* forward, vec3f_t* right, vec3f_t* up)
{
    // All three directions are worked out before the first is written, so an output may share its
    // memory with the angles. The module passes null for a direction that it does not want.
    const directions_t axes = Vec3_FromAngles(angles);
    if (forward)
        *forward = axes.forward;
    if (right)
        *right = axes.right;
    if (up)
        *up = axes.up;
}

static vmSyscalls_t mathCalls()
{
    return {
        {GTRAP_MEM_FILL, VMSys_MemSet},
        {GTRAP_MEM_COPY, VMSys_MemCopy},
        {GTRAP_STRING_COPY, VMSys_StrCopy},
        {GTRAP_SINE, VMSys_Sin},
        {GTRAP_COSINE, VMSys_Cos},
        {GTRAP_ARC_TANGENT2, VMSys_Atan2},
        {GTRAP_SQUARE_ROOT, VMSys_Sqrt},
        {GTRAP_ROUND_DOWN, VMSys_Floor},
        {GTRAP_ROUND_UP, VMSys_Ceil},
        {GTRAP_VECTOR_ROUND, Sys_RoundVector},
        {GTRAP_MATRIX_PRODUCT, [](const axis3_t& a, const axis3_t& b, axis3_t& out) { out = Mat3_Multiply(a, b); }},
        {GTRAP_ANGLES_TO_AXES, anglesToAxes},
        {GTRAP_PERPENDICULAR, [](vec3f_t& out, const vec3f_t& direction) { out = Vec3_Perpendicular(direction); }},
    };
}

static int createDebugPolygon(int color, int count, vmPointer_t<const vec3f_t> points)
{
    // The points are looked up only when the count is in range. Otherwise the answer is 0 and the
    // module's memory is not read.
    return count >= 0 && count <= MAX_DEBUG_POLYGON_POINTS ? SV_BotDebugPolyCreate(color, points.array(count)) : 0;
}

static vmSyscalls_t botControlCalls()
{
    // The lambda for the map asks for the library at the time of the call, so its row holds no
    // reference to a library from when the table was built. A bot's command goes straight to
    // SV_ApplyUsercmd, without a packet to parse.
    return {
        {GTRAP_BOT_CLIENT_ALLOC, SV_BotTakeClientSlot},
        {GTRAP_BOT_CLIENT_FREE, SV_BotFreeClient},
        {GTRAP_BOT_SNAPSHOT_ENTITY, SV_BotSnapshotEntityNum},
        {GTRAP_BOT_SERVER_COMMAND, SV_BotNextServerCommand},
        {GTRAP_BOT_USERCMD, [](int slot, const inputCmd_t& command) { SV_ApplyUsercmd(SV_BotClient(slot), command); }},
        {GTRAP_DEBUG_POLY_CREATE, createDebugPolygon},
        {GTRAP_DEBUG_POLY_DELETE, SV_BotDebugPolyDelete},
        {GTRAP_BOTLIB_SETUP, SV_BotLibSetup},
        {GTRAP_BOTLIB_SHUTDOWN, SV_ShutdownBotLib},
        {GTRAP_BOTLIB_VAR_SET, VM_FORWARD(SV_BotLibrary().BotLibSetVariable)},
        {GTRAP_BOTLIB_VAR_GET, VM_FORWARD(SV_BotLibrary().BotLibReadVariable)},
        {GTRAP_BOTLIB_FRAME, VM_FORWARD(SV_BotLibrary().BotStartFrame)},
        {GTRAP_BOTLIB_MAP, [](vmOptionalText_t mapName) { return SV_BotLibrary().BotLoadMap(mapName); }},
        {GTRAP_BOTLIB_ENTITY, VM_FORWARD(SV_BotLibrary().BotUpdateEntity)},
        {GTRAP_BOTLIB_TEST, VM_FORWARD(SV_BotLibrary().BotLibDebugProbe)},
    };
}

static vmSyscalls_t scriptCalls()
{
    return {
        {GTRAP_BOTLIB_DEFINE, VM_FORWARD(SV_BotLibrary().Precomp_GlobalDefine)},
        {GTRAP_PRECOMP_OPEN_SOURCE_HANDLE, VM_FORWARD(SV_BotLibrary().Precomp_OpenSourceHandle)},
        {GTRAP_PRECOMP_CLOSE_SOURCE_HANDLE, VM_FORWARD(SV_BotLibrary().Precomp_CloseSourceHandle)},
        {GTRAP_PRECOMP_HANDLE_TOKEN, VM_FORWARD(SV_BotLibrary().Precomp_HandleToken)},
        {GTRAP_PRECOMP_HANDLE_FILE_LINE, SV_ScriptFileLine},
    };
}

// Serves each trap of the game module. The first word is the call's number; the table finds its
// row, reads the parameters from the words and returns the result as a word.
vmWord_t SV_GameSystemCall(const vmWord_t* words)
{
    // Built at the first trap and kept for the rest of the program, so it also serves modules that
    // are loaded later. The bot groups come from their own sources.
    static const vmSyscallTable_t gameSyscallTable = {
        engineCalls(),       clientCalls(),           worldCalls(),           mathCalls(),       botControlCalls(),
        scriptCalls(),       SV_BotNavigationCalls(), SV_BotCharacterCalls(), SV_BotChatCalls(), SV_BotGoalCalls(),
        SV_BotWeaponCalls(), SV_BotActionCalls(),     SV_BotMoveCalls(),
    };
    // An empty result means that no row has this number. A call that answers 0 still yields a
    // value, so it is not mistaken for an unknown one.
    if (const auto result = gameSyscallTable.serve(words))
        return *result;
    Com_RaiseError(ERRLVL_DROP, "Bad game system trap: %i", static_cast<int>(words[0]));
}
