#pragma once
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/Core/Event.h"

namespace Engine {

// The listeners of a UI control's event (a button's click, a toggle's change), called in the
// order they were added. Listeners belong to whoever added them, so a copied control (a cloned
// object) starts with none.
template <class... Args>
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) { return *this; }

    EventToken AddListener(std::function<void(Args...)> listener) { return m_Event.Add(std::move(listener)); }
    void RemoveListener(EventToken token) { m_Event.Remove(token); }
    void RemoveAllListeners() { m_Event.Clear(); }
    void Invoke(Args... args) { m_Event.Invoke(args...); }
    std::size_t listenerCount() const { return m_Event.Count(); }

private:
    Event<Args...> m_Event;
};

}  // namespace Engine
