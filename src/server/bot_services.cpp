/*
 * Supplies the functions through which the bot library reaches the engine: printing, traces,
 * client commands, memory, files and debug shapes. SV_BotServices hands them over as one table of
 * function pointers. Some entries are engine functions used directly; the static functions here
 * adapt the rest, converting argument and result types or adding a check.
 */
#include "server/bot_services.h"

#include "core/error.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "server/bots.h"
#include "server/client_commands.h"
#include "server/debug_polygons.h"
#include "server/world.h"

// The message is formatted once and then passed on as an argument to "%s", so a percent sign in
// the finished text is not read as a format again.
PRINTF_LIKE(2) static void SV_BotPrint(int level, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);

    switch (level) {
    case BOTPRINT_MESSAGE: Com_Print("%s", text); break;
    case BOTPRINT_WARNING: Com_Print("^3Warning: %s", text); break;
    case BOTPRINT_ERROR: Com_Print("^1Error: %s", text); break;
    case BOTPRINT_FATAL: Com_Print("^1Fatal: %s", text); break;
    // Needs no break because raising the error does not return. It is the only level that stops
    // anything; BOTPRINT_FATAL merely prints.
    case BOTPRINT_EXIT: Com_RaiseError(ERRLVL_DROP, "^1Exit: %s", text);
    default: Com_Print("unknown print type\n");
    }
}

// Copies field by field because the library has its own trace record. The surface flags travel in
// its surface value.
static bsp_traceresult_t toBotTrace(const traceResult_t& trace)
{
    const clipPlane_t& plane = trace.plane;
    return {.allSolid = trace.allSolid,
            .startSolid = trace.startSolid,
            .fraction = trace.fraction,
            .endPoint = trace.endPos,
            .plane = {plane.normal, plane.dist, plane.type, plane.signBits},
            .surface = {.value = trace.surfaceFlags},
            .entity = trace.entityNum};
}

static void SV_BotTrace(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins, const vec3f_t& maxs,
                        const vec3f_t& end, int skipEntity, int contentMask)
{
    result = toBotTrace(SV_TraceWorld({start, end, {mins, maxs}, contentMask}, skipEntity));
}

// Here the entity number picks the one entity to test against, whereas in SV_BotTrace it is the
// one to leave out.
static void SV_BotClientTrace(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins, const vec3f_t& maxs,
                              const vec3f_t& end, int entity, int contentMask)
{
    result = toBotTrace(SV_ClipToEntity({start, end, {mins, maxs}, contentMask}, entity));
}

static int SV_BotPointContents(const vec3f_t& point)
{
    return SV_ContentsAtPoint(point, -1);
}

// Each output may be null if the caller does not want it. The origin is reported as zero for every
// model.
static void SV_BotModelBounds(int model, const vec3f_t& angles, vec3f_t* mins, vec3f_t* maxs, vec3f_t* origin)
{
    const bounds_t bounds = SV_TurnedBounds(CM_GetModelBounds(CM_InlineModel(model)), angles);
    if (mins)
        *mins = bounds.mins;
    if (maxs)
        *maxs = bounds.maxs;
    if (origin)
        *origin = {};
}

// A command for a slot that is not connected is dropped silently. The slot is looked up before
// that test, so it must be a valid one.
static void SV_BotClientCommand(int slot, const char* command)
{
    if (serverClient_t& client = SV_BotClient(slot); client.isConnected())
        SV_ExecuteClientCommand(client, command, true);
}

static void* SV_BotAllocMemory(size_t size)
{
    return Z_TagMalloc(size, ZTAG_BOTLIB);
}

// Only for blocks from SV_BotAllocMemory; those from SV_Bot_HunkAlloc belong to the hunk and must
// not come here.
static void SV_BotFreeMemory(void* block)
{
    Z_Free(block);
}

// The client rewinds the hunk to the mark, which would take later blocks away from under the library.
static void* SV_Bot_HunkAlloc(size_t size)
{
    if (Hunk_HasMark())
        Com_RaiseError(ERRLVL_DROP, "SV_Bot_HunkAlloc: Alloc with marks already set\n");
    return Hunk_Alloc(size, HUNK_HIGH);
}

// Closing a file reports nothing, so a full disk has to show in the write.
static int writeThrough(const void* buffer, int length, fsHandle_t handle)
{
    const int written = FS_Write(buffer, length, handle);
    // A failed flush turns the result into 0 even if the write itself reported every byte, so the
    // library sees a failed write.
    return FS_FlushHandle(handle) ? written : 0;
}

const botImportTable& SV_BotServices()
{
    // Static, so the returned reference stays valid for the whole run. Debug lines and polygons
    // share one delete function.
    static constexpr botImportTable SERVICES = {
        .print = SV_BotPrint,
        .trace = SV_BotTrace,
        .entityTrace = SV_BotClientTrace,
        .pointContents = SV_BotPointContents,
        .inPVS = SV_PointInPVS,
        .entityText = CM_GetEntityString,
        .modelBounds = SV_BotModelBounds,
        .clientCommand = SV_BotClientCommand,
        .allocMemory = SV_BotAllocMemory,
        .freeMemory = SV_BotFreeMemory,
        .availableMemory = Z_FreeSpace,
        .hunkAlloc = SV_Bot_HunkAlloc,
        .openFile = FSH_FOpenFile,
        .readFile = FS_ReadForModule,
        .writeFile = writeThrough,
        .closeFile = FS_CloseHandle,
        .seekFile = FS_Seek,
        .debugLineCreate = SV_BotDebugLineCreate,
        .debugLineDelete = SV_BotDebugPolyDelete,
        .debugLineShow = SV_BotDebugLineShow,
        .debugPolygonCreate = SV_BotDebugPolyCreate,
        .debugPolygonDelete = SV_BotDebugPolyDelete,
    };
    return SERVICES;
}
