// Libraries and pages of generated code, on Windows.
#include "platform/services/module_library.h"

#include "vm/system.h"

#include <windows.h>

static bool showWarningBox(const char* title, const char* text)
{
    constexpr UINT STYLE = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_TOPMOST | MB_SETFOREGROUND;
    return MessageBoxA(nullptr, text, title, STYLE) == IDOK;
}

bool (*sys_confirmWarning)(const char* title, const char* text) = showWarningBox;

void* Sys_LoadLibrary(const char* osPath)
{
    // A relative path would be looked for along the whole library search path.
    char fullPath[MAX_PATH];
    const DWORD length = GetFullPathNameA(osPath, sizeof fullPath, fullPath, nullptr);
    return length != 0 && length < sizeof fullPath ? LoadLibraryA(fullPath) : nullptr;
}

libraryFunction_t Sys_LibraryFunction(void* library, const char* name)
{
    return reinterpret_cast<libraryFunction_t>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool Sys_FreeLibrary(void* library)
{
    return FreeLibrary(static_cast<HMODULE>(library));
}

byteSpan_t Sys_MapCode(byteSpan_t code)
{
    void* const pages = VirtualAlloc(nullptr, code.size(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
        return {};
    std::memcpy(pages, code.data(), code.size());
    DWORD previous;
    if (!VirtualProtect(pages, code.size(), PAGE_EXECUTE_READ, &previous)) {
        VirtualFree(pages, 0, MEM_RELEASE);
        return {};
    }
    FlushInstructionCache(GetCurrentProcess(), pages, code.size());
    return {static_cast<const uint8_t*>(pages), code.size()};
}

void Sys_UnmapCode(byteSpan_t pages)
{
    if (!pages.empty())
        VirtualFree(const_cast<uint8_t*>(pages.data()), 0, MEM_RELEASE);
}
