// Counts heap allocations: through the sanitizers' hook where they own the heap, by replacing operator new elsewhere.
#include "tests/support/scripted/engine.h"

#include "core/zone.h"

#include <atomic>
#include <cstdlib>

// Counts allocations on all threads and never goes down, as frees are not subtracted. It needs no
// constructor at run time, so allocations by other static objects can count early.
static std::atomic<int64_t> heapAllocations;

#ifdef BRAKK_SANITIZED
extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t)
{
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
}
#else
void* operator new(size_t size)
{
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for size 0, yet operator new must return a block.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}
#endif

int64_t allocationsBy(const std::function<void()>& action)
{
    const int64_t before = heapAllocations + Z_Usage().allocations;
    action();
    return heapAllocations + Z_Usage().allocations - before;
}
