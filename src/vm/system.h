// What the virtual machine needs of the platform: module libraries, and pages for generated code.
#pragma once

#include "core/byte_reader.h"
#include "vm/vm.h"

// A library exports these two as vmMain and dllEntry. The engine passes vmMain the command and 16 arguments.
using vmNativeSyscall_t = vmWord_t (*)(vmWord_t number, ...);
using vmNativeMain_t = vmWord_t (*)(vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t,
                                    vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t, vmWord_t,
                                    vmWord_t);
using vmNativeDllEntry_t = void (*)(vmNativeSyscall_t syscall);

struct moduleLibrary_t {
    void* handle;
    vmNativeMain_t vmMain;
    char fileName[64]; // without its directory
};

// Loads the module's library from the game directory, after asking the user where that is due, and hands it the
// system-call function. None when it is missing, refused or lacks an export.
std::optional<moduleLibrary_t> Sys_OpenModuleDll(const char* name, vmNativeSyscall_t syscall);
void Sys_UnloadDll(void* handle);

// A copy of the code in pages that can be run but not written. Empty when the system refuses.
byteSpan_t Sys_MapCode(byteSpan_t code);
void Sys_UnmapCode(byteSpan_t pages);
