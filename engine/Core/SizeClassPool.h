#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace Engine {

// Blocks of memory in size classes of 64 bytes up to 4 KB, each class with a free list: what is
// given back is handed out again to the next request of its class, so a steady game stops asking
// the heap for the things it makes and ends over and over (sequence frames, scene objects).
// Larger requests go to the heap as usual.
//
// Main thread only. Under AddressSanitizer a block waiting on a free list is poisoned, so
// touching something already freed is still reported, and giving a block back twice stops the
// program instead of handing it out twice; there the oldest free block is reused first, so a
// freed one stays poisoned as long as possible.
class SizeClassPool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargestPooled = 4096;

    explicit SizeClassPool(const char* what) : m_What(what) {}
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;
    ~SizeClassPool() { Trim(); }

    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size) noexcept;

    struct Stats {
        std::size_t live = 0;      // blocks handed out and not yet given back
        std::size_t fresh = 0;     // blocks taken from the heap
        std::size_t reused = 0;    // blocks taken from a free list
        std::size_t free = 0;      // blocks waiting on the free lists
        std::size_t unpooled = 0;  // requests too large for a class, straight from the heap
    };
    const Stats& stats() const { return m_Stats; }
    // Gives every waiting block back to the heap (the counts of `stats` stay).
    void Trim();

private:
    static constexpr std::size_t kClasses = kLargestPooled / kGranule;
    struct SizeClass {
        std::vector<void*> free;
        std::size_t made = 0;  // blocks of this class taken from the heap and not trimmed
    };

    const char* m_What;
    std::array<SizeClass, kClasses> m_Classes{};
    Stats m_Stats;
};

}  // namespace Engine
