#pragma once
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Core/InlineFunction.h"
#include "engine/Core/PoolAllocator.h"
#include "engine/Core/SmallVector.h"

namespace Engine {

// Identifies one handler of an Event; returned by Add, accepted by Remove.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
// Identity of a member-function handler: the object and the member pointer's bytes.
struct HandlerIdentity {
    const void* object = nullptr;
    unsigned char method[16] = {};
    bool operator==(const HandlerIdentity& o) const {
        return object == o.object && std::memcmp(method, o.method, sizeof method) == 0;
    }
    template <class C, class M>
    static HandlerIdentity Of(const C* obj, M method) {
        static_assert(sizeof(M) <= sizeof(HandlerIdentity::method), "member pointer too large");
        HandlerIdentity id;
        id.object = obj;
        std::memcpy(id.method, &method, sizeof(M));
        return id;
    }
};
inline std::uint64_t NextEventToken() {
    static std::uint64_t next = 0;
    return ++next;
}
// Room for a function handler's captures (a lambda holding a few pointers) without the heap.
inline constexpr std::size_t kHandlerCaptureBytes = 32;
}  // namespace detail

// A multicast event. Handlers run in the order they were added; removing works by identity (an
// object and its member function) or by token, so "remove the same handlers" is exact. A
// handler removed while the event is raised is not called afterwards; one added while it is
// raised waits for the next raise. Raising with no handler does nothing.
template <class... Args>
class Event {
public:
    // What a function handler is kept as: room for its captures inside, like std::function but
    // without the heap for a few pointers' worth.
    using Function = InlineFunction<void(Args...), detail::kHandlerCaptureBytes>;

    Event() = default;
    // Handlers belong to whoever added them: an event is moved, never copied.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& o) noexcept : m_Handlers(std::move(o.m_Handlers)), m_Live(o.m_Live), m_Raising(o.m_Raising) {
        o.m_Live = 0;
        o.m_Raising = 0;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            FreeAll();
            m_Handlers = std::move(o.m_Handlers);
            m_Live = o.m_Live;
            m_Raising = o.m_Raising;
            o.m_Live = 0;
            o.m_Raising = 0;
        }
        return *this;
    }
    ~Event() { FreeAll(); }

    template <class F, class = std::enable_if_t<std::is_invocable_v<std::decay_t<F>&, Args...>>>
    EventToken Add(F&& fn) {
        Handler& h = NewHandler();
        h.fn = Function(std::forward<F>(fn));
        return {h.token};
    }
    // A member handler is called through its identity, so connecting one (a component enabled
    // again) reuses a freed handler and asks the heap for nothing.
    template <class C>
    EventToken Add(C* obj, void (C::*method)(Args...)) {
        Handler& h = NewHandler();
        h.identity = detail::HandlerIdentity::Of(obj, method);
        h.member = &CallMember<C>;
        return {h.token};
    }
    void Remove(EventToken t) {
        for (std::size_t i = 0; i < m_Live; ++i)
            if (!m_Handlers[i]->removed && m_Handlers[i]->token == t.id) {
                MarkRemoved(*m_Handlers[i]);
                break;
            }
        Compact();
    }
    // Removes the most recently added handler with this identity (one per Add, as delegates do).
    template <class C>
    void Remove(C* obj, void (C::*method)(Args...)) {
        const auto id = detail::HandlerIdentity::Of(obj, method);
        for (std::size_t i = m_Live; i-- > 0;) {
            Handler& h = *m_Handlers[i];
            if (!h.removed && h.identity.object && h.identity == id) {
                MarkRemoved(h);
                break;
            }
        }
        Compact();
    }
    void Clear() {
        for (std::size_t i = 0; i < m_Live; ++i) MarkRemoved(*m_Handlers[i]);
        Compact();
    }

    void Invoke(Args... args) {
        const std::size_t n = m_Live;
        ++m_Raising;
        for (std::size_t i = 0; i < n; ++i) {
            // Each handler has a place of its own, reused only outside a raise, so this one stays
            // put even when it adds or removes handlers (and the list of them moves).
            Handler* h = m_Handlers[i];
            if (h->removed) continue;
            if (h->member)
                h->member(h->identity, args...);
            else
                h->fn(args...);
        }
        --m_Raising;
        Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < m_Live; ++i) n += m_Handlers[i]->removed ? 0 : 1;
        return n;
    }
    bool empty() const { return Count() == 0; }

