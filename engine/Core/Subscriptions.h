#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Core/SmallVector.h"

namespace Engine {

// The handlers one component has put on events, removed together. A component connects in
// OnEnable and calls DisconnectAll in OnDisable, instead of writing every Add twice (once as a
// Remove). Handlers go in the order they were connected and come off in that same order, each by
// its own token, so other listeners of the same event are never touched. An event that belongs to
// another scene object is named with that object: if it is gone by then, there is nothing to
// remove from.
class Subscriptions {
public:
    Subscriptions() = default;
    // A copy (a cloned component) starts with nothing connected: it connects its own handlers.
    Subscriptions(const Subscriptions&) {}
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { DisconnectAll(); }

    template <class C, class... Args>
    void Connect(Event<Args...>& event, C* obj, void (C::*method)(Args...), const Object* eventOwner = nullptr) {
        Keep(event, event.Add(obj, method), eventOwner);
    }
    template <class... Args, class F>
    void Connect(Event<Args...>& event, F&& fn, const Object* eventOwner = nullptr) {
        Keep(event, event.Add(std::forward<F>(fn)), eventOwner);
    }
    template <class C, class R, class... Args>
    void Connect(ResultEvent<R(Args...)>& event, C* obj, R (C::*method)(Args...), const Object* eventOwner = nullptr) {
        Keep(event, event.Add(obj, method), eventOwner);
    }

    // Removes every handler connected, in the order they were connected.
    // The list keeps its room, so a component switched off and on again asks the heap for nothing.
    void DisconnectAll() {
        // A removal only marks a handler on its event: nothing here is reached from inside it.
        for (const Entry& e : m_Entries)
            if (e.ownerGeneration == 0 || Object::IsAlive(e.ownerIndex, e.ownerGeneration)) e.remove(e.event, e.token);
        m_Entries.clear();
    }

    bool empty() const { return m_Entries.empty(); }
    std::size_t size() const { return m_Entries.size(); }

private:
    struct Entry {
        void (*remove)(void* event, EventToken token) = nullptr;
        void* event = nullptr;
        EventToken token;
        std::uint32_t ownerIndex = 0;
        std::uint32_t ownerGeneration = 0;  // 0: an event that lives as long as the program
    };

    template <class E>
    void Keep(E& event, EventToken token, const Object* owner) {
        Entry e;
        e.remove = [](void* ev, EventToken t) { static_cast<E*>(ev)->Remove(t); };
        e.event = &event;
        e.token = token;
        if (owner) {
            e.ownerIndex = owner->slotIndex();
            e.ownerGeneration = owner->slotGeneration();
        }
        m_Entries.push_back(std::move(e));
    }

    // A component connects a handful of handlers: they fit inside the list.
    SmallVector<Entry, 4> m_Entries;
};

}  // namespace Engine
