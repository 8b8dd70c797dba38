#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/InternedName.h"
#include "engine/Core/Object.h"
#include "engine/Core/PoolAllocator.h"
#include "engine/Core/Transform.h"

namespace Engine {

class Scene;

// A named node of the scene with a Transform and a list of components. Owned by its Scene;
// create it with Scene::CreateGameObject or Instantiate, remove it with Destroy. Names come from
// templates and code and are kept once (InternName): every copy of a template shares its name.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string_view name);
    ~GameObject() override;

    const std::string& name() const { return *m_Name; }
    void SetName(std::string_view name) { m_Name = &InternName(name); }
    Transform& transform() { return *m_Transform; }
    const Transform& transform() const { return *m_Transform; }
    Scene& scene() const { return *m_Scene; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    // Activating wakes and enables the components that become active; deactivating disables
    // them and stops their sequences.
    void SetActive(bool active);
    bool isDestroyed() const { return m_Destroyed; }

    // Adds a component. Outside a template build it wakes and is enabled at once (if active).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->m_Tags = TagsOf<T>();
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    // Adds a component made by Component::Clone (object cloning).
    void AddClonedComponent(std::unique_ptr<Component> c) { Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) out.push_back(t);
        return out;
    }
    // Depth first, this object first, children in order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first, its storage kept), for code that asks every frame.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (int i = 0; i < m_Transform->childCount(); ++i)
            if (T* t = m_Transform->GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = m_Transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const auto& components() const { return m_Components; }
    // The first live component whose class is of the kind `tag` (ComponentTag.h), or nullptr: a
    // bit test per component, for the lookups of walks that run every frame. The caller casts it
    // statically to the class the kind is named after.
    Component* FindTagged(ComponentTag tag) const {
        for (const auto& c : m_Components)
            if (c->HasTag(tag) && !c->m_Destroyed) return c.get();
        return nullptr;
    }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class TreePool;

    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) out.push_back(t);
        for (int i = 0; i < m_Transform->childCount(); ++i)
            m_Transform->GetChild(i).gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene* m_Scene;
    const std::string* m_Name;
    std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>
        m_Components;  // [0] is the Transform
    Transform* m_Transform = nullptr;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroyed = false;
    bool m_Freeing = false;      // its destroy hooks have run; freed at the end of this flush round
    void* m_PoolTree = nullptr;  // the TreePool tree it belongs to: kept there instead of freed
    std::uint32_t m_PoolIndex = 0;
};

}  // namespace Engine