private:
    struct Handler {
        std::uint64_t token = 0;
        detail::HandlerIdentity identity;
        Function fn;                                                        // a function handler
        void (*member)(const detail::HandlerIdentity&, Args...) = nullptr;  // or a member one
        bool removed = false;
    };
    template <class C>
    static void CallMember(const detail::HandlerIdentity& id, Args... a) {
        void (C::*method)(Args...);
        std::memcpy(&method, id.method, sizeof method);
        (static_cast<C*>(const_cast<void*>(id.object))->*method)(std::forward<Args>(a)...);
    }
    // Past m_Live the list keeps handlers removed earlier, for the next Add to reuse. New ones
    // come from the scene's pool of small blocks (main thread only, as events are): handlers come
    // and go with the objects that add them.
    Handler& NewHandler() {
        if (m_Live == m_Handlers.size())
            m_Handlers.push_back(::new (SceneListPool().Allocate(sizeof(Handler))) Handler{});
        Handler& h = *m_Handlers[m_Live++];
        h = Handler{};
        h.token = detail::NextEventToken();
        return h;
    }
    void MarkRemoved(Handler& h) { h.removed = true; }
    // Closes the gaps of removed handlers, keeping the order of the others; the removed ones move
    // behind them, emptied at once so what they captured goes now.
    void Compact() {
        if (m_Raising != 0) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_Live; ++i) {
            if (m_Handlers[i]->removed) {
                m_Handlers[i]->fn = nullptr;
                continue;
            }
            if (kept != i) std::swap(m_Handlers[kept], m_Handlers[i]);
            ++kept;
        }
        m_Live = kept;
    }

    void FreeAll() noexcept {
        for (Handler* h : m_Handlers) {
            h->~Handler();
            SceneListPool().Free(h, sizeof(Handler));
        }
        m_Handlers.clear();
        m_Live = 0;
    }

    // Most events have one or two handlers: their pointers live inside the event.
    SmallVector<Handler*, 2> m_Handlers;
    std::size_t m_Live = 0;  // handlers in use: the first m_Live of the list
    int m_Raising = 0;
};

template <class Signature>
class ResultEvent;

// An event with exactly one handler that returns a result (the grid asks its one subscriber for a
// block). Raising it with no handler is a programming error.
template <class R, class... Args>
class ResultEvent<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    EventToken Add(F&& fn) {
        m_Fn = Function(std::forward<F>(fn));
        m_Identity = {};
        m_Token = {detail::NextEventToken()};
        return m_Token;
    }
    template <class C>
    EventToken Add(C* obj, R (C::*method)(Args...)) {
        Add([obj, method](Args... a) { return (obj->*method)(std::forward<Args>(a)...); });
        m_Identity = detail::HandlerIdentity::Of(obj, method);
        return m_Token;
    }
    void Remove(EventToken t) {
        if (t.id == m_Token.id) Reset();
    }
    template <class C>
    void Remove(C* obj, R (C::*method)(Args...)) {
        if (m_Fn && m_Identity == detail::HandlerIdentity::Of(obj, method)) Reset();
    }
    bool HasHandler() const { return static_cast<bool>(m_Fn); }

    R Invoke(Args... args) const {
        assert(m_Fn && "this event needs exactly one handler: subscribe the level orchestrator before raising it");
        return m_Fn(std::forward<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

private:
    void Reset() {
        m_Fn = nullptr;
        m_Identity = {};
        m_Token = {};
    }
    using Function = InlineFunction<R(Args...), detail::kHandlerCaptureBytes>;
    Function m_Fn;
    detail::HandlerIdentity m_Identity;
    EventToken m_Token;
};

}  // namespace Engine
