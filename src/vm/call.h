// An entry call from start to end: its frame, its system calls, its faults, and how an error gets out of it.
// Private to this folder.
#pragma once

#include "vm/module.h"

// The return position, a word for a system call's number, the command and nine arguments.
constexpr int32_t VM_ENTRY_FRAME_SIZE = 48;
constexpr int32_t VM_END_OF_CALL = -1; // as a return position

enum vmFault_t : int32_t {
    FAULT_BAD_TARGET,
    FAULT_PROGRAM_STACK,
    FAULT_OPERAND_STACK,
    FAULT_CALL_DEPTH,
    FAULT_DIVISION,
    FAULT_COUNT
};

[[noreturn]] void VM_RaiseFault(const vm_t& vm, vmFault_t fault);

// Both engines keep the stack position from the stack's bottom up to where the outermost entry frame begins.
constexpr bool VM_IsStackPosition(const vm_t& vm, uint32_t position)
{
    return position - static_cast<uint32_t>(vm.stackBottom) <= uint32_t{VM_PROGRAM_STACK_SIZE - VM_ENTRY_FRAME_SIZE};
}

// Writes the frame below programStack and returns the stack position at which the call begins.
uint32_t VM_PushEntryFrame(vm_t& vm, const vmEntryWords_t& words);

// Serves the innermost entry call's call of a negative target, made at this stack position.
int32_t VM_ServeBytecodeCall(int32_t target, uint32_t stackPosition);

// Ends the module's calls that are under way as soon as their system calls return.
void VM_AbandonCalls(const vm_t& vm);

// Where the host's stack stood at the outermost entry call.
uintptr_t VM_HostStackStart();

// No exception may pass through generated code or a library. Such foreign code is started by VM_RunForeignCode, and
// whatever it calls back runs under VM_GuardForeignCode, which catches the exception and jumps over the foreign frames
// to where it is thrown again. The jump runs none of their code, so the module may even be gone by then.
void VM_RunForeignCode(void (*run)(void* context), void* context);
void VM_KeepCurrentException();
[[noreturn]] void VM_LeaveForeignCode();

template <typename Action>
auto VM_GuardForeignCode(Action action)
{
    try {
        return action();
    } catch (...) {
        VM_KeepCurrentException();
    }
    VM_LeaveForeignCode();
}

vm_t& VM_InnermostModule();
