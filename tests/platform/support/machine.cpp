/*
 * Answers the platform layer's backend calls from the fields of one global machine, and records
 * there what was asked. A test scripts a failure by putting a call's name in the failing set,
 * which works() looks up, while a broken rule of order goes to require(), which ends the process.
 * The GL side builds up in steps: library, window, pixel format, context, current thread. Window
 * calls report back into the platform code before they return, so its handlers run inside them and
 * see the machine as it is at that moment.
 */
#include "tests/platform/support/machine.h"

#include "core/text.h"
#include "platform/backend.h"
#include "platform/game_window.h"
#include "platform/input/input.h"
#include "sound/device.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Aborts rather than throws, so no catch further up can swallow a broken rule, whichever thread
// broke it.
static void require(bool rule, const char* what)
{
    if (rule)
        return;
    std::fprintf(stderr, "The scripted machine requires %s\n", what);
    std::abort();
}

// Names are compared as plain strings, so a misspelled one in the failing set goes unnoticed and
// the call succeeds.
static bool works(const char* call)
{
    return !machine.failing.contains(call);
}

// Sys_ExitProcess() throws in place of ending the process, and the throw unwinds to here. Code 1
// gives back the text that Sys_ShowFatalError() stored; another code gives a fixed sentence
// instead. The exit has to happen on the calling thread, as a throw on another thread can't be
// caught here.
std::string fatalErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const machineExit_t& exit) {
        return exit.code == 1 ? machine.fatalText : "an exit that reports success";
    }
    return "";
}

void machine_t::setFocus(bool focus)
{
    // The new value is stored before the report, so a handler that asks GLW_WindowHasFocus()
    // already sees it. Setting the focus to what it was reports nothing.
    if (std::exchange(focused, focus) != focus)
        Sys_GameWindowFocused(focus);
}

bool Sys_ReadUserName(std::span<char> dest)
{
    VK_strncpyz(dest, machine.user);
    return works("user");
}

void Sys_AwaitDismissal()
{
    if (machine.whileErrorShows)
        machine.whileErrorShows();
}

unsigned IN_ReadJoystickCaps(int, joystickCaps_t& caps)
{
    caps = machine.joystickCaps;
    return works("joystickCaps") ? 0 : 0xA5;
}

unsigned IN_ReadJoystick(int device, joystickState_t& state)
{
    state = machine.joystick;
    // A device number outside the list throws from at() instead of reading as a working joystick.
    return machine.joystickErrors.at(device);
}

midiDevice_t IN_DescribeMidiDevice(int device)
{
    midiDevice_t description{0xAB, static_cast<uint16_t>(device)};
    VK_snprintf(description.name, "piano %d", device);
    return description;
}

void* GLW_LoadLibrary(const char* name)
{
    require(!machine.libraryLoaded, "one library at a time");
    // Noted before the lookup, so the list also holds the names that failed to load.
    machine.librariesTried.push_back(name);
    machine.libraryLoaded = machine.libraries.contains(name);
    return machine.libraryLoaded ? &machine : nullptr;
}

void GLW_FreeLibrary(void*)
{
    require(machine.contexts == 0, "no context to outlive its library");
    machine.libraryLoaded = false;
}

static void useContext()
{
    // GLW_DeleteContext() doesn't clear contextThread, so the library flag is what catches a call
    // made after the unload by a thread still named there.
    require(machine.libraryLoaded && machine.contextThread == std::this_thread::get_id(),
            "a current context for GL calls");
}

// One body for many entry points: the result and parameter types are deduced from the pointer type
// that asProc() is asked for, so each stub has the signature its caller uses. Result() is a zero
// value, and is valid for void as well.
template <typename Result, typename... Arguments>
static Result VKGL_CALL countCall(Arguments...)
{
    useContext();
    ++machine.glCalls;
    return Result();
}

static const GLubyte* VKGL_CALL getString(GLenum name)
{
    useContext();
    // A name other than these two, such as GL_VERSION, gives null. The pointer leads into the
    // machine's own strings, so it goes stale when a test assigns new ones.
    const char* text = name == GL_RENDERER     ? machine.renderer.c_str()
                       : name == GL_EXTENSIONS ? machine.extensions.c_str()
                                               : nullptr;
    return reinterpret_cast<const GLubyte*>(text);
}

// The name asked for is ignored: whatever the query, the answer is the number of texture units.
static void VKGL_CALL getIntegerv(GLenum, GLint* value)
{
    *value = machine.textureUnits;
}

static int VKGL_CALL swapInterval(int interval)
{
    useContext();
    machine.swapIntervals.push_back(interval);
    return true;
}

template <typename Function>
static glProc_t asProc(Function function)
{
    return reinterpret_cast<glProc_t>(function);
}

