// Sequences: children placed on a timeline, driven by it, and callbacks at points of it.
#include <algorithm>
#include <utility>

#include "engine/Core/Debug.h"
#include "engine/Tween/TweenKinds.h"
#include "engine/Tween/Tweens.h"

namespace Engine {

namespace TweenDetail {

// Brings every child to the timeline time of progress e, then fires the callbacks passed.
void SequenceKind::Apply(std::uint32_t i, float e, bool backwards) {
    SequenceSlot* s = &g_Runtime.sequences.slots[i];  // deque: stays put
    // A child or callback run below may end this sequence, so generation and kAlive are tested
    // after each such call before the slot is used again.
    const std::uint32_t generation = s->h.generation;
    const float time = e == 1.0f ? s->h.duration : e * s->h.duration;
    const std::size_t n = s->children.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Going backwards the earlier children are applied last, so they win where they overlap.
        SequenceChild& c = s->children[backwards ? n - 1 - k : k];
        float ct = time - c.start;
        // Clamping lets a child settle: with start 2 and length 1, times up to 1 all give -1 and
        // times from 3 on all give 1, so the unchanged value is skipped. A new child has last =
        // -1, so one not yet reached is left alone.
        ct = ct > c.length ? c.length : (ct < -1.0f ? -1.0f : ct);
        if (ct == c.last) continue;
        c.last = ct;
        GotoChild(c.id, c.generation, ct, backwards);
        if (s->h.generation != generation || !(s->h.flags & kAlive)) return;
    }
    if (backwards) {
        // No callbacks fire on the way back. Storing -1 at the start lets a callback placed at 0
        // fire again on the next forward pass.
        s->previous = time <= 0.0f ? -1.0f : time;
        return;
    }
    // Time that went back while playing forwards is a restarted loop.
    const float previous = time < s->previous ? -1.0f : s->previous;
    s->previous = time;
    for (std::size_t k = 0; k < s->callbacks.size(); ++k) {
        const TimelineCallback& cb = s->callbacks[k];
        // The window excludes previous and includes time: a callback at 1.0 fires in the step from
        // 0.98 to 1.0 and not in the one from 1.0 to 1.02.
        if (cb.time <= previous || cb.time > time) continue;
        cb.callback();
        if (s->h.generation != generation || !(s->h.flags & kAlive)) return;
    }
}

// Sets a child from the absolute time t since its place on the timeline, delay included, so it can
// be moved either way.
void GotoChild(std::uint32_t id, std::uint32_t generation, float t, bool backwards) {
    Header* h = Find(id, generation);
    if (!h) return;
    if (!TargetAlive(*h)) {
        MarkDead(id, *h);
        return;
    }
    if (t < h->delay - kSlack) {
        // Before its own start: a child that already played shows its start value again.
        h->flags &= ~kCompleted;
        if (h->flags & kStarted) ApplyAny(id, 0.0f, backwards);
        return;
    }
    if (!EnsureStarted(id, generation)) return;
    h = Find(id, generation);
    const std::int32_t loops = h->loops < 0 ? 1 : h->loops;
    const float lt = std::max(0.0f, t - h->delay);
    const bool done = lt >= h->duration * static_cast<float>(loops) - kSlack;
    bool loopBackwards;
    float e;
    if (done) {
        // Two Yoyo loops end on the way back, so the child rests at progress 0, its start value.
        loopBackwards = h->loopType == LoopType::Yoyo && ((loops - 1) & 1);
        e = loopBackwards ? 0.0f : 1.0f;
    } else {
        // With a duration of 1 and lt of 1.5 this is loop 1, half a second in, which Yoyo plays
        // backwards. A zero duration does not get here because done is already true.
        const std::int32_t loop = std::min(static_cast<std::int32_t>(lt / h->duration), loops - 1);
        loopBackwards = h->loopType == LoopType::Yoyo && (loop & 1);
        e = Progress(*h, lt - static_cast<float>(loop) * h->duration, loopBackwards);
    }
    ApplyAny(id, e, backwards != loopBackwards);
    if (!(h = Find(id, generation))) return;
    Fire(h->callbacks, kOnUpdate);
    if (!(h = Find(id, generation))) return;
    // The child stays alive at its end, since the sequence may rewind or loop; clearing the flag
    // lets OnComplete fire again the next time the end is reached.
    if (!done) {
        h->flags &= ~kCompleted;
    } else if (!(h->flags & kCompleted)) {
        h->flags |= kCompleted;
        Fire(h->callbacks, kOnComplete);
    }
}

}  // namespace TweenDetail

