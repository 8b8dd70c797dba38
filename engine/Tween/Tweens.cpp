// The frame's pass over every pool, and killing.
#include "engine/Tween/Tweens.h"

#include <algorithm>

#include "engine/Tween/TweenKinds.h"

namespace Engine {

using namespace TweenDetail;

namespace {

template <class K>
Header* Revalidate(std::uint32_t index, std::uint32_t generation) {
    Header& h = K::H(index);
    return (h.generation == generation && (h.flags & kAlive)) ? &h : nullptr;
}

// Applies the end, fires OnUpdate and OnComplete, and ends the tween.
template <class K>
void Finish(std::uint32_t index, std::uint32_t generation) {
    Header* h = Revalidate<K>(index, generation);
    if (!h) return;
    const std::int32_t cb = h->callbacks;
    if (cb >= 0) {
        Fire(cb, kOnUpdate);
        if (!(h = Revalidate<K>(index, generation))) return;
    }
    MarkDead(MakeId(K::kPool, index), *h);
    Fire(cb, kOnComplete);  // the set outlives the tween until the pass ends
}

// One frame of a tween that is not in a sequence. Returns false once it has ended.
template <class K>
bool StepRoot(std::uint32_t index, float dt) {
    Header* h = &K::H(index);
    const std::uint32_t generation = h->generation;
    if (h->ownerGeneration != 0 && !Object::IsAlive(h->ownerIndex, h->ownerGeneration)) {
        MarkDead(MakeId(K::kPool, index), *h);
        return false;
    }
    if (h->flags & kPaused) return true;
    if (!(h->flags & kStarted)) {
        h->elapsed += dt;
        if (h->elapsed < h->delay - kSlack) return true;
        // Time left over past the delay moves the tween on, but a float hair past it does not: a
        // tween whose delay ends on a frame shows exactly its start value in that frame.
        dt = h->elapsed - h->delay > kSlack ? h->elapsed - h->delay : 0.0f;
        h->elapsed = 0.0f;
        h->flags |= kStarted;
        K::Start(index);
        if (K::kMayCallUser || h->callbacks >= 0) {
            if (!(h = Revalidate<K>(index, generation))) return false;
            Fire(h->callbacks, kOnStart);
            if (!(h = Revalidate<K>(index, generation))) return false;
        }
    }
    h->elapsed += dt;
    while (h->elapsed >= h->duration - kSlack) {
        const bool backwards = h->loopType == LoopType::Yoyo && (h->completedLoops & 1);
        ++h->completedLoops;
        const bool last = (h->loops >= 0 && h->completedLoops >= h->loops) || h->duration <= kSlack;
        if (h->loops < 0) h->completedLoops &= 1;  // only the parity matters for endless loops
        K::Apply(index, backwards ? 0.0f : 1.0f, backwards);
        if (last) {
            Finish<K>(index, generation);
            return false;
        }
        if (K::kMayCallUser && !(h = Revalidate<K>(index, generation))) return false;
        h->elapsed = h->elapsed - h->duration > kSlack ? h->elapsed - h->duration : 0.0f;
    }
    const bool backwards = h->loopType == LoopType::Yoyo && (h->completedLoops & 1);
    K::Apply(index, Progress(*h, h->elapsed, backwards), backwards);
    if (K::kMayCallUser || h->callbacks >= 0) {
        if (!(h = Revalidate<K>(index, generation))) return false;
        Fire(h->callbacks, kOnUpdate);
        if (!Revalidate<K>(index, generation)) return false;
    }
    return true;
}

// Steps a pool's tweens in the order they were made and drops the ended ones from the pass.
// Tweens made during the pass are kept for the next one.
template <class K>
void StepPool(float dt) {
    auto& pool = K::Slots();
    const std::size_t n = pool.active.size();
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const ActiveEntry a = pool.active[r];
        const Header& h = K::H(a.index);
        if (h.generation != a.generation || !(h.flags & kAlive) || (h.flags & kInSequence)) continue;
        if (StepRoot<K>(a.index, dt)) pool.active[w++] = a;
    }
    for (std::size_t r = n; r < pool.active.size(); ++r) pool.active[w++] = pool.active[r];
    pool.active.resize(w);
}

// StepPool for the pools of plain slots, with the common frame (running mid-loop, nothing to call
// back) done inline on cached array pointers; anything else goes through StepRoot, after which the
// arrays are looked up again, since game code may have made tweens meanwhile.
template <class K>
void StepPlainPool(float dt) {
    auto& pool = K::Slots();
    const std::size_t n = pool.active.size();
    auto* slots = pool.slots.data();
    ActiveEntry* active = pool.active.data();
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        const ActiveEntry a = active[r];
        auto& s = slots[a.index];
        Header& h = s.h;
        if (h.generation != a.generation) continue;
        const std::uint8_t state = h.flags & (kAlive | kStarted | kPaused | kInSequence);
        if (state == (kAlive | kStarted) && h.callbacks < 0 && TargetAlive(h)) {
            const float elapsed = h.elapsed + dt;
            if (elapsed < h.duration - kSlack) {
                h.elapsed = elapsed;
                K::ApplySlot(s, Progress(h, elapsed, h.loopType == LoopType::Yoyo && (h.completedLoops & 1)));
                active[w++] = a;
                continue;
            }
        }
        if ((state & (kAlive | kInSequence)) != kAlive) continue;
        const bool keep = StepRoot<K>(a.index, dt);
        slots = pool.slots.data();
        active = pool.active.data();
        if (keep) active[w++] = a;
    }
    for (std::size_t r = n; r < pool.active.size(); ++r) pool.active[w++] = pool.active[r];
    pool.active.resize(w);
}

