#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/Time/CoroutineFramePool.h"
#include "engine/Time/CoroutineHandle.h"
#include "engine/Time/CoroutineStd.h"

namespace Engine {

class Component;
struct CoroutineTask;

// A timed sequence written as a C++20 coroutine:
//   Coroutine Blink() { co_await WaitForSeconds{0.5f}; ...; co_await NextFrame{}; }
// Start it with Component::StartCoroutine; it belongs to that component. Awaiting another
// Coroutine runs it to its end before the caller goes on.
class Coroutine {
public:
    struct promise_type {
        CoroutineTask* task = nullptr;                  // the started sequence this frame belongs to
        CoroutineStd::coroutine_handle<> continuation;  // the awaiting caller, for nested sequences

        // Frames come from the pool, which hands an ended sequence's frame to the next one.
        static void* operator new(std::size_t size) { return CoroutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { CoroutineFramePool::Free(frame, size); }

        Coroutine get_return_object() {
            return Coroutine{CoroutineStd::coroutine_handle<promise_type>::from_promise(*this)};
        }
        CoroutineStd::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            CoroutineStd::TransferResult await_suspend(CoroutineStd::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = CoroutineStd::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_Handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    bool valid() const { return static_cast<bool>(m_Handle); }
    bool done() const { return !m_Handle || m_Handle.done(); }

    // Awaiting a sequence from inside another one.
    bool await_ready() const noexcept { return done(); }
    CoroutineStd::TransferResult await_suspend(CoroutineStd::coroutine_handle<promise_type> caller) noexcept;
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = m_Handle;
        m_Handle = {};
        return h;
    }

private:
    Handle m_Handle;
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends for some seconds of game time; a wait of 0 still lasts until the next frame.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the predicate holds; tested each frame, and once at once (no wait if already true).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h);
    void await_resume() const noexcept {}
};

// Suspends while the predicate holds.
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h);
    void await_resume() const noexcept {}
};

// One started sequence: the root frame, the innermost frame that waits, and what it waits for.
struct CoroutineTask {
    enum class Wait { None, Frame, Seconds, Until, While };
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    Coroutine::Handle root;
    CoroutineStd::coroutine_handle<> current;
    Wait wait = Wait::None;
    int startFrame = 0;
    double resumeTime = 0.0;
    std::function<bool()> predicate;
    bool finished = false;
};

// Runs the started sequences of a scene, in the order they were started.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler();

    // Runs the sequence at once up to its first wait.
    CoroutineHandle Start(const Component* owner, Coroutine&& co);
    void Stop(CoroutineHandle h);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(CoroutineHandle h) const;
    // Resumes every sequence whose wait is over (phase 4 of the frame).
    void Tick();
    std::size_t Count() const;

    static CoroutineScheduler* current;  // the scheduler whose sequence is being resumed, if any

private:
    void Resume(CoroutineTask& t);
    void Compact();
    CoroutineTask* NewTask();
    void Recycle(CoroutineTask* t);

    std::vector<CoroutineTask*> m_Tasks;
    std::vector<CoroutineTask*> m_FreeTasks;  // ended tasks, kept for the next sequences
    std::uint64_t m_NextId = 1;
    int m_Depth = 0;
};

}  // namespace Engine
