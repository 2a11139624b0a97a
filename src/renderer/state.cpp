#include "renderer/state.h"

#include "core/system.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/screenshot.h"
#include "renderer/cvars.h"
#include "renderer/frontend/frontend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/resources/font.h"
#include "renderer/resources/model.h"
#include "renderer/resources/skin.h"
#include "renderer/resources/world.h"
#include "renderer/wave_tables.h"

void GL_CheckErrors()
{
    static constexpr std::pair<GLenum, const char*> NAMES[] = {
        {GL_INVALID_ENUM, "GL_INVALID_ENUM"},           {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"}, {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},     {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    };

    const GLenum error = vkglGetError();
    if (error == GL_NO_ERROR || rcvars.r_ignoreGLErrors->integer)
        return;
    for (const auto& [code, name] : NAMES)
        if (code == error)
            R_FatalError("GL_CheckErrors: %s", name);
    R_FatalError("GL_CheckErrors: %i", static_cast<int>(error));
}

// The context may be a new one, or the last renderer's in whatever state that left it.
static void GL_ApplyDefaultState()
{
    vkglClearDepth(1);
    vkglCullFace(GL_FRONT);
    vkglColor4f(1, 1, 1, 1);

    if (vkglActiveTextureARB) {
        GL_SelectTexture(1);
        GL_ApplyTextureMode(rcvars.r_textureMode->string);
        GL_TexEnv(GL_MODULATE);
        vkglDisable(GL_TEXTURE_2D);
        GL_SelectTexture(0);
    }
    vkglEnable(GL_TEXTURE_2D);
    GL_ApplyTextureMode(rcvars.r_textureMode->string);
    GL_TexEnv(GL_MODULATE);

    vkglShadeModel(GL_SMOOTH);
    vkglDepthFunc(GL_LEQUAL);
    vkglEnableClientState(GL_VERTEX_ARRAY);

    glState.stateBits = GLSTATE_NO_DEPTHTEST | GLSTATE_DEPTHMASK;
    vkglPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    vkglDepthMask(GL_TRUE);
    vkglDisable(GL_DEPTH_TEST);
    vkglEnable(GL_SCISSOR_TEST);
    vkglDisable(GL_CULL_FACE);
    vkglDisable(GL_BLEND);
    vkglDisable(GL_ALPHA_TEST);
}

static void R_StartOpenGL()
{
    if (glDriverConfig.screenWidth == 0) {
        GLimp_Init();
        GLint limit = 0;
        vkglGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        glDriverConfig.textureSizeLimit = std::max(limit, 0);
    }
    R_StartRenderThread();
    GL_ApplyDefaultState();
}

// A start that failed half-way, or had no shutdown, may have left a thread and pointers into a hunk since cleared.
static void forgetLastStart()
{
    R_StopRenderThread();
    renderer = {};
    frontEnd = {};
    imageRegistry = {};
    R_ResetWorld();
    RB_ResetBackEnd();
}

void R_Init()
{
    R_Print("----- R_Init -----\n");
    forgetLastStart();

    R_InitWaveTables();
    R_InitFogTable();
    R_InitNoise();
    R_RegisterCvars();

    R_AllocFrameBlocks();
    R_SwapFrameData();
    RB_CaptureSettings();
    R_StartOpenGL();

    R_InitImages();
    R_InitShaders();
    R_InitSkins();
    R_InitModels();
    R_ResetFonts();

    if (const GLenum error = vkglGetError(); error != GL_NO_ERROR)
        R_Print("glGetError() = 0x%x\n", error);
    R_Print("----- finished R_Init -----\n");
}

void RE_StartRegistration(glDriverConfig_t& config)
{
    R_Init();
    config = glDriverConfig;
    R_ResetFlarePool();
    renderer.registered = true;
    RE_DrawStretchedPic(0, 0, 0, 0, 0, 0, 1, 1, 0);
}

void RE_FinishRegistration()
{
    if (!renderer.registered)
        return;
    R_WaitRenderThreadIdle();

    // Makes the driver take in every texture now and not in the middle of play.
    if (!Sys_LowMemoryMachine())
        RB_DrawAllImages();
}

// The rest of an unfinished frame is not drawn: it would never be shown, it would spoil the shots, and an error in it
// would break into the recovery from another.
static void takeLastScreenshots()
{
    R_ForEachCommand(R_EndCommandList(), []<typename Command>(const Command& command) {
        if constexpr (std::is_same_v<Command, rcmdScreenshot_t>)
            RB_ExecScreenshot(command);
    });
    RB_TakePendingScreenshots();
}

void RE_Shutdown(bool destroyWindow)
{
    R_Print("RE_Shutdown( %i )\n", destroyWindow);
    R_RemoveCommands();

    R_StopRenderThread();
    if (renderer.registered) {
        takeLastScreenshots();
        R_DeleteTextures();
    }
    R_ResetFonts();
    R_ResetWorld();

    if (destroyWindow)
        GLimp_TearDown();
    renderer.registered = false;
}
