#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"

namespace Quillmoor::Core {

// Base of the framework's managers. The first manager of a kind to wake keeps the slot; a later
// duplicate removes itself (the component only, not its object). There is deliberately no global
// accessor: managers are reached through the references the game manager holds.
template <class T>
class Manager : public Engine::Component {
protected:
    // Derived classes that override Awake call this first and stop when removedAsDuplicate().
    void Awake() override {
        T* const self = static_cast<T*>(this);
        if (T* const first = m_Instance.Get(); first && first != self) {
            m_RemovedAsDuplicate = true;
            // Switched off at once, so a duplicate never subscribes, starts or updates before the
            // end-of-frame removal.
            SetEnabled(false);
            Engine::Destroy(this);
            return;
        }
        m_Instance.Reset(self);
    }

    bool removedAsDuplicate() const { return m_RemovedAsDuplicate; }

private:
    // Reads as empty once the manager is destroyed, so a new scene starts with a free slot.
    static inline Engine::Ref<T> m_Instance;
    bool m_RemovedAsDuplicate = false;
};

}  // namespace Quillmoor::Core
