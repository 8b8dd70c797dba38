/*
 * Builds game objects, attaches components and carries active state down the tree. An object
 * stores the combined state, its own switch and its parent's, so a change walks the subtree and
 * has the scene call the hooks on the way. While the scene is building, only flags and lists
 * change; the hooks follow when the build ends.
 */
#include "engine/Core/GameObject.h"

#include "engine/Core/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string_view name) : m_Scene(&scene), m_Name(&InternName(name)) {
    auto t = std::make_unique<Transform>();
    m_Transform = t.get();
    t->m_GameObject = this;
    // Counts as awake from the start, so ActivateComponent skips its Awake.
    t->m_Awoken = true;
    // Room for the transform and the few components most objects get, in one allocation.
    m_Components.reserve(4);
    m_Components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_GameObject = this;
    m_Components.push_back(std::move(c));
    m_Scene->Register(raw);
    if (!m_Scene->isBuilding() && m_ActiveInHierarchy && !m_Destroyed) m_Scene->ActivateComponent(*raw);
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    const Transform* p = m_Transform->parent();
    UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_ActiveSelf;
    // Children depend only on this result, so if it holds, the subtree is right already:
    // SetActive(true) under an inactive parent ends here.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    const bool hooks = !m_Scene->isBuilding() && !m_Destroyed;
    if (hooks) {
        // Components are visited by index: a hook may add components to this object.
        for (std::size_t i = 0; i < m_Components.size(); ++i) {
            Component& c = *m_Components[i];
            if (now)
                m_Scene->ActivateComponent(c);
            else
                m_Scene->DeactivateComponent(c);
        }
    }
    for (int i = 0; i < m_Transform->childCount(); ++i)
        m_Transform->GetChild(i).gameObject().UpdateActiveInHierarchy(now);
}

}  // namespace Engine
