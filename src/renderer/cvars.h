// The renderer's console variables. Main thread only: the back end has its own copy of those it needs.
#pragma once

#include "core/cvar.h"

// X(name, default, flags), in the order of their creation.
// clang-format off
#define RENDERER_CVARS(X) \
    X(r_glDriver, "opengl32", CVF_SAVE | CVF_LATCHED) \
    X(r_allowExtensions, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_ext_compressed_textures, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_ext_gamma_control, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_ext_multitexture, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_ext_compiled_vertex_array, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_ext_texture_env_add, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_picmip, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_roundImagesDown, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_colorMipLevels, "0", CVF_LATCHED) \
    X(r_detailtextures, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_texturebits, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_colorbits, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_stereo, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_stencilbits, "8", CVF_SAVE | CVF_LATCHED) \
    X(r_depthbits, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_overBrightBits, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_ignorehwgamma, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_mode, "3", CVF_SAVE | CVF_LATCHED) \
    X(r_fullscreen, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_customwidth, "1600", CVF_SAVE | CVF_LATCHED) \
    X(r_customheight, "1024", CVF_SAVE | CVF_LATCHED) \
    X(r_customaspect, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_simpleMipMaps, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_vertexLight, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_uifullscreen, "0", 0) \
    X(r_subdivisions, "4", CVF_SAVE | CVF_LATCHED) \
    X(r_smp, "0", CVF_SAVE | CVF_LATCHED) \
    X(r_ignoreFastPath, "1", CVF_SAVE | CVF_LATCHED) \
    X(r_displayRefresh, "0", CVF_LATCHED) \
    X(r_fullbright, "0", CVF_LATCHED | CVF_CHEAT) \
    X(r_mapOverBrightBits, "2", CVF_LATCHED) \
    X(r_intensity, "1", CVF_LATCHED) \
    X(r_singleShader, "0", CVF_LATCHED | CVF_CHEAT) \
    X(r_lodCurveError, "250", CVF_SAVE | CVF_CHEAT) \
    X(r_lodbias, "0", CVF_SAVE) \
    X(r_flares, "0", CVF_SAVE) \
    X(r_znear, "4", CVF_CHEAT) \
    X(r_ignoreGLErrors, "1", CVF_SAVE) \
    X(r_fastsky, "0", CVF_SAVE) \
    X(r_inGameVideo, "1", CVF_SAVE) \
    X(r_drawSun, "0", CVF_SAVE) \
    X(r_dynamiclight, "1", CVF_SAVE) \
    X(r_dlightBacks, "1", CVF_SAVE) \
    X(r_finish, "0", CVF_SAVE) \
    X(r_textureMode, "GL_LINEAR_MIPMAP_NEAREST", CVF_SAVE) \
    X(r_swapInterval, "0", CVF_SAVE) \
    X(r_gamma, "1", CVF_SAVE) \
    X(r_facePlaneCull, "1", CVF_SAVE) \
    X(r_railWidth, "16", CVF_SAVE) \
    X(r_railCoreWidth, "6", CVF_SAVE) \
    X(r_railSegmentLength, "32", CVF_SAVE) \
    X(r_primitives, "0", CVF_SAVE) \
    X(r_ambientScale, "0.6", CVF_CHEAT) \
    X(r_directedScale, "1", CVF_CHEAT) \
    X(r_showImages, "0", CVF_TRANSIENT) \
    X(r_debuglight, "0", CVF_TRANSIENT) \
    X(r_debugSort, "0", CVF_CHEAT) \
    X(r_printShaders, "0", 0) \
    X(r_saveFontData, "0", 0) \
    X(r_nocurves, "0", CVF_CHEAT) \
    X(r_drawworld, "1", CVF_CHEAT) \
    X(r_lightmap, "0", 0) \
    X(r_portalOnly, "0", CVF_CHEAT) \
    X(r_flareSize, "40", CVF_CHEAT) \
    X(r_flareFade, "7", CVF_CHEAT) \
    X(r_showSmp, "0", CVF_CHEAT) \
    X(r_skipBackEnd, "0", CVF_CHEAT) \
    X(r_measureOverdraw, "0", CVF_CHEAT) \
    X(r_lodscale, "5", CVF_CHEAT) \
    X(r_norefresh, "0", CVF_CHEAT) \
    X(r_drawentities, "1", CVF_CHEAT) \
    X(r_ignore, "1", CVF_CHEAT) \
    X(r_nocull, "0", CVF_CHEAT) \
    X(r_novis, "0", CVF_CHEAT) \
    X(r_showcluster, "0", CVF_CHEAT) \
    X(r_speeds, "0", CVF_CHEAT) \
    X(r_verbose, "0", CVF_CHEAT) \
    X(r_logFile, "0", CVF_CHEAT) \
    X(r_debugSurface, "0", CVF_CHEAT) \
    X(r_nobind, "0", CVF_CHEAT) \
    X(r_showtris, "0", CVF_CHEAT) \
    X(r_showsky, "0", CVF_CHEAT) \
    X(r_shownormals, "0", CVF_CHEAT) \
    X(r_clear, "0", CVF_CHEAT) \
    X(r_offsetfactor, "-1", CVF_CHEAT) \
    X(r_offsetunits, "-2", CVF_CHEAT) \
    X(r_drawBuffer, "GL_BACK", CVF_CHEAT) \
    X(r_lockpvs, "0", CVF_CHEAT) \
    X(r_noportals, "0", CVF_CHEAT) \
    X(cg_shadows, "1", 0) \
    X(r_maxpolys, "600", 0) \
    X(r_maxpolyverts, "3000", 0)
// clang-format on

struct rendererCvars_t {
// The list in RENDERER_CVARS is expanded twice, here into fields and in R_RegisterCvars into the
// calls that fill them, so one new X line gives both the pointer and the cvar. This expansion
// drops the default and the flags: X(r_picmip, "1", ...) becomes cvarRecord_t* r_picmip. A name
// must therefore be a valid C++ identifier as well as a console name. The #undef below keeps the
// helper macro out of the files that include this header.
#define DECLARE_CVAR(name, defaultValue, flags) cvarRecord_t* name;
    RENDERER_CVARS(DECLARE_CVAR)
#undef DECLARE_CVAR
};

// One object shared by all files that include this header. Its pointers are null until
// R_RegisterCvars has run, so nothing may read a cvar through it before that. Code that has to act
// on a change looks at the record's modified flag and clears it, as RE_BeginFrame does for r_gamma
// and r_textureMode. There is one flag for each cvar, so a second place that took the same flag
// would hide changes from the first.
inline rendererCvars_t rcvars;

// Also registers the renderer's console commands.
void R_RegisterCvars();
// Takes away by name the commands that R_RegisterCvars added. Their handlers are functions of the
// renderer, so a command left behind would still call into it. The pointers in rcvars are not
// touched.
void R_RemoveCommands();

// Warns about a value outside the range and sets the cvar to the nearer end.
void R_CheckCvarRange(cvarRecord_t& cvar, float minimum, float maximum, bool integral);
