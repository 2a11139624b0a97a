// The server's side of the bot library, without a server: services over the real file system, zone, hunk and collision
// model, and a record of what the library prints, commands and draws. For tests, fuzz targets and benchmarks alike.
#pragma once

#include "botlib/botlib.h"
#include "collision/collision.h"
#include "core/hunk.h"
#include "core/limits.h"
#include "core/text.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct botHost_t {
    // Errors begin "Error: ", and so on, as on the console.
    std::string prints;
    // Client number and command text, in the order given.
    std::vector<std::pair<int, std::string>> commands;

    // Lines have two points. Handles count from 1 and stop at the limit.
    struct drawing_t {
        int color;
        std::vector<vec3f_t> points;
        bool operator==(const drawing_t&) const = default;
    };
    std::map<int, drawing_t> drawings;
    // At this count a new drawing is refused with handle 0. Tests can lower it to provoke that.
    size_t drawingLimit = 4096;

    // The entities that traces can hit, by number: an inline model, or else a body of these bounds.
    struct solid_t {
        // The box is relative to origin and counts just when model is 0.
        vec3f_t origin;
        bounds_t box;
        int model = 0;
    };
    std::map<int, solid_t> solids;

    std::optional<std::string> entityText; // in place of the map's
    int64_t diskSpace = INT64_MAX;         // bytes that can still be written

    // Takes the text and leaves an empty record, so the next comparison sees what was printed
    // since.
    std::string takePrints() { return std::exchange(prints, {}); }
};

// The services are plain functions without a context argument, so what they record and what tests
// set up must be reachable globally.
inline botHost_t botHost;

PRINTF_LIKE(2) inline void botHostPrint(int level, const char* format, ...)
{
    // Indexed by print level, so the order is that of the levels and a level must be from 0 to 5.
    static constexpr const char* PREFIXES[] = {"?", "", "Warning: ", "Error: ", "Fatal: ", "Exit: "};
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    botHost.prints.append(PREFIXES[level]).append(text);
}

inline bsp_traceresult_t botHostResult(const traceResult_t& trace, int entity)
{
    // The values are positional and must follow the order of the result's fields. The entity is
    // named just when something was hit; a trace that runs its full length reports ENTITYNUM_NONE.
    return {trace.allSolid,
            trace.startSolid,
            trace.fraction,
            trace.endPos,
            trace.plane,
            0,
            0,
            {.value = trace.surfaceFlags},
            0,
            trace.fraction < 1 ? entity : ENTITYNUM_NONE};
}

inline void botHostTraceEntity(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins,
                               const vec3f_t& maxs, const vec3f_t& end, int entity, int mask)
{
    // An entity that is not in solids is missed: the trace runs its full length and ends at end.
    traceResult_t trace = {.fraction = 1, .endPos = end};
    if (const auto found = botHost.solids.find(entity); found != botHost.solids.end()) {
        const auto& [origin, box, model] = found->second;
        const cmHandle_t handle = model ? CM_InlineModel(model) : CM_BoundsToTempModel(box, false);
        // The angles are zero, so a solid is moved to its origin but not turned.
        trace = CM_TraceBoxMoved(start, end, {mins, maxs}, handle, mask, origin, {}, false);
    }
    result = botHostResult(trace, entity);
}

inline void botHostTrace(bsp_traceresult_t& result, const vec3f_t& start, const vec3f_t& mins, const vec3f_t& maxs,
                         const vec3f_t& end, int skipEntity, int mask)
{
    // The world comes first and its result is the one to beat. If it is hit at 0.8, a solid hit at
    // 0.5 replaces it.
    result = botHostResult(CM_TraceBox(start, end, {mins, maxs}, WORLD_HANDLE, mask, false), ENTITYNUM_WORLD);
    for (const auto& [entity, solid] : botHost.solids) {
        bsp_traceresult_t hit;
        botHostTraceEntity(hit, start, mins, maxs, end, entity, mask);
        // The comparison is strict, so on a tie the world, or else the lower entity number, stays.
        // The skipped entity is traced too but cannot win.
        if (entity != skipEntity && hit.fraction < result.fraction)
            result = hit;
    }
}

