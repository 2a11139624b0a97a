// vm/syscall.h says how a row's parameters are read from the module's words.
#include "client/modules/common_syscalls.h"

#include "client/cinematic/cinematic.h"
#include "client/input/keys.h"
#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/nesting.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/system.h"
#include "core/wall_clock.h"
#include "filesystem/filesystem.h"
#include "server/bots.h"
#include "sound/sound.h"
#include "vm/shared_calls.h"

#include <set>
#include <utility>

// Drawing calls the modules, which may ask for another drawing.
constexpr int MAX_NESTED_SCREEN_UPDATES = 2;

// What the two modules have open. A module that fails has no chance to close anything, and the handles are few.
static std::set<int32_t> openFiles, openScripts;

// Opens a file for a module and notes the handle in openFiles, so that destroyModule can close it
// if the module never does.
static int openFile(const char* name, fsHandle_t* handle, int mode)
{
    const int result = FSH_FOpenFile(name, handle, mode);
    // The handle pointer may be null, and a handle of 0 is not noted, so the set holds only
    // handles that were really given out.
    if (handle && *handle)
        openFiles.insert(*handle);
    return result;
}

// Serves both the module's own close call and the clean-up in destroyModule.
static void closeFile(fsHandle_t handle)
{
    // The erase is what lets the loop in destroyModule end. It destroys the set element from which
    // that loop read the handle, so the handle has to be taken by value; a handle that is not in
    // the set changes nothing here.
    openFiles.erase(handle);
    FS_CloseForModule(handle);
}

// The script counterpart of openFile: a handle of 0 is passed back to the module but not noted.
static int openScript(const char* name)
{
    const int handle = SV_BotLibrary().Precomp_OpenSourceHandle(name);
    if (handle)
        openScripts.insert(handle);
    return handle;
}

static bool closeScript(int handle)
{
    openScripts.erase(handle);
    return SV_BotLibrary().Precomp_CloseSourceHandle(handle);
}

// The deleter that CL_UnloadModule gives its pointer, so it runs after the module's shutdown entry
// and also when an error cuts that entry short.
static void destroyModule(vm_t* module)
{
    VM_Destroy(module);
    // The two sets don't record which module opened a handle, so nothing is closed while either
    // module is still loaded. The module that is leaving doesn't count, because CL_UnloadModule
    // has already cleared its pointer. If the file system is not ready, the sets keep their
    // entries.
    if (uiModule || cgameModule || !FS_IsReady())
        return;
    // Closing changes the set, so each pass starts again from its first element instead of keeping
    // an iterator.
    while (!openFiles.empty())
        closeFile(*openFiles.begin());
    while (!openScripts.empty())
        closeScript(*openScripts.begin());
}

void CL_UnloadModule(vm_t*& module, int shutdownEntry)
{
    // The caller's pointer becomes null before the shutdown entry runs. A CL_CallUI made while the
    // user interface shuts down therefore gets 0 instead of entering the module again, and
    // destroyModule can tell whether the other module remains. With no module loaded the condition
    // is false and neither the entry nor the deleter runs.
    if (const std::unique_ptr<vm_t, decltype(&destroyModule)> leaving{std::exchange(module, nullptr), destroyModule})
        VM_Call(leaving.get(), shutdownEntry);
}

// Lets a module redraw the screen in the middle of its own work, for instance during a long load,
// with a limit on how deep such calls may go.
static void updateScreen()
{
    // One counter serves both modules, since they share this function. The outermost call has
    // depth 1 and draws, a call made from within that drawing has depth 2 and draws too, and a
    // third has depth 3 and returns without drawing.
    static int depth;
    if (const nesting_t nesting(depth); depth <= MAX_NESTED_SCREEN_UPDATES)
        SCR_UpdateScreen();
}

// Checks the whole run of vertexes once, as a single array in the module's memory, before the
// renderer sees it.
void CL_AddModulePolys(int32_t shader, int32_t vertexCount, vmPointer_t<const polyVertex_t> vertexes, int32_t polyCount)
{
    // The product is taken in 64 bits, because 65536 vertexes times 65536 polygons would wrap to 0
    // in 32 bits. A negative polyCount is handed on as it is: multiplied by a negative vertexCount
    // it would turn positive, as -4 * -2 gives 8.
    const auto checked = vertexes.array(polyCount < 0 ? polyCount : int64_t{vertexCount} * polyCount);
    if (!checked.empty())
        rendererApi.RE_AddPolyToScene(shader, vertexCount, checked.data(), polyCount);
}

