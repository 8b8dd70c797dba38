#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Core/SizeClassPool.h"

namespace Engine {

// Base of everything that lives in a scene (game objects and components). Each object takes a
// slot in a global table; the slot's generation changes when the object is freed, which is how
// a Ref<T> knows its target is gone without owning it.
class Object {
public:
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Game objects and components come from a pool of size classes: what a frame destroys is
    // the memory of what the next frames make (blocks, cards, pieces), not a heap request each.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static const SizeClassPool::Stats& poolStats();

    std::uint32_t slotIndex() const { return m_SlotIndex; }
    std::uint32_t slotGeneration() const { return m_SlotGeneration; }
    // Unique for the object's lifetime (slot index and generation packed together).
    std::uint64_t GetInstanceID() const { return (std::uint64_t(m_SlotGeneration) << 32) | m_SlotIndex; }
    // Grows with every object made (copies included): the order the scene holds things in.
    std::uint64_t creationSerial() const { return m_CreationSerial; }

    // True while the object with this slot and generation has not been freed.
    static bool IsAlive(std::uint32_t index, std::uint32_t generation) {
        return index < s_Generations.size() && s_Generations[index] == generation;
    }

    // For a pool that keeps objects instead of freeing them (TreePool). Retire empties every
    // handle to the object, as freeing it would, but keeps its slot; Renew makes it a new object
    // again: a new generation (old handles stay empty) and a new place in the creation order.
    void Retire();
    void Renew();
    bool retired() const { return s_Generations[m_SlotIndex] != m_SlotGeneration; }

protected:
    Object();

private:
    void Register();

    std::uint32_t m_SlotIndex = 0;
    std::uint32_t m_SlotGeneration = 0;
    std::uint64_t m_CreationSerial = 0;

    static inline std::vector<std::uint32_t> s_Generations;  // odd while a slot is taken
    static inline std::vector<std::uint32_t> s_FreeSlots;
    static inline std::uint64_t s_Serial = 0;
};

}  // namespace Engine
