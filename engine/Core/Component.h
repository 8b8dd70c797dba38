#pragma once
#include <memory>

#include "engine/Core/ComponentTag.h"
#include "engine/Core/Object.h"
#include "engine/Time/CoroutineHandle.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;
class Coroutine;  // engine/Time/Coroutine.h, for the components that run sequences

// A behaviour attached to a GameObject. Hooks run in creation order:
// Awake (once, when first active), OnEnable, Start (once, before the first Update in which it is
// active), Update, LateUpdate, OnDisable, OnDestroy; OnApplicationFocus on focus changes.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);  // copies fields, not identity: used when an object is cloned
    ~Component() override;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Marked by Destroy; removed at the end of the frame.
    bool isDestroyed() const { return m_Destroyed; }
    // On an object (always, except while a copy is being made).
    bool attached() const { return m_GameObject != nullptr; }
    // Whether its class is of a kind that the per-frame UI walks look for (ComponentTag.h).
    bool HasTag(ComponentTag tag) const { return (m_Tags & TagBit(tag)) != 0; }
    ComponentTags tags() const { return m_Tags; }

    // Starts a timed sequence owned by this component: it runs at once up to its first wait and
    // stops when this object is deactivated or destroyed. An inactive object starts nothing.
    CoroutineHandle StartCoroutine(Coroutine&& co);
    void StopCoroutine(CoroutineHandle h);
    void StopAllCoroutines();

    // A copy of this component for a cloned object, or nullptr when it cannot be cloned.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class TreePool;

    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_Destroyed = false;      // marked for removal at the end of the frame
    ComponentTags m_Tags = 0;      // its class's kinds, set by AddComponent, copied by a clone
};

// Gives a component class a Clone() built from its copy constructor.
#define ENGINE_CLONEABLE(Class) \
    std::unique_ptr<::Engine::Component> Clone() const override { return std::make_unique<Class>(*this); }

}  // namespace Engine
