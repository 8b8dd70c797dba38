/*
 * Runs the life of a scene's objects and components, from creation through waking and per-frame
 * calls to destruction. m_Objects owns the objects in creation order, while m_Components lists raw
 * component pointers for the per-frame passes. A build holds back Awake and OnEnable until its
 * tree is complete, then wakes it from the root. Destroying only queues; FlushDestroyed runs the
 * hooks and then frees, so pointers stay valid in between. RunStarts has to come before
 * RunUpdates, which skips components not yet started.
 */
#include "engine/Core/Scene.h"

#include <algorithm>

#include "engine/Core/Prefab.h"
#include "engine/Core/TreePool.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

namespace Engine {

// The newest scene is the current one; its destructor hands that role back to the scene before it.
Scene::Scene() : m_Previous(s_Current), m_Coroutines(std::make_unique<CoroutineScheduler>()) { s_Current = this; }

void Scene::RunCoroutines() { m_Coroutines->Tick(); }

Scene::~Scene() {
    // Unloading: every live component is disabled and destroyed, so static events lose their handlers.
    m_Coroutines->StopAll();
    for (auto& go : m_Objects)
        if (!go->m_Transform->parent() && !go->m_Destroyed) MarkDestroyed(*go);
    // The OnDisable calls come before the first OnDestroy, and nothing is freed until both passes
    // are over, so hooks still find the other objects in memory.
    for (auto& go : m_Objects)
        for (auto& c : go->m_Components) DeactivateComponent(*c);
    for (auto& go : m_Objects)
        for (auto& c : go->m_Components)
            if (c->m_Awoken && c.get() != go->m_Transform) c->OnDestroy();
    m_Components.clear();
    // Children first, so no Transform outlives the parent pointer it holds.
    for (auto& go : m_Objects) go->m_Transform->m_Children.clear();
    m_Objects.clear();
    m_Pool.reset();
    if (s_Current == this) s_Current = m_Previous;
}

GameObject& Scene::CreateGameObject(std::string_view name, Transform* parent) {
    m_Objects.push_back(std::make_unique<GameObject>(*this, name));
    ++m_Created;
    GameObject& go = *m_Objects.back();
    if (parent) {
        go.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(go.m_Transform);
        go.m_ActiveInHierarchy = parent->gameObject().activeInHierarchy();
    }
    return go;
}

TreePool& Scene::pool() {
    if (!m_Pool) m_Pool = std::make_unique<TreePool>(*this);
    return *m_Pool;
}

// Makes a kept object pass for a new one: fresh generations, a place at the end of m_Objects and
// cleared state flags. m_Awoken is left alone, so a component that woke before can get OnEnable
// and Start again but not Awake. No hooks run here.
GameObject& Scene::Readmit(std::unique_ptr<GameObject> go, Transform* parent, bool activeSelf) {
    GameObject& g = *go;
    g.Renew();
    for (auto& c : g.m_Components) {
        c->Renew();
        c->m_Destroyed = false;
        c->m_Started = false;
        c->m_EnabledCalled = false;
    }
    g.m_Destroyed = false;
    g.m_Freeing = false;
    g.m_ActiveSelf = activeSelf;
    g.m_ActiveInHierarchy = activeSelf && (!parent || parent->gameObject().activeInHierarchy());
    m_Objects.push_back(std::move(go));
    ++m_Created;
    for (std::size_t i = 1; i < g.m_Components.size(); ++i) Register(g.m_Components[i].get());
    if (parent) {
        g.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(g.m_Transform);
    }
    return g;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& go : m_Objects)
        if (!go->m_Transform->parent() && !go->m_Destroyed && go->name() == name) return go.get();
    return nullptr;
}

void Scene::ActivateComponent(Component& c) {
    if (c.m_Destroyed) return;
    // A component wakes even when it is switched off itself; only OnEnable depends on m_Enabled.
    // The flag is set first, so an Awake that toggles its object does not wake it again.
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        c.Awake();
    }
    // Awake may have switched the object or the component off.
    if (c.m_Enabled && !c.m_EnabledCalled && c.m_GameObject->activeInHierarchy() && &c != c.m_GameObject->m_Transform) {
        c.m_EnabledCalled = true;
        c.OnEnable();
    }
}