using namespace TweenDetail;

Sequence Tweens::NewSequence() {
    const std::uint32_t index = Allocate(g_Runtime.sequences);
    SequenceSlot& s = g_Runtime.sequences.slots[index];
    s.h.ease = Ease::Linear;
    s.children.clear();
    s.callbacks.clear();
    s.lastPlaced = 0.0f;
    s.previous = -1.0f;
    return Sequence(MakeId(kSequencePool, index), s.h.generation);
}

namespace {
// The sequence behind a handle if it can still be built, or nullptr (with a warning if it exists).
SequenceSlot* Buildable(std::uint32_t id, std::uint32_t generation) {
    if (PoolOf(id) != kSequencePool) return nullptr;
    Header* h = Find(id, generation);
    if (!h) return nullptr;
    if (h->flags & (kStarted | kInSequence)) {
        Debug::LogWarning("Sequence: it can only be built before it starts and before it is nested");
        return nullptr;
    }
    return &g_Runtime.sequences.slots[IndexOf(id)];
}
}  // namespace

void Tweens::SequenceInsert(const Sequence& seq, float time, const Tween& child) {
    SequenceSlot* s = Buildable(seq.m_Id, seq.m_Generation);
    if (!s) return;
    Header* ch = Find(child.m_Id, child.m_Generation);
    if (!ch) return;
    if (child.m_Id == seq.m_Id || (ch->flags & (kStarted | kInSequence))) {
        Debug::LogWarning("Sequence: only a tween that has not started and is in no sequence can be added");
        return;
    }
    Unlink(*ch);
    // The frame pass skips tweens with this flag and a kill through the handle ignores them, which
    // leaves the sequence to drive the child.
    ch->flags |= kInSequence;
    // An endless child would have no length to place, so it plays once.
    if (ch->loops < 0) ch->loops = 1;
    const float length = ch->delay + ch->duration * static_cast<float>(ch->loops);
    // In a sequence 3 s long, kAtEnd starts the child at 3, and a kWithLast child added next also
    // starts at 3, beside it.
    const float start = time == kAtEnd ? s->h.duration : (time == kWithLast ? s->lastPlaced : time);
    s->lastPlaced = start;
    s->h.duration = std::max(s->h.duration, start + length);
    s->children.push_back({child.m_Id, child.m_Generation, start, length, -1.0f});
}

void Tweens::SequenceInterval(const Sequence& seq, float seconds) {
    SequenceSlot* s = Buildable(seq.m_Id, seq.m_Generation);
    if (!s) return;
    s->lastPlaced = s->h.duration;
    s->h.duration += std::max(0.0f, seconds);
}

void Tweens::SequenceCallback(const Sequence& seq, float time, TweenCallback f) {
    SequenceSlot* s = Buildable(seq.m_Id, seq.m_Generation);
    if (!s || !f) return;
    const float at = time == kAtEnd ? s->h.duration : time;
    s->lastPlaced = at;
    s->h.duration = std::max(s->h.duration, at);
    // upper_bound puts a callback after those with an equal time, so they fire in the order they
    // were added.
    const auto it = std::upper_bound(s->callbacks.begin(), s->callbacks.end(), at,
                                     [](float t, const TimelineCallback& c) { return t < c.time; });
    s->callbacks.insert(it, TimelineCallback{at, std::move(f)});
}

}  // namespace Engine
