#pragma once
#include <cstddef>

#include "engine/Core/SizeClassPool.h"

namespace Engine {

// Where the frames of timed sequences live. A drop, a merge or a hover starts a few short
// sequences every second; each frame goes back to a free list of its size class when the
// sequence ends and the next sequence of that size takes it, so a steady game stops asking the
// heap for them (see SizeClassPool: poisoned while free under AddressSanitizer, a frame freed
// twice stops the program).
class CoroutineFramePool {
public:
    using Stats = SizeClassPool::Stats;

    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
    static const Stats& stats();
    // Gives every waiting frame back to the heap (the figures of `stats` stay).
    static void Trim();
};

}  // namespace Engine
