// Checked access to the memory of the module whose system call is being served. A bytecode address wraps into the
// image, but what it names must then lie wholly inside it; a native module's address is taken on trust. A failed check
// is a drop error. What is returned stays valid until the module is destroyed (a native one: or restarted).
#pragma once

#include "core/byte_reader.h"
#include "vm/vm.h"

// Null for address 0 and while no module is current. Only the first byte is known to be the module's.
void* VM_ArgToHostPtr(vmWord_t address);
void* VM_ArgToHostPtrOf(const vm_t* vm, vmWord_t address);

// An aligned run of records. The count must not be negative; the address may be 0 only when the count is.
void* VM_CheckedRange(vmWord_t address, int64_t count, size_t recordSize, size_t alignment);

// How many bytes lie between the address and the end of the image; SIZE_MAX for a native module.
size_t VM_BytesFrom(vmWord_t address);

// A terminated text; the address must not be 0.
char* VM_CheckedText(vmWord_t address);

// A module's address as it was passed, for when its length is known only later.
template <fixedRecord T>
struct vmPointer_t {
    vmWord_t address;

    explicit operator bool() const { return address != 0; }

    T& record() const { return array(1).front(); }

    std::span<T> array(int64_t count) const
    {
        return {static_cast<T*>(VM_CheckedRange(address, count, sizeof(T), alignof(T))), static_cast<size_t>(count)};
    }

    // Empty for address 0.
    std::span<T> optionalArray(int64_t count) const { return address ? array(count) : std::span<T>(); }

    // For an array whose length the module never tells: as many records as its memory holds, up to the limit.
    std::span<T> atMost(size_t limit) const
    {
        const size_t available = VM_BytesFrom(address) / sizeof(T);
        return array(static_cast<int64_t>(available < limit ? available : limit));
    }

    // Records that lie stride bytes apart and begin with a T; the stride must hold one and keep it aligned.
    std::span<uint8_t> strided(int32_t count, int32_t stride) const;
};

void* VM_CheckedStridedRange(vmWord_t address, int32_t count, int32_t stride, size_t recordSize, size_t alignment);

template <fixedRecord T>
std::span<uint8_t> vmPointer_t<T>::strided(int32_t count, int32_t stride) const
{
    void* first = VM_CheckedStridedRange(address, count, stride, sizeof(T), alignof(T));
    return {static_cast<uint8_t*>(first), static_cast<size_t>(count) * static_cast<size_t>(stride)};
}