inline void botHostModelBounds(int model, const vec3f_t& angles, vec3f_t* mins, vec3f_t* maxs, vec3f_t* origin)
{
    bounds_t bounds = CM_GetModelBounds(CM_InlineModel(model));
    // A turned model gets a cube of the radius of its bounds, which holds it at any angle and is
    // therefore larger than an exact fit.
    if (angles != vec3f_t{}) {
        const vec3f_t corner = vec3f_t{1, 1, 1} * Bounds_Radius(bounds);
        bounds = {-corner, corner};
    }
    // Callers may pass null for outputs that they don't need. The origin is reported as zero.
    for (const auto& [output, value] : {std::pair{mins, bounds.mins}, {maxs, bounds.maxs}, {origin, {}}}) {
        if (output)
            *output = value;
    }
}

inline int botHostWrite(const void* buffer, int length, int handle)
{
    // A write beyond the remaining space is shortened like on a full disk: with 10 bytes left, a
    // request for 16 writes 10 and leaves 0. The comparison is made in 64 bits because the space
    // can exceed an int.
    const auto count = static_cast<int>(std::min<int64_t>(length, botHost.diskSpace));
    botHost.diskSpace -= count;
    return FS_Write(buffer, count, handle);
}

inline int botHostDraw(int color, std::span<const vec3f_t> points)
{
    if (botHost.drawings.size() >= botHost.drawingLimit)
        return 0;
    // One more than the highest handle in use, so it cannot meet a live drawing. Of 1, 2 and 3,
    // erasing 2 makes the next one 4, while erasing 3 makes it 3 again.
    const int handle = botHost.drawings.empty() ? 1 : botHost.drawings.rbegin()->first + 1;
    botHost.drawings[handle] = {color, {points.begin(), points.end()}};
    return handle;
}

inline void botHostErase(int handle)
{
    // Erasing a handle that does not exist has no effect.
    botHost.drawings.erase(handle);
}

// Creating a line just reserves a handle with an empty drawing, and showing it fills in the
// points. Lines and polygons share one map, so they also share the numbering and the limit.
inline constexpr botImportTable BOT_HOST_SERVICES = {
    .print = botHostPrint,
    .trace = botHostTrace,
    .entityTrace = botHostTraceEntity,
    .pointContents = [](const vec3f_t& point) { return CM_ContentsAtPoint(point, WORLD_HANDLE); },
    .inPVS =
        [](const vec3f_t& a, const vec3f_t& b) {
            // The row lists the clusters visible from the one that holds a. The test is then
            // whether the cluster of b is among them.
            const auto row = CM_ClusterVisRow(CM_LeafCluster(CM_LeafForPoint(a)));
            return CM_RowHasCluster(row, CM_LeafCluster(CM_LeafForPoint(b)));
        },
    .entityText = [] { return botHost.entityText ? botHost.entityText->c_str() : CM_GetEntityString(); },
    .modelBounds = botHostModelBounds,
    .clientCommand = [](int client, const char* command) { botHost.commands.emplace_back(client, command); },
    .allocMemory = [](size_t size) { return Z_TagMalloc(size, ZTAG_BOTLIB); },
    .freeMemory = [](void* block) { Z_Free(block); },
    .availableMemory = Z_FreeSpace,
    .hunkAlloc = [](size_t size) { return Hunk_Alloc(size, HUNK_HIGH); },
    .openFile = FSH_FOpenFile,
    .readFile = FS_ReadForModule,
    .writeFile = botHostWrite,
    .closeFile = FS_CloseHandle,
    .seekFile = FS_Seek,
    .debugLineCreate = [] { return botHostDraw(0, {}); },
    .debugLineDelete = botHostErase,
    .debugLineShow =
        [](int line, const vec3f_t& start, const vec3f_t& end, int color) {
            // The line must have been created before, because at throws for an unknown handle
            // instead of adding one.
            botHost.drawings.at(line) = {color, {start, end}};
        },
    .debugPolygonCreate = botHostDraw,
    .debugPolygonDelete = botHostErase,
};

// Call it after the engine's boot, in which the server hands the library its own services.
inline const botExportTable& connectBotLibrary()
{
    return *BotLibExchangeTables(BOTLIB_API_VERSION, BOT_HOST_SERVICES);
}
