// The back end: executes command lists with OpenGL, on whichever thread holds the context.
// render_thread.h has the rules that keep it apart from the main thread.
#pragma once

#include "renderer/commands.h"

struct backEndCounters_t {
    int surfaces, shaders, vertexes, indexes, totalIndexes;
    float overdraw;
    int dlightVertexes, dlightIndexes;
    int flareAdds, flareTests, flareRenders;
    int msec; // of the last list
};

// All that the back end knows of the main thread's state, taken by RB_CaptureSettings. Cvars keep their names.
struct backEndSettings_t {
    int frameIndex;     // of the block being executed; selects the surfaces' light bits
    int32_t frameCount; // for imageRecord_t::frameUsed

    int cg_shadows;
    int r_clear, r_debugSort, r_fastsky, r_finish, r_flares, r_lightmap, r_logFile, r_measureOverdraw, r_nobind;
    int r_primitives, r_railCoreWidth, r_railWidth, r_showImages, r_shownormals, r_showsky, r_showtris;
    int r_uifullscreen, r_vertexLight;
    float r_lodCurveError, r_offsetfactor, r_offsetunits, r_railSegmentLength;
};

struct backEndState_t {
    backEndSettings_t settings;
    viewRecord_t view;
    viewParams_t params;
    orientation_t orientation; // of the current entity
    backEndCounters_t counters;

    const frameEntity_t* currentEntity; // a scene's, or one of the two below
    frameEntity_t worldEntity, entity2D;

    bool isHyperspace;
    bool skyDrawn;
    bool in2D;
    bool drawsToFront; // r_drawBuffer's choice for this frame
    rgbaBytes_t color2D;
};

inline backEndState_t backEnd;

// Zeroes backEnd, tess and the GL state cache, and makes tess ready. At the renderer's start, before any GL call.
void RB_ResetBackEnd();

// Main thread, while the back end is idle: before every list, and once at the renderer's start.
void RB_CaptureSettings();

// Everything in the list is drawn when this returns. An error leaves no batch open and no state of a batch set.
void RB_RunCommandList(const renderCommandQueue_t& list);

// These three are for the main thread; the first is called with the render thread idle, the others wait themselves.
void RB_DrawAllImages();
void Draw_StretchRaw(int x, int y, int w, int h, int columns, int rows, const uint8_t* pixels, int slot, bool dirty);
void RE_UploadCinematicFrame(int w, int h, int columns, int rows, const uint8_t* pixels, int slot, bool dirty);

// At the renderer's start and at a registration's start.
void R_InitNoise();
void R_ResetFlarePool();
