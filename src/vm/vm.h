// The game modules as their hosts see them: creating one by name, calling its entry points, restarting and freeing it.
// A module is a native library or a bytecode file, interpreted or compiled; bytecode can never leave its data image.
// Main thread only. Hosts serve system calls through vm/syscall.h.
#pragma once

#include <array>
#include <cstdint>

struct vm_t;

// Wide enough for a native module's pointers. The 32-bit words of bytecode are sign-extended to it.
using vmWord_t = intptr_t;

// Words 0 to VM_SYSCALL_WORDS - 1 can be read: the call's number, then its arguments.
constexpr int VM_SYSCALL_WORDS = 16;
using vmSyscallHandler_t = vmWord_t (*)(const vmWord_t* words);

// The values of vm_game, vm_cgame and vm_ui.
enum vmMode_t : int { VM_NATIVE, VM_INTERPRETED, VM_COMPILED };

void VM_Initialize();

// Null when the module has no file. A name that is already loaded gives the loaded module, whatever the mode.
vm_t* VM_Create(const char* name, vmSyscallHandler_t handler, int mode);

// Gives the module its initial data again. Null when a native module cannot be loaded anew.
vm_t* VM_Restart(vm_t* vm);

// A module that is destroyed or restarted from inside one of its own system calls is not resumed: that call ends in a
// drop error. VM_FreeAll is declared in core/host.h.
void VM_Destroy(vm_t* vm);

// Whether a call into the module is under way, so that the caller is inside one of its system calls.
bool VM_IsRunning(const vm_t* vm);

// While it is not 0, every entry call prints its command.
void VM_SetDebugLevel(int level);

// The command and 16 arguments, of which bytecode sees the first 9.
using vmEntryWords_t = std::array<int32_t, 17>;

// An error raised in a system call passes to the caller, and leaves the module fit to be called again.
vmWord_t VM_CallWithWords(vm_t* vm, const vmEntryWords_t& words);

template <typename... Arguments>
int32_t VM_Call(vm_t* vm, int32_t command, Arguments... arguments)
{
    return static_cast<int32_t>(VM_CallWithWords(vm, {command, static_cast<int32_t>(arguments)...}));
}

// The terminated text at an address of the module; null for address 0, a drop error when it runs out of the image.
const char* VM_TextOf(const vm_t* vm, vmWord_t address);

// For an entry point that answers with the address of a text, or 0. The text stays in the module's memory.
template <typename... Arguments>
const char* VM_CallForText(vm_t* vm, int32_t command, Arguments... arguments)
{
    return VM_TextOf(vm, VM_CallWithWords(vm, {command, static_cast<int32_t>(arguments)...}));
}
