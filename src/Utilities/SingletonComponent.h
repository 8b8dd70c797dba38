#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"

// Base of the scene-wide singletons. The instance that woke last is the one everybody reaches;
// there is deliberately no duplicate check. Derived classes that override Awake call it first.
template <class T>
class SingletonComponent : public Engine::Component {
public:
    // The registered instance, or nullptr once it was destroyed.
    static T* Instance() { return s_Instance.Get(); }

protected:
    void Awake() override { s_Instance.Reset(static_cast<T*>(this)); }

private:
    static inline Engine::Ref<T> s_Instance;
};
