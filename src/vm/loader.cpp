// The three module slots: filling one from a library or a bytecode file, reloading its data, and freeing it.
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/host.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "vm/call.h"

#include <algorithm>

using vmPath_t = fixedText_t<MAX_VKPATH>;

// Only the command line counts: a module can run console text and write configuration files, and a downloaded pack can
// bring its own.
static void registerConsentWaiver()
{
    // The order matters: the forced zero discards any earlier value, then the command line may
    // replace it. Swapped, the zero would wipe out the command line's choice.
    constexpr char NAME[] = "com_blindlyLoadDLLs";
    Cvar_SetForced(NAME, "0");
    Com_ApplyCmdLineSet(NAME);
    Cvar_Get(NAME, "0", CVF_SETONCE);
}

void VM_Initialize()
{
    for (const char* name : {"vm_cgame", "vm_game", "vm_ui"})
        Cvar_Get(name, "2", CVF_SAVE);
    registerConsentWaiver();

    Cmd_AddCommand("vmprofile", VM_ProfileCommand);
    Cmd_AddCommand("vminfo", VM_InfoCommand);
    vmModules = {};
}

void VM_Destroy(vm_t* vm)
{
    VM_AbandonCalls(*vm);
    // The slot reads as free before its code is unmapped and its library unloaded. VM_FreeAll
    // passes free slots too, so the two calls at the end can get an empty span and a null handle.
    const vm_t old = std::exchange(*vm, {});

    // Another module's system call may be destroying this one, and still needs its own addresses.
    if (!VM_IsRunning(vmModules.current))
        vmModules.current = nullptr;
    vmModules.last = nullptr;

    Sys_UnmapCode(old.machineCode);
    Sys_UnloadDll(old.library.handle);
}

void VM_FreeAll()
{
    for (vm_t& vm : vmModules.slots)
        VM_Destroy(&vm);
}

static vmPath_t bytecodePath(const vm_t& vm)
{
    vmPath_t path;
    Com_sprintf(path.chars, "vm/%s.vkm", vm.name);
    VK_strtolower(path.chars);
    return path;
}

static fileBuffer_t readBytecodeFile(const vm_t& vm)
{
    const vmPath_t path = bytecodePath(vm);
    Com_Print("Loading vm file %s.\n", path.c_str());
    return FS_LoadFile(path.c_str());
}

static vmFile_t checkHeader(vm_t& vm, byteSpan_t bytes)
{
    if (const auto file = VM_ParseFile(bytes))
        return *file;
    // Built first, because VM_Destroy clears the name that the path is made from.
    const vmPath_t path = bytecodePath(vm);
    VM_Destroy(&vm);
    Com_RaiseError(ERRLVL_FATAL, "%s has bad header", path.c_str());
}

// Even the smallest image holds a whole word.
static size_t writableBytes(uint32_t imageSize)
{
    // An image of 1 byte still takes 4, since a word stored at masked address 0 writes all four.
    return std::max<size_t>(imageSize, sizeof(int32_t));
}

static void prepareBytecode(vm_t& vm, const vmFile_t& file, bool compile)
{
    // With 65536 bytes the mask is 65535, and a word loaded at 65534 takes two bytes from the
    // image and two from the extra word. The mask wraps addresses correctly only for a size that
    // is a power of two.
    vm.image.base = Hunk_Array<uint8_t>(writableBytes(file.imageSize) + sizeof(int32_t), HUNK_HIGH).data();
    vm.image.mask = file.imageSize - 1;
    std::ranges::copy(file.data, vm.image.base);
    vm.programStack = vm.image.size();
    vm.stackBottom = vm.programStack - VM_PROGRAM_STACK_SIZE;

    vm.instructionPointers = Hunk_Array<uintptr_t>(static_cast<size_t>(file.header.instructionCount), HUNK_HIGH);
    vm.codeLength = file.header.codeLength;
    vm.compiled = compile;
    if (compile)
        VM_CompileX86(vm, file);
    else
        VM_PrepareInterpreter(vm, file);
}

static bool loadBytecode(vm_t& vm, bool compile)
{
    const int freeBefore = Hunk_FreeSpace();
    fileBuffer_t contents = readBytecodeFile(vm);
    if (!contents) {
        Com_Print("Failed.\n");
        return false;
    }
    // The spans in the checked file own nothing, so the buffer is released only after
    // prepareBytecode has used them.
    prepareBytecode(vm, checkHeader(vm, contents.bytes()), compile);
    contents.reset();

    // Has to follow prepareBytecode, because symbol values are looked up in the instruction
    // pointer table.
    VM_LoadSymbolFile(vm);
    Com_Print("%s loaded in %d bytes on the hunk\n", vm.name, freeBefore - Hunk_FreeSpace());
    return true;
}

static bool loadLibrary(vm_t& vm)
{
    if (Cvar_ValueOf("fs_restrict") != 0)
        return false;

    Com_Print("Loading dll file %s.\n", vm.name);
    const auto library = Sys_OpenModuleDll(vm.name, VM_NativeSyscallEntry);
    if (library)
        vm.library = *library;
    else
        Com_Print("Failed to load dll, looking for vkm.\n");
    return library.has_value();
}

vm_t* VM_Create(const char* name, vmSyscallHandler_t handler, int mode)
{
    // Free slots have empty names, so an empty name would match one in the search below and be
    // returned as loaded.
    if (!name || !name[0] || !handler)
        Com_RaiseError(ERRLVL_FATAL, "VM_Create: bad parms");
    // A module that is already loaded is returned as it is; the new handler and mode are ignored.
    for (vm_t& vm : vmModules.slots) {
        if (VK_EqualNoCase(vm.name, name))
            return &vm;
    }

    vm_t* const slot = std::ranges::find(vmModules.slots, false, &vm_t::isLoaded);
    if (slot == std::end(vmModules.slots))
        Com_RaiseError(ERRLVL_FATAL, "VM_Create: no free vm_t");
    VK_strncpyz(slot->name, name);
    slot->handler = handler;

    // Frees the slot again if there is no file, or an error interrupts the loading.
    std::unique_ptr<vm_t, decltype(&VM_Destroy)> vm(slot, VM_Destroy);
    if (mode == VM_NATIVE && loadLibrary(*vm))
        return vm.release();
    // A native request that got no library is compiled, not interpreted.
    return loadBytecode(*vm, mode == VM_NATIVE || mode >= VM_COMPILED) ? vm.release() : nullptr;
}

vm_t* VM_Restart(vm_t* vm)
{
    if (vm->isNative()) {
        // VM_Destroy wipes the name and the handler, so a copy supplies them. VM_Create takes the
        // first free slot, so the result may differ from the argument, or be null.
        const vm_t old = *vm;
        VM_Destroy(vm);
        return VM_Create(old.name, old.handler, VM_NATIVE);
    }

    Com_Print("VM_Restart()\n");
    const fileBuffer_t contents = readBytecodeFile(*vm);
    const auto file = contents ? std::optional(checkHeader(*vm, contents.bytes())) : std::nullopt;
    // The image cannot move or grow: compiled code holds its address and its mask.
    if (!file || file->imageSize != vm->image.mask + 1)
        Com_RaiseError(ERRLVL_DROP, "VM_Restart failed.\n");

    VM_AbandonCalls(*vm);
    // Code, tables and symbols stay; only the data is renewed. Zeroing comes first because the
    // file's data may be shorter than the image, and values from the old run would survive behind
    // it.
    std::fill_n(vm->image.base, writableBytes(file->imageSize), 0);
    std::ranges::copy(file->data, vm->image.base);
    vm->programStack = vm->image.size();
    return vm;
}
