#include "engine/Core/SizeClassPool.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/Core/AddressSanitizer.h"

namespace Engine {

namespace {
// Class c holds blocks of (c + 1) granules.
std::size_t ClassOf(std::size_t size) { return (size + SizeClassPool::kGranule - 1) / SizeClassPool::kGranule - 1; }
std::size_t BytesOf(std::size_t c) { return (c + 1) * SizeClassPool::kGranule; }
}  // namespace

void* SizeClassPool::Allocate(std::size_t size) {
    ++m_Stats.live;
    if (size == 0 || size > kLargestPooled) {
        ++m_Stats.unpooled;
        return ::operator new(size);
    }
    const std::size_t c = ClassOf(size);
    SizeClass& k = m_Classes[c];
    if (k.free.empty()) {
        ++m_Stats.fresh;
        ++k.made;
        // The free list can take back every block of its class without growing mid-frame.
        if (k.free.capacity() < k.made) k.free.reserve(k.made * 2 + 8);
        return ::operator new(BytesOf(c));
    }
#if BRICKWISE_ASAN
    // Oldest first: a freed block stays poisoned as long as possible before it is reused, so a
    // late access through a stale pointer is still caught.
    void* p = k.free.front();
    k.free.erase(k.free.begin());
#else
    void* p = k.free.back();
    k.free.pop_back();
#endif
    --m_Stats.free;
    ++m_Stats.reused;
#if BRICKWISE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, BytesOf(c));
#endif
    return p;
}

void SizeClassPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    --m_Stats.live;
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
#if BRICKWISE_ASAN
    // A block already on a free list is poisoned: giving it back again would hand it out twice.
    if (__asan_address_is_poisoned(block)) {
        std::fprintf(stderr, "SizeClassPool (%s): a block of %zu bytes was freed twice\n", m_What, size);
        __sanitizer_print_stack_trace();
        std::abort();
    }
#endif
    SizeClass& k = m_Classes[c];
    if (k.free.size() == k.free.capacity()) {
        // Only after a Trim; better the heap than a growth mid-frame.
        --k.made;
        ::operator delete(block);
        return;
    }
    k.free.push_back(block);
    ++m_Stats.free;
#if BRICKWISE_ASAN
    ASAN_POISON_MEMORY_REGION(block, BytesOf(c));
#endif
}

void SizeClassPool::Trim() {
    for (std::size_t c = 0; c < kClasses; ++c) {
        SizeClass& k = m_Classes[c];
        for (void* p : k.free) {
#if BRICKWISE_ASAN
            ASAN_UNPOISON_MEMORY_REGION(p, BytesOf(c));
#endif
            ::operator delete(p);
        }
        m_Stats.free -= k.free.size();
        k.made -= k.free.size();
        k.free.clear();
    }
}

}  // namespace Engine
