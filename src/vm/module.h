// The record of a hosted module, and what the loader, the two engines and the listings share. Private to this folder.
#pragma once

#include "core/limits.h"
#include "vm/bytecode.h"
#include "vm/system.h"

constexpr int MAX_VM = 3;

struct vmSymbol_t {
    vmSymbol_t* next;
    uintptr_t value; // an entry of the instruction pointer table, where the file gave an instruction's number
    int32_t profileCount;
    const char* name;
};

// The memory of a bytecode module, on the hunk. At least one zero word follows it that no store reaches, so a load at
// the last bytes stays inside the block and every text ends.
struct vmImage_t {
    uint8_t* base;
    uint32_t mask;

    int32_t size() const { return static_cast<int32_t>(mask + 1); }

    template <typename T>
    T load(uint32_t address) const
    {
        T value;
        std::memcpy(&value, base + (address & mask), sizeof value);
        return value;
    }

    template <typename T>
    void store(uint32_t address, T value) const
    {
        std::memcpy(base + (address & mask & ~uint32_t{sizeof value - 1}), &value, sizeof value);
    }
};

struct vm_t {
    int32_t programStack; // where the next entry call's frame ends
    vmSyscallHandler_t handler;
    char name[MAX_VKPATH]; // empty while the slot is free
    moduleLibrary_t library;

    bool compiled;
    const int32_t* expandedCode;
    byteSpan_t machineCode;
    void (*machineEntry)(void* call);
    const int32_t* stackLimits; // the highest stack position at which each instruction's machine code may be entered
    int32_t codeLength;
    std::span<uintptr_t> instructionPointers; // positions in the expanded code, or addresses of machine code

    vmImage_t image;
    int32_t stackBottom;

    int symbolCount;
    vmSymbol_t* symbols;
    int breakCount;

    bool isLoaded() const { return name[0] != '\0'; }
    bool isNative() const { return library.handle != nullptr; }
};

struct vmModules_t {
    vm_t slots[MAX_VM];
    vm_t* current; // whose addresses a system call means
    vm_t* last;    // entered most recently
    int debugLevel;
};

inline vmModules_t vmModules;

// A module file whose header has been checked.
struct vmFile_t {
    vmFileHeader_t header;
    byteSpan_t code;
    byteSpan_t data; // with the literals
    uint32_t imageSize;
};

std::optional<vmFile_t> VM_ParseFile(byteSpan_t bytes);

// None when an instruction reaches past the code's end. A branch to no instruction is a drop error.
std::optional<std::vector<vmInstruction_t>> VM_DecodeInstructions(const vm_t& vm, const vmFile_t& file);

void VM_PrepareInterpreter(vm_t& vm, const vmFile_t& file);
int32_t VM_ExecuteInterpreted(vm_t& vm, const vmEntryWords_t& words);

void VM_CompileX86(vm_t& vm, const vmFile_t& file);
int32_t VM_ExecuteCompiled(vm_t& vm, const vmEntryWords_t& words);

vmWord_t VM_NativeSyscallEntry(vmWord_t number, ...);

void VM_LoadSymbolFile(vm_t& vm);
void VM_ProfileCommand();
void VM_InfoCommand();