void Scene::DeactivateComponent(Component& c) {
    // A component that is only switched off keeps its sequences while its object stays active.
    // UpdateActiveInHierarchy stores the new state before calling here, so this test sees it.
    if (!c.m_GameObject->activeInHierarchy() || c.m_Destroyed) m_Coroutines->StopAllOf(&c);
    if (c.m_EnabledCalled) {
        c.m_EnabledCalled = false;
        c.OnDisable();
    }
}

// Builds can nest: a template instantiated inside another raises the depth to 2, its own end
// lowers it to 1 and wakes nothing, and the outer end reaches 0 and wakes the tree from its root.
void Scene::EndBuild(GameObject& root) {
    if (--m_BuildDepth == 0) WakeTree(root);
}

void Scene::WakeTree(GameObject& go) {
    if (!go.activeInHierarchy() || go.m_Destroyed) return;
    // Parents wake before children. A hook may add components, so the size is read anew; one that
    // Attach already woke is passed over by its flags.
    for (std::size_t i = 0; i < go.m_Components.size(); ++i) ActivateComponent(*go.m_Components[i]);
    for (int i = 0; i < go.m_Transform->childCount(); ++i) WakeTree(go.m_Transform->GetChild(i).gameObject());
}

void Scene::RunStarts() {
    // The size is read anew each time, so a component added by a Start can start in this same
    // pass. Inactive ones stay unstarted and are tried again next time.
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c && !c->m_Started && c->isActiveAndEnabled() && c->m_Awoken) {
            c->m_Started = true;
            c->Start();
        }
    }
}

void Scene::RunUpdates() {
    const std::size_t n = m_Components.size();  // components added during Update wait for Start
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Started && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdates() {
    const std::size_t n = m_Components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Started && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::BroadcastFocus(bool hasFocus) {
    const std::size_t n = m_Components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_Components[i];
        // Unlike the update passes, this one does not wait for Start.
        if (c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
    }
}

void Scene::MarkDestroyed(GameObject& go) {
    if (go.m_Destroyed) return;
    go.m_Destroyed = true;
    m_PendingObjects.push_back(&go);
    for (int i = 0; i < go.m_Transform->childCount(); ++i) MarkDestroyed(go.m_Transform->GetChild(i).gameObject());
}

void Scene::Destroy(GameObject* go) {
    if (go && !go->m_Destroyed) MarkDestroyed(*go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->m_Destroyed) return;
    if (c == c->m_GameObject->m_Transform) {
        Destroy(c->m_GameObject);
        return;
    }
    // The component's flag is set only during the flush, so GetComponent still finds it until
    // then.
    m_PendingComponents.push_back(c);
}

void Scene::Destroy(GameObject* go, float delaySeconds) {
    if (!go) return;
    if (delaySeconds <= 0.0f) {
        Destroy(go);
        return;
    }
    // Held by Ref, so a target destroyed earlier by other means just reads as empty when its time
    // comes.
    m_Delayed.push_back({Ref<GameObject>(go), Time::timeAsDouble + delaySeconds});
}

void Scene::ProcessDelayedDestroys() {
    if (m_Delayed.empty()) return;
    // The margin lets a destroy due at 2.0 go through when the clock reads 1.999995, since
    // 2.000005 is past it.
    const double now = Time::timeAsDouble + 1e-5;
    for (auto& d : m_Delayed)
        if (d.time <= now) {
            if (GameObject* go = d.target.Get()) Destroy(go);
            d.target.Reset();
        }
    std::erase_if(m_Delayed, [](const Delayed& d) { return !d.target; });
}

void Scene::FlushDestroyed() {
    ProcessDelayedDestroys();
    // A hook that calls this during a flush returns here; the running loop picks up what it
    // queued.
    if (m_Flushing) return;
    m_Flushing = true;
    // OnDisable / OnDestroy may destroy more: loop until nothing is pending.
    while (!m_PendingObjects.empty() || !m_PendingComponents.empty()) {
        std::vector<Component*>& comps = m_FlushComponents;
        comps.clear();
        comps.swap(m_PendingComponents);
        for (Component* c : comps) {
            if (c->m_Destroyed) continue;
            DeactivateComponent(*c);
            // Needed as well: DeactivateComponent leaves the sequences alone while the object is
            // active.
            m_Coroutines->StopAllOf(c);
            c->m_Destroyed = true;
            if (c->m_Awoken) c->OnDestroy();
        }
        std::vector<GameObject*>& objs = m_FlushObjects;
        objs.clear();
        objs.swap(m_PendingObjects);
        for (GameObject* go : objs)
            for (auto& c : go->m_Components) {
                if (c->m_EnabledCalled) {
                    c->m_EnabledCalled = false;
                    c->OnDisable();
                }
                // Comes after OnDisable, so a sequence started there stops too.
                m_Coroutines->StopAllOf(c.get());
            }
        for (GameObject* go : objs)
            for (auto& c : go->m_Components) {
                // Components destroyed singly above have had their OnDestroy already.
                const bool wasDestroyed = c->m_Destroyed;
                c->m_Destroyed = true;
                if (!wasDestroyed && c->m_Awoken && c.get() != go->m_Transform) c->OnDestroy();
            }
        // Free: components first from the update list, then objects (children before parents).
        for (Component* c : comps) {
            auto& list = c->m_GameObject->m_Components;
            for (auto& slot : m_Components)
                if (slot == c) slot = nullptr;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (GameObject* go : objs) {
            go->m_Transform->DetachFromParent();
            for (auto& c : go->m_Components)
                for (auto& slot : m_Components)
                    if (slot == c.get()) slot = nullptr;
        }
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            GameObject* go = *it;
            // Links are cut on both sides before the objects are freed, so no child keeps a
            // pointer to a freed parent.
            for (Transform* child : go->m_Transform->m_Children) child->m_Parent = nullptr;
            go->m_Transform->m_Children.clear();
        }
        // Only this round's objects: ones their hooks destroyed wait for the next round's hooks.
        for (GameObject* go : objs) go->m_Freeing = true;
        // Objects of pooled trees go to the pool instead, in creation order.
        if (m_Pool)
            for (auto& go : m_Objects)
                if (go->m_Freeing && go->m_PoolTree) m_Pool->Keep(std::move(go));
        std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& go) { return !go || go->m_Freeing; });
    }
    // Slots were only set to null during the rounds; one pass closes the gaps and keeps the update
    // order.
    std::erase(m_Components, nullptr);
    m_FlushComponents.clear();
    m_FlushObjects.clear();
    m_Flushing = false;
}

