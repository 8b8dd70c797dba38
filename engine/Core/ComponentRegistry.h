#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"

namespace Engine {

// The enabled components of one kind, kept by the components themselves (added in OnEnable,
// removed in OnDisable and when destroyed), in the order the scene holds them: by object, then
// by component, as Scene::FindAll gives them. The renderer and the UI walk this list each frame
// instead of searching every component of the scene.
class ComponentRegistry {
public:
    // A member of the registered component that says whether it is in; a copy (a cloned
    // component) starts out.
    struct Membership {
        Membership() = default;
        Membership(const Membership&) {}
        Membership& operator=(const Membership&) { return *this; }
        bool in = false;
    };

    void Add(Component* c, Membership& m) {
        if (m.in) return;
        const Key k = KeyOf(*c);
        const auto at = std::lower_bound(m_Items.begin(), m_Items.end(), k,
                                         [](const Item& i, const Key& key) { return i.key < key; });
        m_Items.insert(at, Item{k, c});
        m.in = true;
    }
    void Remove(const Component* c, Membership& m) {
        if (!m.in) return;
        std::erase_if(m_Items, [c](const Item& i) { return i.component == c; });
        m.in = false;
    }

    // Calls f(T&) for each registered component of `scene` that is not being destroyed.
    template <class T, class F>
    void ForEach(const Scene& scene, F&& f) const {
        for (const Item& i : m_Items) {
            Component* c = i.component;
            if (!c->isDestroyed() && &c->scene() == &scene) f(static_cast<T&>(*c));
        }
    }
    template <class T>
    void CollectInto(const Scene& scene, std::vector<T*>& out) const {
        out.clear();
        ForEach<T>(scene, [&out](T& c) { out.push_back(&c); });
    }

    std::size_t size() const { return m_Items.size(); }

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // object's creation, component's creation
    struct Item {
        Key key;
        Component* component;
    };
    static Key KeyOf(const Component& c) { return {c.gameObject().creationSerial(), c.creationSerial()}; }

    std::vector<Item> m_Items;
};

}  // namespace Engine
