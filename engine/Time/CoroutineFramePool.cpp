#include "engine/Time/CoroutineFramePool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BRICKWISE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICKWISE_ASAN 1
#endif
#endif
#ifndef BRICKWISE_ASAN
#define BRICKWISE_ASAN 0
#endif

#if BRICKWISE_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace Engine {

namespace {

constexpr std::size_t kClasses = CoroutineFramePool::kLargestPooled / CoroutineFramePool::kGranule;

struct Pool {
    std::array<std::vector<void*>, kClasses> free;
    CoroutineFramePool::Stats stats;

    ~Pool() {
        Release();
        alive = false;
    }
    void Release() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            for (void* p : free[c]) {
#if BRICKWISE_ASAN
                ASAN_UNPOISON_MEMORY_REGION(p, (c + 1) * CoroutineFramePool::kGranule);
#endif
                ::operator delete(p);
            }
            stats.free -= free[c].size();
            free[c].clear();
        }
    }
    static inline bool alive = true;  // false once the pool itself is gone, at program exit
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

// Class c holds frames of (c + 1) granules.
std::size_t ClassOf(std::size_t size) {
    return (size + CoroutineFramePool::kGranule - 1) / CoroutineFramePool::kGranule - 1;
}

}  // namespace

void* CoroutineFramePool::Allocate(std::size_t size) {
    Pool& pool = ThePool();
    ++pool.stats.live;
    if (size == 0 || size > kLargestPooled) {
        ++pool.stats.unpooled;
        return ::operator new(size);
    }
    const std::size_t c = ClassOf(size);
    std::vector<void*>& list = pool.free[c];
    if (list.empty()) {
        ++pool.stats.fresh;
        // The free list can take back every frame ever handed out without growing mid-frame.
        if (list.capacity() < pool.stats.fresh) list.reserve(list.capacity() * 2 + 8);
        return ::operator new((c + 1) * kGranule);
    }
    void* p = list.back();
    list.pop_back();
    --pool.stats.free;
    ++pool.stats.reused;
#if BRICKWISE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, (c + 1) * kGranule);
#endif
    return p;
}

void CoroutineFramePool::Free(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!Pool::alive || size == 0 || size > kLargestPooled) {
        if (Pool::alive) --ThePool().stats.live;
        ::operator delete(frame);
        return;
    }
    Pool& pool = ThePool();
    const std::size_t c = ClassOf(size);
#if BRICKWISE_ASAN
    // A frame already on a free list is poisoned: returning it again would hand it out twice.
    if (__asan_address_is_poisoned(frame)) {
        std::fprintf(stderr, "CoroutineFramePool: a sequence frame of %zu bytes was freed twice\n", size);
        __sanitizer_print_stack_trace();
        std::abort();
    }
#endif
    --pool.stats.live;
    std::vector<void*>& list = pool.free[c];
    if (list.size() == list.capacity()) {
        // Only frames that outgrew the reserve above get here; better the heap than a growth.
        ::operator delete(frame);
        return;
    }
    list.push_back(frame);
    ++pool.stats.free;
#if BRICKWISE_ASAN
    ASAN_POISON_MEMORY_REGION(frame, (c + 1) * kGranule);
#endif
}

CoroutineFramePool::Stats CoroutineFramePool::stats() { return ThePool().stats; }

void CoroutineFramePool::Trim() { ThePool().Release(); }

}  // namespace Engine