void Destroy(GameObject* go) {
    if (go) go->scene().Destroy(go);
}
void Destroy(Component* c) {
    if (c) c->scene().Destroy(c);
}
void Destroy(GameObject* go, float delaySeconds) {
    if (go) go->scene().Destroy(go, delaySeconds);
}

// ---- templates -----------------------------------------------------------------------------

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Scene* scene = parent ? &parent->scene() : Scene::current();
    assert(scene && "create a Scene before instantiating templates");
    GameObject& go = scene->CreateGameObject(prefab.name, parent);
    // From here to EndBuild, Attach registers components but does not wake them, so Awake sees the
    // finished tree.
    scene->BeginBuild();
    if (prefab.build) prefab.build(go);
    scene->EndBuild(go);
    return go;
}

GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Scene* scene = parent ? &parent->scene() : Scene::current();
    assert(scene && "create a Scene before instantiating templates");
    GameObject& go = scene->CreateGameObject(prefab.name, parent);
    scene->BeginBuild();
    if (prefab.build) prefab.build(go);
    // Placed after the build, to override what it set, and before EndBuild, so Awake already sees
    // the final position.
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    scene->EndBuild(go);
    return go;
}

namespace {
GameObject& CloneTree(Scene& scene, const GameObject& original, Transform* parent) {
    GameObject& copy = scene.CreateGameObject(original.name(), parent);
    const Transform& ot = original.transform();
    copy.transform().SetLocalPosition(ot.localPosition());
    copy.transform().SetLocalRotation(ot.localRotation());
    copy.transform().SetLocalScale(ot.localScale());
    // Runs inside a build, so this sets flags without calling hooks.
    copy.SetActive(original.activeSelf());
    for (std::size_t i = 1; i < original.components().size(); ++i) {
        const Component& c = *original.components()[i];
        if (std::unique_ptr<Component> dup = c.Clone()) copy.AddClonedComponent(std::move(dup));
    }
    for (int i = 0; i < ot.childCount(); ++i) CloneTree(scene, ot.GetChild(i).gameObject(), &copy.transform());
    return copy;
}
}  // namespace

// Without a parent the copy becomes a root, even if the original has a parent.
GameObject& Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = original.scene();
    scene.BeginBuild();
    GameObject& copy = CloneTree(scene, original, parent);
    scene.EndBuild(copy);
    return copy;
}

}  // namespace Engine
