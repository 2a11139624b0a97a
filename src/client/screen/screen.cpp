/*
 * Draws the client's frame in layers, back to front. SCR_UpdateScreen draws one field, or one for
 * each eye in stereo, and then finishes the frame once. In a field, cls.state picks what the game
 * or connection layer shows, unless the UI reports that it covers the screen; the menus, the
 * console and the debug graph follow on top. Until SCR_Init has run, updates return without
 * drawing.
 */
#include "client/screen/screen.h"

#include "client/cinematic/cinematic.h"
#include "client/console/console.h"
#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/screen/debug_graph.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "sound/sound.h"

static bool scrInitialized;
static cvarRecord_t* ch_recordMessage;

void SCR_Init()
{
    SCR_RegisterGraphCvars();
    ch_recordMessage = Cvar_Get("ch_recordMessage", "0", CVF_SAVE);
    scrInitialized = true;
}

static void SCR_DrawDemoRecording()
{
    constexpr int CHAR_SIZE = 8, TOP = 20;
    if (!ch_recordMessage->integer || !conn.demoRecording || conn.spDemoRecording)
        return;

    char text[MAX_STRING_CHARS];
    // The size is in whole units of 1024 bytes, so 5000 bytes show as 4k. The length centres the
    // line: 17 characters of 8 start at (640 - 136) / 2 = 252.
    const int length = VK_snprintf(text, "RECORDING %s: %ik", conn.demoName, FS_FilePosition(conn.demoFile) / 1024);
    SCR_DrawStringExt((VIRTUAL_WIDTH - CHAR_SIZE * length) / 2, TOP, CHAR_SIZE, text, COLOR_WHITE, true);
}

// The menus may leave the sides of a wide screen alone.
static void blankWideScreen()
{
    const auto width = static_cast<float>(cls.glInfo.screenWidth), height = static_cast<float>(cls.glInfo.screenHeight);
    // Compares the two shapes without dividing: 1920 by 1080 gives 921600 against 691200 and is
    // blanked, while 1024 by 768 gives 491520 twice and is left alone.
    if (width * VIRTUAL_HEIGHT <= height * VIRTUAL_WIDTH)
        return;
    SCR_SetColor(COLOR_BLACK);
    SCR_FillPixels({0, 0, width, height});
    SCR_ResetColor();
}

static void drawConnectScreen(bool overlay)
{
    CL_CallUI(UIENTRY_Refresh, cls.clientTime);
    CL_CallUI(UIENTRY_DrawConnectScreen, int{overlay});
}

static void drawConnectionState(stereoFrame_t stereoFrame)
{
    switch (cls.state) {
    case CONN_DISCONNECTED:
        S_HaltAllSounds();
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_MAIN);
        break;
    case CONN_CHALLENGING:
    case CONN_CONNECTING:
    case CONN_CONNECTED: drawConnectScreen(false); break;
    case CONN_LOADING:
    case CONN_PRIMED:
        // The client game draws first, so that the connection screen lies over it.
        CL_CGameDrawFrame(stereoFrame);
        drawConnectScreen(true);
        break;
    case CONN_ACTIVE:
        CL_CGameDrawFrame(stereoFrame);
        SCR_DrawDemoRecording();
        break;
    case CONN_CINEMATIC: CIN_DrawFullscreen(); break;
    default: Com_RaiseError(ERRLVL_FATAL, "SCR_DrawScreenField: bad cls.state");
    }
}

static void SCR_DrawScreenField(stereoFrame_t stereoFrame)
{
    // Begun before the test for the UI, so that the RE_FinishFrame in SCR_UpdateScreen has a begun
    // frame even when this returns early.
    rendererApi.RE_BeginFrame(stereoFrame);
    if (cls.state != CONN_ACTIVE)
        blankWideScreen();
    if (!uiModule) {
        Com_DevPrint("draw screen without UI loaded\n");
        return;
    }

    if (!CL_CallUI(UIENTRY_IsFullscreen))
        drawConnectionState(stereoFrame);
    if (cls.catcherBits & CATCH_UI)
        CL_CallUI(UIENTRY_Refresh, cls.clientTime);
    Con_DrawConsole();
    SCR_DrawDebugGraph();
}

void SCR_UpdateScreen()
{
    // The slot is tested too, because the renderer's exports are null for a moment during
    // vid_restart.
    if (!scrInitialized || !cls.rendererUp || !rendererApi.RE_BeginFrame)
        return;

    if (cls.glInfo.stereo) {
        SCR_DrawScreenField(STEREO_LEFT);
        SCR_DrawScreenField(STEREO_RIGHT);
    } else {
        SCR_DrawScreenField(STEREO_CENTER);
    }

    if (com_speeds->integer)
        rendererApi.RE_FinishFrame(&time_frontend, &time_backend);
    else
        rendererApi.RE_FinishFrame(nullptr, nullptr);
}
