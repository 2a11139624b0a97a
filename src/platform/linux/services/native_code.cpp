// Libraries and pages of generated code, on POSIX.
#include "platform/services/module_library.h"

#include "core/print.h"
#include "vm/system.h"

#include <dlfcn.h>
#include <sys/mman.h>

// Answers no until Sys_PrepareProcess puts GLW_AskToProceed in its place.
bool (*sys_confirmWarning)(const char* title, const char* text) = [](const char*, const char*) { return false; };

void* Sys_LoadLibrary(const char* osPath)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // one library's names from serving another.
    void* const library = dlopen(osPath, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        Com_DevPrint("%s\n", dlerror());
    return library;
}

libraryFunction_t Sys_LibraryFunction(void* library, const char* name)
{
    return reinterpret_cast<libraryFunction_t>(dlsym(library, name));
}

bool Sys_FreeLibrary(void* library)
{
    return dlclose(library) == 0;
}

// Returns a copy of the code, which the caller gives back to Sys_UnmapCode, or an empty span on
// failure. The pages are written first and made executable afterwards, so they are never both at
// once.
byteSpan_t Sys_MapCode(byteSpan_t code)
{
    void* const pages = mmap(nullptr, code.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return {};
    std::memcpy(pages, code.data(), code.size());
    if (mprotect(pages, code.size(), PROT_READ | PROT_EXEC) != 0) {
        munmap(pages, code.size());
        return {};
    }
    return {static_cast<const uint8_t*>(pages), code.size()};
}

void Sys_UnmapCode(byteSpan_t pages)
{
    // An empty span is what a failed Sys_MapCode returned.
    if (!pages.empty())
        munmap(const_cast<uint8_t*>(pages.data()), pages.size());
}
