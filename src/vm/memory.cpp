/*
 * Turns the addresses that a module passes into host pointers, and raises a drop error when a
 * length, alignment or terminator does not fit. Strided runs and text buffers test their own extra
 * condition first and then end in VM_CheckedRange, which measures against the current module's
 * image.
 */
#include "vm/syscall.h"

#include "core/error.h"
#include "vm/module.h"

[[noreturn]] static void refuse(const vm_t* vm, const char* what)
{
    Com_RaiseError(ERRLVL_DROP, "Module %s passed %s", vm ? vm->name : "(unloaded)", what);
}

void* VM_ArgToHostPtrOf(const vm_t* vm, vmWord_t address)
{
    if (address == 0 || !vmModules.current)
        return nullptr;
    if (vm->isNative())
        return reinterpret_cast<void*>(address);
    // With a mask of 0xFFFF, address 0x12345 lands at offset 0x2345.
    return vm->image.base + (static_cast<uint32_t>(address) & vm->image.mask);
}

void* VM_ArgToHostPtr(vmWord_t address)
{
    return VM_ArgToHostPtrOf(vmModules.current, address);
}

static size_t bytesFrom(const vm_t* vm, vmWord_t address)
{
    if (!vm || vm->isNative())
        return SIZE_MAX;
    // With a mask of 0xFFFF, address 0xFFF0 leaves 16 bytes: four 4-byte records fit there, five
    // are refused.
    return vm->image.mask + 1 - (static_cast<uint32_t>(address) & vm->image.mask);
}

size_t VM_BytesFrom(vmWord_t address)
{
    return bytesFrom(vmModules.current, address);
}

void* VM_CheckedRange(vmWord_t address, int64_t count, size_t recordSize, size_t alignment)
{
    const vm_t* const vm = vmModules.current;
    void* const first = VM_ArgToHostPtr(address);
    // The upper limit also keeps the product of count and record size below from overflowing 64
    // bits.
    if (count < 0 || count > INT32_MAX)
        refuse(vm, "a bad length");
    if (!first && count != 0)
        refuse(vm, "a null pointer");
    if (static_cast<uint64_t>(count) * recordSize > bytesFrom(vm, address))
        refuse(vm, "a range outside its memory");
    if (reinterpret_cast<uintptr_t>(first) & (alignment - 1))
        refuse(vm, "a misaligned record");
    return first;
}

void* VM_CheckedStridedRange(vmWord_t address, int32_t count, int32_t stride, size_t recordSize, size_t alignment)
{
    // Compared as signed 64-bit numbers, so a negative stride is refused before the casts to
    // size_t could make it huge.
    if (stride < static_cast<int64_t>(recordSize) || static_cast<size_t>(stride) % alignment != 0)
        refuse(vmModules.current, "a bad record size");
    return VM_CheckedRange(address, count, static_cast<size_t>(stride), alignment);
}

std::span<char> VM_CheckedTextBuffer(vmWord_t address, int32_t size)
{
    if (size < 1)
        refuse(vmModules.current, "a bad length");
    return vmPointer_t<char>{address}.array(size);
}

static char* terminatedText(const vm_t* vm, vmWord_t address)
{
    auto* const text = static_cast<char*>(VM_ArgToHostPtrOf(vm, address));
    // The search stops at the image's end, so a text whose zero would lie beyond it is refused.
    if (text && !vm->isNative() && !std::memchr(text, '\0', bytesFrom(vm, address)))
        refuse(vm, "an unterminated text");
    return text;
}

const char* VM_TextOf(const vm_t* vm, vmWord_t address)
{
    return terminatedText(vm, address);
}

char* VM_CheckedText(vmWord_t address)
{
    char* const text = terminatedText(vmModules.current, address);
    if (!text)
        refuse(vmModules.current, "a null pointer");
    return text;
}
