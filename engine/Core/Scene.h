#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"

namespace Engine {

class CoroutineScheduler;
class TreePool;

// Owns every GameObject of a running game and runs their hooks. Structural changes made while
// hooks walk the scene are safe: new components wait for the next phase that covers them and
// destruction is only marked until FlushDestroyed.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Disables and destroys everything still alive, so event subscriptions are removed.
    ~Scene();

    // The scene that Instantiate, Destroy and FindFirst work on: the newest one alive.
    static Scene* current() { return s_Current; }
    void MakeCurrent() { s_Current = this; }

    GameObject& CreateGameObject(std::string_view name, Transform* parent = nullptr);

    // Marks an object and its children for removal at the end of the frame. Twice is harmless.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void Destroy(GameObject* go, float delaySeconds);

    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Component* c : m_Components)
            if (c && !c->m_Destroyed && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : m_Components)
            if (c && !c->m_Destroyed && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // The same into a caller's list (cleared first), so a per-frame caller can keep its buffer.
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (Component* c : m_Components)
            if (c && !c->m_Destroyed && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    // A root object by name, or nullptr.
    GameObject* FindRoot(const std::string& name) const;

    // Frame phases (see World::Frame for their order).
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunCoroutines();
    void FlushDestroyed();
    void BroadcastFocus(bool hasFocus);

    CoroutineScheduler& coroutines() { return *m_Coroutines; }
    std::size_t objectCount() const { return m_Objects.size(); }
    // Objects made since the scene began, destroyed ones included: tells a frame that made and
    // destroyed one from a frame that made none.
    std::uint64_t createdCount() const { return m_Created; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }

    // The scene's pool of kept object trees (made on first use, freed with the scene).
    TreePool& pool();

    // While a template builds its tree, components are not woken; EndBuild wakes the tree.
    void BeginBuild() { ++m_BuildDepth; }
    void EndBuild(GameObject& root);
    bool isBuilding() const { return m_BuildDepth > 0; }

private:
    friend class GameObject;
    friend class Component;
    friend class TreePool;

    void Register(Component* c) { m_Components.push_back(c); }
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void WakeTree(GameObject& go);
    void MarkDestroyed(GameObject& go);
    void ProcessDelayedDestroys();
    // A kept object back in the scene, renewed, under `parent`: at the end of the objects and of
    // the update list, as a new one would be. Its hooks do not run here.
    GameObject& Readmit(std::unique_ptr<GameObject> go, Transform* parent, bool activeSelf);

    static inline Scene* s_Current = nullptr;
    Scene* m_Previous = nullptr;

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::uint64_t m_Created = 0;
    std::vector<Component*> m_Components;  // creation order; empty slots compacted at flush
    std::vector<GameObject*> m_PendingObjects;
    std::vector<Component*> m_PendingComponents;
    // FlushDestroyed's lists, swapped with the pending ones so both keep their storage.
    std::vector<GameObject*> m_FlushObjects;
    std::vector<Component*> m_FlushComponents;
    struct Delayed {
        Ref<GameObject> target;
        double time;
    };
    std::vector<Delayed> m_Delayed;
    std::unique_ptr<CoroutineScheduler> m_Coroutines;
    std::unique_ptr<TreePool> m_Pool;
    int m_BuildDepth = 0;
    bool m_Flushing = false;
};

// Marks an object (with its children) for removal at the end of the frame.
void Destroy(GameObject* go);
void Destroy(Component* c);
void Destroy(GameObject* go, float delaySeconds);

// The first live, active component of a type in the current scene.
template <class T>
T* FindFirst(bool includeInactive = false) {
    return Scene::current() ? Scene::current()->FindFirst<T>(includeInactive) : nullptr;
}

}  // namespace Engine
