#include "engine/Time/Coroutine.h"

#include <algorithm>

#include "engine/Time/Time.h"

namespace Engine {

CoroutineScheduler* CoroutineScheduler::current = nullptr;

namespace {
// Float clock values of 1/75 s frames do not add up exactly; a wait that is due within this
// much counts as over, so a 1 s wait lasts exactly 75 frames.
constexpr double kTimeSlack = 1e-5;

CoroutineTask* TaskOf(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) { return h.promise().task; }

void SetWait(CoroutineStd::coroutine_handle<Coroutine::promise_type> h, CoroutineTask::Wait w) {
    CoroutineTask* t = TaskOf(h);
    t->current = h;
    t->wait = w;
    t->startFrame = Time::frameCount;
}
}  // namespace

CoroutineStd::TransferResult Coroutine::promise_type::FinalAwaiter::await_suspend(
    CoroutineStd::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
#if BRICKWISE_SYMMETRIC_TRANSFER
    if (p.continuation) return p.continuation;
    if (p.task) p.task->finished = true;
    return CoroutineStd::noop_coroutine();
#else
    // Last thing done here: the awaiting caller may end this frame before the call returns.
    if (p.continuation)
        p.continuation.resume();
    else if (p.task)
        p.task->finished = true;
#endif
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (m_Handle) m_Handle.destroy();
}

CoroutineStd::TransferResult Coroutine::await_suspend(CoroutineStd::coroutine_handle<promise_type> caller) noexcept {
    promise_type& inner = m_Handle.promise();
    inner.task = caller.promise().task;
    inner.continuation = caller;
#if BRICKWISE_SYMMETRIC_TRANSFER
    return m_Handle;
#else
    // Last thing done here: a sequence that ends at once resumes the caller, which may let go
    // of this awaiter before the call returns.
    m_Handle.resume();
#endif
}

void NextFrame::await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) const noexcept {
    SetWait(h, CoroutineTask::Wait::Frame);
}

void WaitForSeconds::await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) const noexcept {
    SetWait(h, CoroutineTask::Wait::Seconds);
    TaskOf(h)->resumeTime = Time::timeAsDouble + seconds;
}

void WaitUntil::await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) {
    SetWait(h, CoroutineTask::Wait::Until);
    TaskOf(h)->predicate = std::move(predicate);
}

void WaitWhile::await_suspend(CoroutineStd::coroutine_handle<Coroutine::promise_type> h) {
    SetWait(h, CoroutineTask::Wait::While);
    TaskOf(h)->predicate = std::move(predicate);
}

CoroutineScheduler::~CoroutineScheduler() {
    for (CoroutineTask* t : m_Tasks) {
        if (t->root) t->root.destroy();
        delete t;
    }
    for (CoroutineTask* t : m_FreeTasks) delete t;
}

CoroutineTask* CoroutineScheduler::NewTask() {
    if (m_FreeTasks.empty()) return new CoroutineTask;
    CoroutineTask* t = m_FreeTasks.back();
    m_FreeTasks.pop_back();
    return t;
}

void CoroutineScheduler::Recycle(CoroutineTask* t) {
    if (t->root) t->root.destroy();
    // What the predicate captured goes now, as it would with the task itself.
    *t = CoroutineTask{};
    m_FreeTasks.push_back(t);
}

CoroutineHandle CoroutineScheduler::Start(const Component* owner, Coroutine&& co) {
    if (!co.valid()) return {};
    CoroutineTask* t = NewTask();
    t->id = m_NextId++;
    t->owner = owner;
    t->root = co.release();
    t->root.promise().task = t;
    t->current = t->root;
    m_Tasks.push_back(t);
    const std::uint64_t id = t->id;
    Resume(*t);
    return {id};
}

void CoroutineScheduler::Resume(CoroutineTask& t) {
    CoroutineScheduler* previous = current;
    current = this;
    ++m_Depth;
    t.wait = CoroutineTask::Wait::None;
    t.current.resume();
    --m_Depth;
    current = previous;
    if (t.finished && t.root) {
        t.root.destroy();
        t.root = {};
    }
}

void CoroutineScheduler::Stop(CoroutineHandle h) {
    for (CoroutineTask* t : m_Tasks)
        if (t->id == h.id) t->finished = true;
    Compact();
}

void CoroutineScheduler::StopAllOf(const Component* owner) {
    bool any = false;
    for (CoroutineTask* t : m_Tasks)
        if (t->owner == owner && !t->finished) t->finished = any = true;
    if (any) Compact();
}

void CoroutineScheduler::StopAll() {
    for (CoroutineTask* t : m_Tasks) t->finished = true;
    Compact();
}

bool CoroutineScheduler::IsRunning(CoroutineHandle h) const {
    for (const CoroutineTask* t : m_Tasks)
        if (t->id == h.id) return !t->finished;
    return false;
}

std::size_t CoroutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_Tasks.begin(), m_Tasks.end(), [](const CoroutineTask* t) { return !t->finished; }));
}

void CoroutineScheduler::Tick() {
    const int frame = Time::frameCount;
    const double now = Time::timeAsDouble;
    // Sequences started during this pass ran up to their first wait already; they are not due yet.
    for (std::size_t i = 0; i < m_Tasks.size(); ++i) {
        CoroutineTask* t = m_Tasks[i];
        if (t->finished || frame <= t->startFrame) continue;
        bool due = false;
        switch (t->wait) {
            case CoroutineTask::Wait::None:
                due = false;
                break;
            case CoroutineTask::Wait::Frame:
                due = true;
                break;
            case CoroutineTask::Wait::Seconds:
                due = now + kTimeSlack >= t->resumeTime;
                break;
            case CoroutineTask::Wait::Until:
                due = t->predicate();
                break;
            case CoroutineTask::Wait::While:
                due = !t->predicate();
                break;
        }
        if (due) Resume(*t);
    }
    Compact();
}

void CoroutineScheduler::Compact() {
    // A frame that is running cannot be destroyed under itself: wait until the outermost resume ends.
    if (m_Depth > 0) return;
    auto it = std::remove_if(m_Tasks.begin(), m_Tasks.end(), [this](CoroutineTask* t) {
        if (!t->finished) return false;
        Recycle(t);
        return true;
    });
    m_Tasks.erase(it, m_Tasks.end());
}

}  // namespace Engine
