/*
 * Hands both preparing and running a module to the interpreter.
 */
#include "vm/module.h"

void VM_CompileX86(vm_t& vm, const vmFile_t& file)
{
    VM_PrepareInterpreter(vm, file);
}

int32_t VM_ExecuteCompiled(vm_t& vm, const vmEntryWords_t& words)
{
    return VM_ExecuteInterpreted(vm, words);
}
