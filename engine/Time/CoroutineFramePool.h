#pragma once
#include <cstddef>

namespace Engine {

// Where the frames of timed sequences live. A drop, a merge or a hover starts a few short
// sequences every second; each frame goes back to a free list of its size class when the
// sequence ends and the next sequence of that size takes it, so a steady game stops asking the
// heap for them. Frames larger than the biggest class come from the heap as usual.
//
// Sequences run on the main thread only, and so does the pool. Under AddressSanitizer a frame
// waiting on a free list is poisoned, so touching an ended sequence's frame is still reported,
// and returning a frame twice stops the program instead of handing it out twice.
class CoroutineFramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargestPooled = 4096;

    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;

    struct Stats {
        std::size_t live = 0;      // frames handed out and not yet returned
        std::size_t fresh = 0;     // frames taken from the heap
        std::size_t reused = 0;    // frames taken from a free list
        std::size_t free = 0;      // frames waiting on the free lists
        std::size_t unpooled = 0;  // frames too large for a class, straight from the heap
    };
    static Stats stats();
    // Gives every waiting frame back to the heap (the figures of `stats` stay).
    static void Trim();
};

}  // namespace Engine
