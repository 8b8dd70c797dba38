#pragma once
#include <cassert>
#include <cstdint>
#include <type_traits>

#include "engine/Core/Object.h"

namespace Engine {

// A non-owning handle to a scene object. It reads as empty once its target was destroyed (at the
// end of the frame in which Destroy was called), so `if (m_Block)` is the liveness test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.Get());
    }

    void Reset(T* p = nullptr) {
        m_Ptr = p;
        if (p) {
            const Object* o = p;
            m_Index = o->slotIndex();
            m_Generation = o->slotGeneration();
        } else {
            m_Index = m_Generation = 0;
        }
    }

    // Points the handle at its target's current generation again. Only for a pool that renews
    // the objects of a tree it keeps (TreePool), so the tree's own handles follow it: any other
    // handle to a renewed object must stay empty.
    void Rebind() {
        if (m_Ptr) Reset(m_Ptr);
    }

    // The target, or nullptr once it is gone.
    T* Get() const { return (m_Ptr && Object::IsAlive(m_Index, m_Generation)) ? m_Ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "Ref is empty: test it before use");
        return p;
    }
    T& operator*() const { return *operator->(); }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_Ptr = nullptr;
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;
};

}  // namespace Engine
