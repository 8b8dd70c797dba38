#pragma once
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
}  // namespace detail

// A multicast event. Handlers run in the order they were added; removing works by identity (an
// object and its member function) or by token, so "remove the same handlers" is exact. A
// handler removed while the event is raised is not called afterwards; one added while it is
// raised waits for the next raise. Raising with no handler does nothing.
template <class... Args>
class Event {
public:
    EventToken Add(std::function<void(Args...)> fn) {
        const EventToken t{detail::NextEventToken()};
        m_Handlers.push_back(std::make_unique<Handler>(Handler{t.id, {}, std::move(fn), false}));
        return t;
    }
    template <class C>
    EventToken Add(C* obj, void (C::*method)(Args...)) {
        const EventToken t{detail::NextEventToken()};
        m_Handlers.push_back(std::make_unique<Handler>(
            Handler{t.id, detail::HandlerIdentity::Of(obj, method),
                    [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, false}));
        return t;
    }
    void Remove(EventToken t) {
        for (auto& h : m_Handlers)
            if (!h->removed && h->token == t.id) {
                MarkRemoved(*h);
                break;
            }
        Compact();
    }
    // Removes the most recently added handler with this identity (one per Add, as delegates do).
    template <class C>
    void Remove(C* obj, void (C::*method)(Args...)) {
        const auto id = detail::HandlerIdentity::Of(obj, method);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
            if (!(*it)->removed && (*it)->identity.object && (*it)->identity == id) {
                MarkRemoved(**it);
                break;
            }
        Compact();
    }
    void Clear() {
        for (auto& h : m_Handlers) MarkRemoved(*h);
        Compact();
    }

    void Invoke(Args... args) {
        const std::size_t n = m_Handlers.size();
        ++m_Raising;
        for (std::size_t i = 0; i < n; ++i) {
            // Handlers live on the heap and are only freed outside a raise, so this one stays put
            // even when it adds or removes handlers.
            Handler* h = m_Handlers[i].get();
            if (!h->removed) h->fn(args...);
        }
        --m_Raising;
        Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& h : m_Handlers) n += h->removed ? 0 : 1;
        return n;
    }
    bool empty() const { return Count() == 0; }

private:
    struct Handler {
        std::uint64_t token;
        detail::HandlerIdentity identity;
        std::function<void(Args...)> fn;
        bool removed;
    };
    void MarkRemoved(Handler& h) { h.removed = true; }
    void Compact() {
        if (m_Raising == 0) std::erase_if(m_Handlers, [](const std::unique_ptr<Handler>& h) { return h->removed; });
    }

    std::vector<std::unique_ptr<Handler>> m_Handlers;
    int m_Raising = 0;
};

template <class Signature>
class ResultEvent;

// An event with exactly one handler that returns a result (the grid asks its one subscriber for a
// block). Raising it with no handler is a programming error.
template <class R, class... Args>
class ResultEvent<R(Args...)> {
public:
    EventToken Add(std::function<R(Args...)> fn) {
        m_Fn = std::move(fn);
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
    std::function<R(Args...)> m_Fn;
    detail::HandlerIdentity m_Identity;
    EventToken m_Token;
};

}  // namespace Engine
