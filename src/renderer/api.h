// The renderer's one entry point and the two tables exchanged there. This header, scene_types.h and driver_config.h
// are all that the client includes. The order of the slots is fixed.
#pragma once

#include "collision/debug_polygon.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/hunk.h"
#include "renderer/driver_config.h"
#include "renderer/scene_types.h"

#include <span>

constexpr int REF_API_VERSION = 8;

enum rendererPrintLevel_t : int { RPRINT_PLAIN, RPRINT_DEVELOPER, RPRINT_WARNING };

enum stereoFrame_t : int { STEREO_CENTER, STEREO_LEFT, STEREO_RIGHT };

// Only milliseconds is ever called from the render thread.
struct rendererImports_t {
    void (*printMessage)(rendererPrintLevel_t level, const char* format, ...);
    void (*raiseError)(errorLevel_t level, const char* format, ...); // does not return
    int32_t (*milliseconds)();                                       // the platform clock, scaled by timescale

    void* (*hunkAlloc)(size_t size, hunkPref_t preference); // cleared
    void* (*tempAlloc)(size_t size);
    void (*tempFree)(void* body);
    void* (*zoneAlloc)(size_t size); // not cleared
    void (*zoneFree)(const void* body);

    cvarRecord_t* (*cvarGet)(const char* name, const char* defaultValue, int32_t flags);
    void (*cvarSet)(const char* name, const char* value); // forced

    void (*addCommand)(const char* name, cmdHandler_t handler);
    void (*removeCommand)(const char* name);
    int (*argCount)();
    const char* (*arg)(int index);
    void (*executeText)(execWhen_t when, const char* text);

    void (*drawCollisionDebug)(debugPolygonDrawer_t drawPolygon);

    int (*fileInPack)(const char* name, int32_t* pureChecksum);
    // The length, or -1. The contents are temporary hunk memory with a zero behind them; null asks for the length only.
    int (*readFile)(const char* name, void** buffer);
    void (*freeFile)(void* buffer);
    const char** (*listFiles)(const char* directory, const char* extension, int* count);
    void (*freeFileList)(const char** names);
    // False, once the file system has said why, when not all of it was written.
    bool (*writeFile)(const char* name, const void* buffer, int length);
    bool (*fileExists)(const char* name); // under the home root

    void (*cinematicUpload)(int handle);
    int (*cinematicPlay)(const char* name, int x, int y, int width, int height, int flags); // a handle, or -1
    int (*cinematicRun)(int handle);
};
static_assert(sizeof(rendererImports_t) == 26 * sizeof(void (*)()));

// Whatever queues work or touches GL does nothing outside RE_StartRegistration and RE_Shutdown. The values in the
// records may be anything that a module made up; pointers and lengths are the caller's to check.
struct rendererExports_t {
    void (*RE_Shutdown)(bool destroyWindow);

    // Takes fresh hunk memory and forgets every handle.
    void (*RE_StartRegistration)(glDriverConfig_t& config);
    rhandle_t (*RE_RegisterModel)(const char* name);
    rhandle_t (*RE_RegisterSkin)(const char* name);
    rhandle_t (*RE_RegisterShaderMipmapped)(const char* name);
    rhandle_t (*RE_RegisterShaderUnmipped)(const char* name);
    void (*RE_LoadWorldMap)(const char* path);
    void (*RE_SetWorldVisibility)(const uint8_t* rows);
    void (*RE_FinishRegistration)();

    void (*RE_ResetScene)();
    void (*RE_AddRefEntityToScene)(const sceneEntity_t& entity);
    // The polygons' vertexes follow one another: numVerts times numPolys in all.
    void (*RE_AddPolyToScene)(rhandle_t shader, int numVerts, const polyVertex_t* verts, int numPolys);
    bool (*RE_SampleLightAtPoint)(const vec3f_t& point, vec3f_t& ambient, vec3f_t& directed, vec3f_t& direction);
    void (*RE_AddDynamicLight)(const vec3f_t& origin, float intensity, float r, float g, float b);
    void (*RE_AddAdditiveDynamicLight)(const vec3f_t& origin, float intensity, float r, float g, float b);
    void (*RE_RenderScene)(const sceneView_t& view);

    // Four floats, or null for white. Coordinates are window pixels.
    void (*RE_SetDrawColor)(const float* rgba);
    void (*RE_DrawStretchedPic)(float x, float y, float w, float h, float s1, float t1, float s2, float t2,
                                rhandle_t shader);
    // The pixels are columns times rows texels of four bytes.
    void (*Draw_StretchRaw)(int x, int y, int w, int h, int columns, int rows, const uint8_t* pixels, int slot,
                            bool dirty);
    void (*RE_UploadCinematicFrame)(int w, int h, int columns, int rows, const uint8_t* pixels, int slot, bool dirty);

    void (*RE_BeginFrame)(stereoFrame_t stereoFrame);
    void (*RE_FinishFrame)(int* frontEndMsec, int* backEndMsec); // either may be null

    // Returns the number of fragments written.
    int (*RE_ProjectMarkFragments)(std::span<const vec3f_t> points, const vec3f_t& projection,
                                   std::span<vec3f_t> pointBuffer, std::span<decalFragment_t> fragmentBuffer);
    bool (*RE_InterpolateTag)(tagOrientation_t& tag, rhandle_t model, int startFrame, int endFrame, float fraction,
                              const char* tagName);
    void (*RE_GetModelBounds)(rhandle_t model, vec3f_t& mins, vec3f_t& maxs);
    void (*RE_RegisterFont)(const char* name, int pointSize, fontRecord_t& font);
    void (*R_RemapShader)(const char* oldName, const char* newName, const char* timeOffset); // the last may be null
    bool (*RE_NextEntityToken)(std::span<char> buffer);
    bool (*RE_PointsInSamePVS)(const vec3f_t& a, const vec3f_t& b);

    void (*GLimp_FocusChanged)(bool active);
};
static_assert(sizeof(rendererExports_t) == 30 * sizeof(void (*)()));

// Copies the imports and starts nothing. Null for another version than REF_API_VERSION.
const rendererExports_t* R_GetRendererAPI(int apiVersion, const rendererImports_t& imports);