// The call for a single polygon has no count among its arguments, so it goes through the checks
// above with a count of 1.
static void addPoly(rhandle_t shader, int32_t vertexCount, vmPointer_t<const polyVertex_t> vertexes)
{
    CL_AddModulePolys(shader, vertexCount, vertexes, 1);
}

// Also reached from the user interface's createCvar, which has no copy to link and passes null for
// it.
void CL_RegisterModuleCvar(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags)
{
    // A server may create a cvar before the module registers it; if it is one of the player's saved settings, the
    // value that the server chose must not go into the player's configuration.
    if (const cvarRecord_t* cvar = Cvar_Find(name); cvar && cvar->serverMade && !cvar->registered && (flags & CVF_SAVE))
        Cvar_SetForced(name, defaultValue);
    VMSys_CvarRegister(copy, name, defaultValue, flags);
}

// Null is a valid colour here and goes on to the renderer as null, the same value that
// SCR_ResetColor passes.
static void setDrawColor(const std::array<float, 4>* rgba)
{
    rendererApi.RE_SetDrawColor(rgba ? rgba->data() : nullptr);
}

static void remapShader(const char* oldName, const char* newName, vmOptionalText_t timeOffset)
{
    rendererApi.R_RemapShader(oldName, newName, timeOffset);
}

static void startMusic(vmOptionalText_t intro, vmOptionalText_t loop)
{
    S_StartBackgroundTrack(intro, loop);
}