glProc_t GLW_LibrarySymbol(void*, const char* name)
{
// The declared type of the entry selects the matching instance of countCall, since a function
// pointer must be called through its own type after the cast to glProc_t.
#define COUNTED(entry) {#entry, asProc<decltype(&entry)>(countCall)},
    static const std::map<std::string, glProc_t> FUNCTIONS = {
        {"glGetString", asProc(getString)}, // the first of two rows holds
        {"glGetIntegerv", asProc(getIntegerv)},
        {"wglSwapIntervalEXT", asProc(swapInterval)},
        VKGL_ENTRY_POINTS(COUNTED)};
    const auto found = FUNCTIONS.find(name);
    // A name in the failing set gives null and a listed one its stub. Other names give abort()
    // itself, so an unknown function can be looked up, but calling it ends the process.
    return !works(name) ? nullptr : found != FUNCTIONS.end() ? found->second : asProc(std::abort);
}

std::optional<displayMode_t> GLW_ListedDisplayMode(int index)
{
    // An empty result marks the end of the list: with the two default modes, indexes 0 and 1 give
    // a mode and 2 gives none.
    return index < std::ssize(machine.modes) ? std::optional(machine.modes[index]) : std::nullopt;
}

int GLW_ChangeDisplayMode(const displayMode_t& mode)
{
    // Height and refresh rate aren't compared, and 0 bits accepts any depth. With the default
    // modes, 640 wide at 0 bits finds 640 by 480, while 640 wide at 16 bits is a bad mode.
    const auto fits = [&](const displayMode_t& listed) {
        return listed.width == mode.width && (mode.bits == 0 || mode.bits == listed.bits);
    };
    const auto found = std::ranges::find_if(machine.modes, fits);
    if (found == machine.modes.end())
        return DISPLAY_BAD_MODE;
    // The listed mode is kept, not the request, so GLW_CurrentDisplayMode() reports its full
    // values even where the request had 0 bits.
    machine.changedMode = *found;
    return DISPLAY_CHANGED;
}

bool GLW_MakeWindow(const windowPlacement_t& placement)
{
    require(!winGlobals.mainWindow, "one window at a time");
    if (!works("window"))
        return false;
    ++machine.windowsMade;
    // Creation is reported before the placement, because GLW_PlaceWindow() reports a size for the
    // window.
    Sys_GameWindowCreated(&machine);
    GLW_PlaceWindow(placement);
    return true;
}

void GLW_PlaceWindow(const windowPlacement_t& placement)
{
    machine.placement = placement;
    Sys_GameWindowResized(placement.fullscreen ? WINMODE_FULLSCREEN : WINMODE_WINDOWED);
}

void GLW_ShowWindow(windowShow_t how)
{
    machine.shown = how;
    // On a minimize, a window that had the focus reports its loss before the new window mode.
    machine.setFocus(how != SHOW_HIDDEN && how != SHOW_MINIMIZED);
    if (how == SHOW_MINIMIZED)
        Sys_GameWindowResized(WINMODE_MINIMIZED);
}

void GLW_DestroyWindow()
{
    require(machine.deviceContexts == 0, "no device context to outlive its window");
    // The format goes with the window, so the next window can be given one without breaking the
    // rule in GLW_SetPixelFormat().
    machine.formatSet = 0;
    Sys_GameWindowDestroyed();
}

void* GLW_GetDeviceContext(void*)
{
    machine.deviceContexts += works("deviceContext");
    return works("deviceContext") ? &machine : nullptr;
}

bool GLW_SetPixelFormat(int number, pixelFormat_t&)
{
    require(machine.formatSet == 0, "one pixel format for a window");
    // Numbers start at 1, so 0 means no format. A failed call leaves it at 0, and another number
    // may be tried on the same window.
    machine.formatSet = works("pixelFormat") ? number : 0;
    return machine.formatSet != 0;
}

void* GLW_CreateContext()
{
    require(machine.formatSet != 0, "a pixel format before a context");
    machine.contexts += works("context");
    return works("context") ? &machine : nullptr;
}

bool GLW_MakeCurrent(void*, void* context)
{
    require(machine.libraryLoaded, "a loaded library");
    if (machine.onMakeCurrent)
        machine.onMakeCurrent();
    const std::thread::id self = std::this_thread::get_id(), nobody;
    // The value that the exchange expects to find: no thread when taking the context, this thread
    // when letting it go. A release by a thread that isn't the holder therefore changes nothing.
    // When taking fails, the exchange writes the real holder here, and finding this thread's own
    // id means that it already had the context, which is allowed.
    std::thread::id holder = context ? nobody : self;
    if (!context)
        machine.contextThread.compare_exchange_strong(holder, nobody);
    else if (works("makeCurrent"))
        require(machine.contextThread.compare_exchange_strong(holder, self) || holder == self,
                "the context on one thread");
    return works("makeCurrent");
}

bool GLW_SwapBuffers()
{
    useContext();
    ++machine.swaps;
    return works("swap");
}

