// A small program over the real platform layer, for the tests that need a desktop. It logs every event, draws one
// known frame after another, and runs the commands that a test leaves in a file.
#include "app/app.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/host.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/gl/backend.h"
#include "sound/device.h"
#include "tests/platform/support/event_text.h"
#include "tests/platform/support/neighbours.h"

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

static std::filesystem::path inRoot(const char* name)
{
    return std::filesystem::path(Cvar_TextOf("fs_basepath")) / "basevk" / name;
}

// Blue, with a red left half. Returns the pixels of two opposite corners, as RGB.
static std::pair<uint32_t, uint32_t> drawFrame()
{
    const int width = glDriverConfig.screenWidth, height = glDriverConfig.screenHeight;
    vkglViewport(0, 0, width, height);
    vkglClearColor(0, 0, 1, 1);
    vkglClear(GL_COLOR_BUFFER_BIT);
    vkglColor3f(1, 0, 0);
    // With no transform set, x from -1 to 0 is the left half of the viewport, so the corners read
    // ff0000 at the bottom left and 0000ff at the top right.
    vkglRectf(-1, -1, 0, 1);

    const auto pixel = [](int x, int y) {
        uint8_t rgba[4] = {};
        vkglReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return static_cast<uint32_t>(rgba[0] << 16 | rgba[1] << 8 | rgba[2]);
    };
    // Read before the frame ends, because a swap leaves the back buffer's contents undefined.
    const std::pair corners(pixel(0, 0), pixel(width - 1, height - 1));
    GLimp_EndFrame();
    return corners;
}

// Written by whichever thread draws. printState reads it only after GLimp_AwaitRenderer, when the
// render thread is done with the frame.
static std::pair<uint32_t, uint32_t> lastCorners;

static void backEndLoop()
{
    while (GLimp_RenderThreadWait())
        lastCorners = drawFrame();
}

static void showFrame()
{
    // The address handed over only has to be non-null: backEndLoop draws the same frame for any
    // work and stops at null.
    if (glDriverConfig.renderThreadActive)
        GLimp_HandToRenderer(&lastCorners);
    else if (glDriverConfig.screenWidth != 0 && winGlobals.mainWindow)
        lastCorners = drawFrame();
}

static void restartVideo()
{
    GLimp_TearDown();
    Cvar_Get("r_fullscreen", "0", 0);
    GLimp_Init();
    R_BuildColorMappings();
    // A failed start leaves the flag false, and showFrame then draws on the main thread.
    glDriverConfig.renderThreadActive = Cvar_IntOf("r_smp") != 0 && GLimp_StartRenderThread(backEndLoop);
    showFrame();
}

static void printState()
{
    showFrame();
    GLimp_AwaitRenderer();
    Com_Print("state: %s %s, display %d, frame %06x %06x\n",
              winGlobals.minimized        ? "minimized"
              : glDriverConfig.fullscreen ? "fullscreen"
                                          : "windowed",
              winGlobals.appActive ? "active" : "inactive", GLW_CurrentDisplayMode().width, lastCorners.first,
              lastCorners.second);
}

// Open files and threads on Linux; on Windows the windows, and the value of the next kernel handle, which each leaked
// one pushes up.
static void printHandles()
{
#ifdef _WIN32
    // The event is made only to learn the next handle value. Values go up in steps of 4, so 0x1F4
    // counts as 125. It is closed again so that measuring leaks nothing.
    const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    int windows = 0;
    // The callback returns the count after raising it, which is never zero, so the enumeration
    // goes on to the last window.
    EnumThreadWindows(
        GetCurrentThreadId(), [](HWND, LPARAM count) -> BOOL { return ++*reinterpret_cast<int*>(count); },
        reinterpret_cast<LPARAM>(&windows));
    Com_Print("handles: %d\n", static_cast<int>(reinterpret_cast<intptr_t>(event) / 4) + windows);
    CloseHandle(event);
#else
    // The listing's own descriptor is counted too, the same in each reading, so two readings still
    // compare.
    const auto entries = [](const char* path) { return std::distance(std::filesystem::directory_iterator(path), {}); };
    Com_Print("handles: %d\n", static_cast<int>(entries("/proc/self/fd") + entries("/proc/self/task")));
#endif
}