vmSyscalls_t CL_CommonSyscalls(clientModule_t module)
{
    // Picks the number by which the given module knows the call. UISYS_ScreenUpdate is 28, for
    // example, while the client game uses the value of CGSYS_ScreenUpdate for the same function. A
    // row therefore needs a number in both enums; a call that only one module has belongs in that
    // module's own table.
    const auto row = [module](uiSyscall_t ui, cgSyscall_t cgame, auto function) {
        return vmSyscall_t(module == MODULE_UI ? int{ui} : int{cgame}, function);
    };
    return {
        row(UISYS_Error, CGSYS_Error, VMSys_Error),
        row(UISYS_Print, CGSYS_Print, VMSys_Print),
        row(UISYS_Milliseconds, CGSYS_Milliseconds, Sys_ClockMsec),
        row(UISYS_RealTime, CGSYS_RealTime, Com_WallClock),
        row(UISYS_MemoryRemaining, CGSYS_MemoryRemaining, Hunk_FreeSpace),
        row(UISYS_ArgCount, CGSYS_ArgCount, Cmd_ArgCount),
        row(UISYS_ArgValue, CGSYS_ArgValue, Cmd_CopyArg),

        row(UISYS_CvarRegister, CGSYS_CvarRegister, CL_RegisterModuleCvar),
        row(UISYS_CvarUpdate, CGSYS_CvarUpdate, Cvar_Update),
        row(UISYS_CvarSet, CGSYS_CvarSet, VMSys_CvarSet),
        row(UISYS_CvarString, CGSYS_CvarString, Cvar_CopyText),

        row(UISYS_FileOpen, CGSYS_FileOpen, openFile),
        row(UISYS_FileRead, CGSYS_FileRead, VMSys_FileRead),
        row(UISYS_FileWrite, CGSYS_FileWrite, VMSys_FileWrite),
        row(UISYS_FileSeek, CGSYS_FileSeek, FS_SeekForModule),
        row(UISYS_FileClose, CGSYS_FileClose, closeFile),

        row(UISYS_ScriptDefine, CGSYS_ScriptDefine, VM_FORWARD(SV_BotLibrary().Precomp_GlobalDefine)),
        row(UISYS_ScriptLoad, CGSYS_ScriptLoad, openScript),
        row(UISYS_ScriptFree, CGSYS_ScriptFree, closeScript),
        row(UISYS_ScriptToken, CGSYS_ScriptToken, VM_FORWARD(SV_BotLibrary().Precomp_HandleToken)),
        row(UISYS_ScriptLocation, CGSYS_ScriptLocation, SV_ScriptFileLine),

        row(UISYS_KeyDown, CGSYS_KeyDown, Key_IsPressed),
        row(UISYS_KeyCatcherGet, CGSYS_KeyCatcherGet, Key_CatcherBits),
        row(UISYS_KeyCatcherSet, CGSYS_KeyCatcherSet, Key_SetCatcherBits),

        row(UISYS_GlConfig, CGSYS_GlConfig, [](glDriverConfig_t& config) { config = cls.glInfo; }),
        row(UISYS_ScreenUpdate, CGSYS_ScreenUpdate, updateScreen),
        row(UISYS_RendRegisterModel, CGSYS_RendRegisterModel, VM_FORWARD(rendererApi.RE_RegisterModel)),
        row(UISYS_RendRegisterSkin, CGSYS_RendRegisterSkin, VM_FORWARD(rendererApi.RE_RegisterSkin)),
        row(UISYS_RendRegisterShaderNoMip, CGSYS_RendRegisterShaderNoMip,
            VM_FORWARD(rendererApi.RE_RegisterShaderUnmipped)),
        row(UISYS_RendRegisterFont, CGSYS_RendRegisterFont, VM_FORWARD(rendererApi.RE_RegisterFont)),
        row(UISYS_RendRemapShader, CGSYS_RendRemapShader, remapShader),
        row(UISYS_RendClearScene, CGSYS_RendClearScene, VM_FORWARD(rendererApi.RE_ResetScene)),
        row(UISYS_RendAddEntity, CGSYS_RendAddEntity, VM_FORWARD(rendererApi.RE_AddRefEntityToScene)),
        row(UISYS_RendAddPoly, CGSYS_RendAddPoly, addPoly),
        row(UISYS_RendAddLight, CGSYS_RendAddLight, VM_FORWARD(rendererApi.RE_AddDynamicLight)),
        row(UISYS_RendRenderScene, CGSYS_RendRenderScene, VM_FORWARD(rendererApi.RE_RenderScene)),
        row(UISYS_RendSetColor, CGSYS_RendSetColor, setDrawColor),
        row(UISYS_RendDrawPic, CGSYS_RendDrawPic, VM_FORWARD(rendererApi.RE_DrawStretchedPic)),
        row(UISYS_RendLerpTag, CGSYS_RendLerpTag, VM_FORWARD(rendererApi.RE_InterpolateTag)),
        row(UISYS_RendModelBounds, CGSYS_RendModelBounds, VM_FORWARD(rendererApi.RE_GetModelBounds)),

        row(UISYS_SoundRegister, CGSYS_SoundRegister, S_GetSoundHandle),
        row(UISYS_SoundStartLocal, CGSYS_SoundStartLocal, S_StartLocalSound),
        row(UISYS_SoundMusicStart, CGSYS_SoundMusicStart, startMusic),
        row(UISYS_SoundMusicStop, CGSYS_SoundMusicStop, S_EndBackgroundTrack),

        row(UISYS_CinStop, CGSYS_CinStop, trFMV::stop),
        row(UISYS_CinRun, CGSYS_CinRun, CIN_Advance),
        row(UISYS_CinDraw, CGSYS_CinDraw, CIN_Draw),
        row(UISYS_CinExtents, CGSYS_CinExtents, CIN_SetRect),

        row(UISYS_MemSet, CGSYS_MemSet, VMSys_MemSet),
        row(UISYS_MemCopy, CGSYS_MemCopy, VMSys_MemCopy),
        row(UISYS_StrCopy, CGSYS_StrCopy, VMSys_StrCopy),
        row(UISYS_Sin, CGSYS_Sin, VMSys_Sin),
        row(UISYS_Cos, CGSYS_Cos, VMSys_Cos),
        row(UISYS_Atan2, CGSYS_Atan2, VMSys_Atan2),
        row(UISYS_Sqrt, CGSYS_Sqrt, VMSys_Sqrt),
        row(UISYS_Floor, CGSYS_Floor, VMSys_Floor),
        row(UISYS_Ceil, CGSYS_Ceil, VMSys_Ceil),
    };
}