// clang-format off
std::optional<osVersion_t> Sys_ReadOSVersion() { return machine.os; }
uint64_t Sys_PhysicalMemory() { return machine.memory; }
std::optional<std::string> Sys_ReadClipboard() { return machine.clipboard; }
void Sys_ExitProcess(int code) { throw machineExit_t{code}; }
uint32_t Sys_ReadTimer() { return machine.timer; }
void Sys_SetFineTimer(bool fine) { machine.fineTimer = fine; }
void Sys_Sleep(int msec) { machine.sleeps.push_back(msec); }
void Sys_PumpMessages() {}
bool Sys_QuitRequested() { return false; }
bool Sys_ConsoleExists() { return machine.hasConsole; }
void Sys_WriteConsole(const char*) {}
void Sys_SetConsoleVisibility(int level) { machine.consoleLevel = level; }
void Sys_ShowFatalError(const char* text) { machine.fatalText = text; }

bool Sys_InstallKeyHook() { return machine.keyHook = works("keyHook"); }
void Sys_RemoveKeyHook() { machine.keyHook = false; }
void Sys_BlockAltTab() { machine.altTabBlocked = true; }
void Sys_AllowAltTab() { machine.altTabBlocked = false; }
screenRect_t IN_GameWindowRect() { return machine.windowRect; }
screenPoint_t IN_ScreenSize() { return {machine.desktop.width, machine.desktop.height}; }
screenPoint_t IN_CursorPosition() { return machine.cursor; }
void IN_MoveCursor(screenPoint_t position) { machine.cursor = position; }
void IN_ConfineCursor(const screenRect_t& area) { machine.confinedTo = area; }
void IN_FreeCursor() { machine.confinedTo.reset(); }
bool IN_RegisterRawMouse() { return machine.rawMouse = works("rawMouse"); }
void IN_UnregisterRawMouse() { machine.rawMouse = false; }
bool IN_OpenDirectInputMouse() { return machine.mouseAcquired = machine.mouseDevice = works("mouseDevice"); }
void IN_CloseDirectInputMouse() { machine.mouseDevice = false; }
bool IN_AcquireDirectInputMouse() { return machine.mouseAcquired = works("acquire"); }
void IN_UnacquireDirectInputMouse() { machine.mouseAcquired = false; }
screenPoint_t IN_ReadDirectInputMouse()
{
    // The list is emptied before the loop, so each button change is delivered by one read only,
    // ahead of the motion.
    for (const auto& [button, down] : std::exchange(machine.deviceButtons, {}))
        IN_QueDeviceButton(0, button, down);
    return std::exchange(machine.deviceMotion, {});
}
int IN_JoystickCount() { return static_cast<int>(machine.joystickErrors.size()); }
unsigned IN_ProbeJoystick(int device) { return machine.joystickErrors.at(device); }
int IN_MidiDeviceCount() { return machine.midiDevices; }
bool IN_OpenMidi(int device) { return machine.midiOpen = device >= 0 && device < machine.midiDevices && works("midi"); }
void IN_CloseMidi() { machine.midiOpen = false; }
void SNDDMA_SetFocus() {}
void SNDDMA_Close() {}

std::string GLW_SystemDirectory() { return "C:\\system"; }
bool GLW_LoadGlide() { return machine.libraries.contains("Glide3X"); }
const char* GLW_BindContextFunctions(void*) { return nullptr; }
glProc_t GLW_ExtensionAddress(const char* name) { return GLW_LibrarySymbol(nullptr, name); }
displayMode_t GLW_CurrentDisplayMode() { return machine.changedMode.value_or(machine.desktop); }
void GLW_ResetDisplayMode() { machine.changedMode.reset(); }
// The counter has just been raised from 0 or more, so it counts as true and the answer rests on
// works().
bool GLW_AskToProceed(const char*, const char*) { return ++machine.questions && works("question"); }
bool GLW_RegisterWindowClass() { return works("windowClass"); }
// A frame adds 6 to the width and 25 to the height: 640 by 480 inside makes 646 by 505.
screenPoint_t GLW_FramedSize(screenPoint_t inner, bool fullscreen) { return fullscreen ? inner : screenPoint_t{inner.x + 6, inner.y + 25}; }
void GLW_FocusWindow() { machine.setFocus(true); }
bool GLW_WindowHasFocus() { return machine.focused; }
// The result is the count before the decrement, so a release when none is held reports false.
bool GLW_ReleaseDeviceContext(void*, void*) { return machine.deviceContexts--; }
std::optional<int> GLW_CountPixelFormats() { return machine.formats.size(); }
// Format 1 is the first in the list; 0 or a number past the end throws.
pixelFormat_t GLW_DescribePixelFormat(int number) { return machine.formats.at(number - 1); }
bool GLW_DeleteContext(void*) { return machine.contexts--; }
bool GLW_GetGammaRamp(void*, gammaRamp_t& ramp) { ramp = machine.ramp; return works("getRamp"); }
bool GLW_SetGammaRamp(void*, gammaRamp_t& ramp) { machine.ramp = ramp; return works("setRamp"); }
