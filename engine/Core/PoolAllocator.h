#pragma once
#include <cstddef>

#include "engine/Core/SizeClassPool.h"

namespace Engine {

// The pool behind the scene's own small lists (an object's components, a transform's children),
// which are made and dropped with every object.
SizeClassPool& SceneListPool();

// A standard allocator over SceneListPool, for those lists: main thread only, like the scene.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(SceneListPool().Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SceneListPool().Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