// Ends one tween; with `complete` it first lands on its end and fires OnUpdate and OnComplete.
// Runs inside a BusyScope.
void KillOne(std::uint32_t id, std::uint32_t generation, bool complete) {
    Header* h = Find(id, generation);
    if (!h) return;
    if (!complete || !TargetAlive(*h)) {
        MarkDead(id, *h);
        return;
    }
    if (!EnsureStarted(id, generation)) return;
    h = Find(id, generation);
    // The last loop of a Yoyo tween with an even count plays backwards; endless loops end forwards.
    const bool backwards = h->loops > 0 && h->loopType == LoopType::Yoyo && ((h->loops - 1) & 1);
    ApplyAny(id, backwards ? 0.0f : 1.0f, backwards);
    if (!(h = Find(id, generation))) return;
    const std::int32_t cb = h->callbacks;
    Fire(cb, kOnUpdate);
    if (!(h = Find(id, generation))) return;
    MarkDead(id, *h);
    Fire(cb, kOnComplete);
}

}  // namespace

void Tweens::Update(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;  // a negative or NaN frame does not run time backwards
    BusyScope busy;
    StepPlainPool<FloatKind>(dt);
    StepPlainPool<TransformKind>(dt);
    StepPool<FuncKind>(dt);
    StepPool<SequenceKind>(dt);
}

void Tweens::Reset() {
    {
        // Ends everything silently; the slots keep their generations, so no old handle can reach
        // a tween made after the reset.
        BusyScope busy;
        ForEachLive([](std::uint32_t id, Header& h) { MarkDead(id, h); });
    }
    if (g_Runtime.busy > 0) return;  // called from a callback: the pass in progress frees them
    g_Runtime.floats.active.clear();
    g_Runtime.transforms.active.clear();
    g_Runtime.funcs.active.clear();
    g_Runtime.sequences.active.clear();
    g_Runtime.keys.Clear();
}

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    KeyTable::Entry* e = g_Runtime.keys.Find(target);
    if (!e) return 0;
    const std::uint32_t head = e->head;
    g_Runtime.keys.Erase(e);
    // Detach the whole list first: callbacks fired by completing one of them may make new tweens
    // with the same target, which must not be killed by this call.
    for (std::uint32_t id = head; id != kNone; id = HeaderOf(id).nextKey) {
        Header& h = HeaderOf(id);
        h.flags = static_cast<std::uint8_t>((h.flags & ~kLinked) | kKillPending);
    }
    BusyScope busy;
    int count = 0;
    for (std::uint32_t id = head; id != kNone;) {
        const Header& h = HeaderOf(id);
        const std::uint32_t next = h.nextKey;
        if (h.flags & kAlive) {
            KillOne(id, h.generation, complete);
            ++count;
        }
        id = next;
    }
    return count;
}

void Tweens::Kill(std::uint32_t id, std::uint32_t generation, bool complete) {
    const Header* h = Find(id, generation);
    if (!h || (h->flags & kInSequence)) return;
    BusyScope busy;
    KillOne(id, generation, complete);
}

}  // namespace Engine
