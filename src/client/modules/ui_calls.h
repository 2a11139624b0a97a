// The numbers that the client and the user-interface module agree on. It includes nothing, so that a freestanding
// module can share it. The tables in ui_syscalls.cpp and common_syscalls.cpp show each call's arguments.
#pragma once

constexpr int UI_API_VERSION = 6;
constexpr int UI_OLD_API_VERSION = 4; // accepted as well

enum uiEntry_t : int {
    UIENTRY_GetApiVersion,
    UIENTRY_Init, // whether a game is being entered
    UIENTRY_Shutdown,
    UIENTRY_KeyEvent,          // key, down
    UIENTRY_MouseEvent,        // dx, dy
    UIENTRY_Refresh,           // real time
    UIENTRY_IsFullscreen,      // returns whether it hides everything else
    UIENTRY_SetActiveMenu,     // menu
    UIENTRY_ConsoleCommand,    // real time; returns whether the module knew the command
    UIENTRY_DrawConnectScreen, // whether it lies over the client game's own loading screen
};

// Other values are the module's own.
enum uiMenu_t : int { MENU_NONE, MENU_MAIN, MENU_INGAME };

// Added to the key of a key event that carries a typed character.
constexpr int UI_TYPED_CHAR = 1024;

enum uiSyscall_t : int {
    UISYS_Error = 0,
    UISYS_Print = 1,
    UISYS_Milliseconds = 2,
    UISYS_CvarSet = 3,
    UISYS_CvarValue = 4,
    UISYS_CvarString = 5,
    UISYS_CvarSetValue = 6,
    UISYS_CvarReset = 7,
    UISYS_CvarCreate = 8,
    UISYS_CvarInfoString = 9,
    UISYS_ArgCount = 10,
    UISYS_ArgValue = 11,
    UISYS_CommandExecute = 12,
    UISYS_FileOpen = 13,
    UISYS_FileRead = 14,
    UISYS_FileWrite = 15,
    UISYS_FileClose = 16,
    UISYS_FileList = 17,
    UISYS_RendRegisterModel = 18,
    UISYS_RendRegisterSkin = 19,
    UISYS_RendRegisterShaderNoMip = 20,
    UISYS_RendClearScene = 21,
    UISYS_RendAddEntity = 22,
    UISYS_RendAddPoly = 23,
    UISYS_RendAddLight = 24,
    UISYS_RendRenderScene = 25,
    UISYS_RendSetColor = 26,
    UISYS_RendDrawPic = 27,
    UISYS_ScreenUpdate = 28,
    UISYS_RendLerpTag = 29,
    UISYS_SoundRegister = 31,
    UISYS_SoundStartLocal = 32,
    UISYS_KeyName = 33,
    UISYS_KeyBinding = 34,
    UISYS_KeySetBinding = 35,
    UISYS_KeyDown = 36,
    UISYS_KeyInsertModeGet = 37,
    UISYS_KeyInsertModeSet = 38,
    UISYS_KeyReleaseAll = 39,
    UISYS_KeyCatcherGet = 40,
    UISYS_KeyCatcherSet = 41,
    UISYS_Clipboard = 42,
    UISYS_GlConfig = 43,
    UISYS_ClientState = 44,
    UISYS_ConfigString = 45,
    UISYS_PingCount = 46,
    UISYS_PingClear = 47,
    UISYS_PingResult = 48,
    UISYS_PingInfo = 49,
    UISYS_CvarRegister = 50,
    UISYS_CvarUpdate = 51,
    UISYS_MemoryRemaining = 52,
    UISYS_RendRegisterFont = 55,
    UISYS_RendModelBounds = 56,
    UISYS_ScriptDefine = 57,
    UISYS_ScriptLoad = 58,
    UISYS_ScriptFree = 59,
    UISYS_ScriptToken = 60,
    UISYS_ScriptLocation = 61,
    UISYS_SoundMusicStop = 62,
    UISYS_SoundMusicStart = 63,
    UISYS_RealTime = 64,
    UISYS_LanCount = 65,
    UISYS_LanAddress = 66,
    UISYS_LanInfo = 67,
    UISYS_LanMarkVisible = 68,
    UISYS_LanPingVisible = 69,
    UISYS_LanResetPings = 70,
    UISYS_LanLoadCache = 71,
    UISYS_LanSaveCache = 72,
    UISYS_LanAdd = 73,
    UISYS_LanRemove = 74,
    UISYS_CinPlay = 75,
    UISYS_CinStop = 76,
    UISYS_CinRun = 77,
    UISYS_CinDraw = 78,
    UISYS_CinExtents = 79,
    UISYS_RendRemapShader = 80,
    UISYS_LanStatus = 82,
    UISYS_LanPing = 83,
    UISYS_LanIsVisible = 84,
    UISYS_LanCompare = 85,
    UISYS_FileSeek = 86,
    UISYS_Ignored = 87,
    UISYS_MemSet = 100,
    UISYS_MemCopy = 101,
    UISYS_StrCopy = 102,
    UISYS_Sin = 103,
    UISYS_Cos = 104,
    UISYS_Atan2 = 105,
    UISYS_Sqrt = 106,
    UISYS_Floor = 107,
    UISYS_Ceil = 108,
};
