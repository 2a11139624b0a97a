// Finding a module's library, asking the user about it, and connecting it to the engine.
#include "platform/services/module_library.h"

#include "core/common.h"
#include "core/error.h"
#include "core/numeric.h"
#include "core/system.h"
#include "filesystem/paths.h"
#include "filesystem/system.h"
#include "vm/system.h"

// For this long after the user has accepted a library, others load without a question.
constexpr int32_t QUIET_PERIOD_MSEC = 300000;

// Empty until the user first accepts, so a clock reading near zero is not mistaken for consent.
static std::optional<int32_t> lastConsentTime;

static bool userConsents()
{
    if (Cvar_IsOn(com_dedicated) || Cvar_IntOf("com_blindlyLoadDLLs") != 0)
        return true;
    // The unsigned difference survives a wrap of the clock, and a clock that has gone back gives a
    // huge value and asks again. After consent at 1000, a load at 301000 is still quiet and one at
    // 301001 asks. A quiet load does not extend the period.
    if (lastConsentTime && static_cast<uint32_t>(Math_WrapSub(Sys_ClockMsec(), *lastConsentTime)) <= QUIET_PERIOD_MSEC)
        return true;

    if (!sys_confirmWarning("Security Warning", "You are about to load a .DLL executable that\n"
                                                "has not been verified for use with Vorlek.\n"
                                                "This type of file can compromise the security of\n"
                                                "your computer.\n\n"
                                                "Select 'OK' if you choose to load it anyway."))
        return false;
    // Read after the answer, so time spent on the question does not count.
    lastConsentTime = Sys_ClockMsec();
    return true;
}

static void* loadFromGameDirectory(const char* fileName)
{
    const char* const game = Cvar_TextOf("fs_game");
    if (!FS_IsValidGameDir(game) || !FS_IsPlainName(fileName))
        return nullptr;

    for (const char* root : {"fs_basepath", "fs_cdpath"}) {
        const auto path = FS_MakeOSPath(Cvar_TextOf(root), game, fileName);
        // Opening the file tests that it is there, so the user is not asked about a missing one.
        if (!path || !Sys_OpenFile(path->c_str(), FS_READ))
            continue;
        // A refusal ends the whole search; a library that fails to load only moves it on to the
        // next root.
        if (!userConsents())
            return nullptr;
        if (void* const library = Sys_LoadLibrary(path->c_str()))
            return library;
    }
    return nullptr;
}

std::optional<moduleLibrary_t> Sys_OpenModuleDll(const char* name, vmNativeSyscall_t syscall)
{
    moduleLibrary_t library = {};
    Com_sprintf(library.fileName, MODULE_LIBRARY_FORMAT, name);
    library.handle = loadFromGameDirectory(library.fileName);
    if (!library.handle)
        return std::nullopt;

    const auto dllEntry = reinterpret_cast<vmNativeDllEntry_t>(Sys_LibraryFunction(library.handle, "dllEntry"));
    library.vmMain = reinterpret_cast<vmNativeMain_t>(Sys_LibraryFunction(library.handle, "vmMain"));
    // Both functions are required. A library without them is unloaded here, since the caller gets
    // no handle to free.
    if (!dllEntry || !library.vmMain) {
        Sys_UnloadDll(library.handle);
        return std::nullopt;
    }
    // The module receives its way to call the engine before the caller can use vmMain.
    dllEntry(syscall);
    return library;
}

void Sys_UnloadDll(void* handle)
{
    if (handle && !Sys_FreeLibrary(handle))
        Com_RaiseError(ERRLVL_FATAL, "Sys_UnloadDll FreeLibrary failed");
}