// A sawtooth that climbs by 16 a frame on the left and falls on the right, mixed ahead as the engine does it.
static void playTone()
{
    constexpr int WRAPS = 4;
    if (!SNDDMA_Open())
        return;
    const int ringFrames = soundDma.samples / soundDma.channels;
    int played = 0, painted = ringFrames / 2;
    while (played < WRAPS * ringFrames + ringFrames / 2) {
        // Adds the distance moved since the last look, which needs a ring whose size is a power of
        // two. With 16384 frames, 16000 played and the position at 100, (100 - 16000) & 16383 =
        // 484, giving 16484.
        played += (SNDDMA_PlayPosition() / soundDma.channels - played) & (ringFrames - 1);
        SNDDMA_BeginPainting();
        auto* values = reinterpret_cast<int16_t*>(soundDma.buffer);
        // Stops an eighth of a ring short of a full lap, so the writing does not run into frames
        // still to be played.
        for (; painted < played + ringFrames * 7 / 8; ++painted) {
            // Runs from 16 to 16000 over 1000 frames, which fits 16 bits and is never zero, so a
            // zero sample is not part of the tone.
            const int level = painted % 1000 * 16 + 16;
            values[painted % ringFrames * 2] = static_cast<int16_t>(level);
            values[painted % ringFrames * 2 + 1] = static_cast<int16_t>(-level);
        }
        SNDDMA_EndPainting();
        Sys_Sleep(2);
    }
    SNDDMA_Close();
    Com_Print("tone played\n");
}

static void printClipboard()
{
    const zoneText_t text = Sys_ClipboardText();
    Com_Print("clipboard: %s\n", text ? text.get() : "");
}

void Com_Startup(std::string_view commandLine)
{
    // Has to come first, since inRoot reads a cvar for the log's path. The hook is set before the
    // system starts, so what that prints is logged as well, and each text is flushed for a test
    // that reads along.
    startCore(commandLine);
    static std::ofstream log(inRoot("vkconsole.log"), std::ios::binary);
    neighbours.onPrint = [](const char* text) { log << text << std::flush; };

    Cmd_AddCommand("vid_restart", restartVideo);
    Cmd_AddCommand("state", printState);
    Cmd_AddCommand("handles", printHandles);
    Cmd_AddCommand("tone", playTone);
    Cmd_AddCommand("clipboard", printClipboard);
    Cmd_AddCommand("console", [] { neighbours.catcherBits ^= 1; });
    Cmd_AddCommand("error", [] { Com_RaiseError(ERRLVL_FATAL, "Testing fatal error"); });
    Cmd_AddCommand("quit", Com_QuitCommand);
    Sys_SystemStartup();
    Com_QueueCmdLine();
}

static void takeCommandFile()
{
    std::string commands;
    // Takes the first line only. The stream is a temporary that closes with this condition, which
    // lets Windows remove the file. Removing it before the commands run keeps a quit from leaving
    // it behind for the next start.
    if (!std::getline(std::ifstream(inRoot("commands")), commands))
        return;
    std::filesystem::remove(inRoot("commands"));
    Cbuf_AddText(commands + '\n');
}

void Com_RunFrame()
{
    // Console text is copied into the command buffer before consumeAsText takes the event.
    for (comEvent_t event; (event = Sys_NextEvent()).type != CE_NONE;) {
        if (event.type == CE_CONSOLE)
            Cbuf_AddText(std::string(static_cast<const char*>(event.data)) + '\n');
        Com_Print("event %s\n", consumeAsText(event).c_str());
    }
    takeCommandFile();
    Cbuf_Run();
    showFrame();
    Sys_Sleep(10);
}
