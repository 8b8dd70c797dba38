// The pools: slots, their generations, key lists, callback sets and the deferred frees; and the
// operations on one tween through its handle.
#include "engine/Tween/TweenPool.h"

#include <algorithm>
#include <utility>

#include "engine/Tween/Tweens.h"

namespace Engine {

namespace TweenDetail {

// There is no lock around this state, so the tween functions must not run on two threads at once.
Runtime g_Runtime;

// Appends the tween to the tail of its key's list, so the list keeps the order of linking.
void Link(std::uint32_t id, Header& h) {
    // Without the kLinked test a second call would append the tween again and corrupt the list's
    // links.
    if (!h.key || !(h.flags & kAlive) || (h.flags & (kInSequence | kKillPending | kLinked))) return;
    KeyTable::Entry* e = g_Runtime.keys.Find(h.key);
    h.nextKey = kNone;
    if (!e) {
        KeyTable::Entry& n = g_Runtime.keys.Insert(h.key);
        n.head = n.tail = id;
        h.prevKey = kNone;
    } else {
        // With a list 5, 9 and new id 12, 9 gets next 12, 12 gets prev 9, and the tail becomes 12.
        HeaderOf(e->tail).nextKey = id;
        h.prevKey = e->tail;
        e->tail = id;
    }
    h.flags |= kLinked;
}

// Finds the list through h.key, so it must run before the key is changed. kLinked guarantees that
// the key has an entry.
void Unlink(Header& h) {
    if (!(h.flags & kLinked)) return;
    KeyTable::Entry* e = g_Runtime.keys.Find(h.key);
    if (h.prevKey != kNone)
        HeaderOf(h.prevKey).nextKey = h.nextKey;
    else
        e->head = h.nextKey;
    if (h.nextKey != kNone)
        HeaderOf(h.nextKey).prevKey = h.prevKey;
    else
        e->tail = h.prevKey;
    // An entry exists only while its list has a tween, which IsTweening relies on. Erase may shift
    // other entries into this place, so `e` must not be used afterwards.
    if (e->head == kNone) g_Runtime.keys.Erase(e);
    h.prevKey = h.nextKey = kNone;
    h.flags &= ~kLinked;
}

// Ends a tween without firing anything; its slot is freed at the next flush point.
void MarkDead(std::uint32_t id, Header& h) {
    // A second call does nothing. Otherwise `live` would drop twice and the slot would be freed
    // twice, then handed to two tweens.
    if (!(h.flags & kAlive)) return;
    Unlink(h);
    h.flags &= ~kAlive;
    --g_Runtime.live;
    g_Runtime.pending.push_back(id);
    if (PoolOf(id) == kSequencePool) {
        // The sequence's children end with it. Find skips those already dead or whose slot has a
        // new generation.
        SequenceSlot& s = g_Runtime.sequences.slots[IndexOf(id)];
        for (const SequenceChild& c : s.children)
            if (Header* ch = Find(c.id, c.generation)) MarkDead(c.id, *ch);
    }
}

namespace {

void ReleaseCallbacks(std::int32_t set) {
    if (set < 0) return;
    // Clearing a function can run destructors of captured state. The set joins the free list only
    // afterwards, so a tween made by such a destructor cannot take it half cleared.
    for (auto& f : g_Runtime.callbackSets[static_cast<std::size_t>(set)].f) f = nullptr;
    g_Runtime.freeCallbackSets.push_back(set);
}

void BumpGeneration(Header& h) {
    // Old handles stop matching here. After 0xFFFFFFFF the count wraps to 0 and is set to 1, so no
    // slot has generation 0.
    if (++h.generation == 0) h.generation = 1;
    h.flags = 0;
    h.prevKey = h.nextKey = kNone;
}

// Frees a dead slot. Bookkeeping comes first and captured state is destroyed last, so code that
// runs from a destructor finds the pools consistent.
void Release(std::uint32_t id) {
    const std::uint32_t i = IndexOf(id);
    switch (PoolOf(id)) {
        case kFloatPool: {
            FloatSlot& s = g_Runtime.floats.slots[i];
            // Kept in a local because the slot may be taken again once it is on the free list.
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            s.value = nullptr;
            BumpGeneration(s.h);
            g_Runtime.floats.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        case kTransformPool: {
            TransformSlot& s = g_Runtime.transforms.slots[i];
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            // Only for a path is `extra` an index to give back; for a move it is an axis. The
            // path's vectors keep their capacity.
            if (static_cast<TransformOp>(s.h.op) == TransformOp::Path && s.extra >= 0)
                g_Runtime.freePaths.push_back(s.extra);
            s.extra = -1;
            s.transform = nullptr;
            BumpGeneration(s.h);
            g_Runtime.transforms.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        case kFuncPool: {
            FuncSlot& s = g_Runtime.funcs.slots[i];  // deque: stays put
            // These go before the slot joins the free list, so a tween made by a captured object's
            // destructor cannot land in this slot.
            s.getFloat = nullptr;
            s.setFloat = nullptr;
            s.getVector = nullptr;
            s.setVector = nullptr;
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            BumpGeneration(s.h);
            g_Runtime.funcs.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        default: {
            SequenceSlot& s = g_Runtime.sequences.slots[i];
            s.callbacks.clear();
            s.children.clear();
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            BumpGeneration(s.h);
            g_Runtime.sequences.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
    }
}

}  // namespace

void Flush() {
    if (g_Runtime.busy > 0) return;
    // Keeps a destructor that ends in another Flush from entering this loop again. Ids it adds to
    // `pending` are picked up by the loop.
    ++g_Runtime.busy;
    while (!g_Runtime.pending.empty()) {
        const std::uint32_t id = g_Runtime.pending.back();
        // Popped before Release, which may itself lead to new ids at the back.
        g_Runtime.pending.pop_back();
        Release(id);
    }
    --g_Runtime.busy;
}

// Needs `busy` above 0: otherwise a kill inside the callback could free the set before the
// function is put back.
void Fire(std::int32_t set, int which) {
    if (set < 0) return;
    TweenCallback& slot = g_Runtime.callbackSets[static_cast<std::size_t>(set)].f[which];
    if (!slot) return;
    TweenCallback f = std::move(slot);
    // Emptied explicitly, since the test after the call takes a filled slot to mean a replacement.
    slot = nullptr;
    f();
    TweenCallback& again = g_Runtime.callbackSets[static_cast<std::size_t>(set)].f[which];
    if (!again) again = std::move(f);
}

// Gives the tween a set on first use. A reused set is already empty, because ReleaseCallbacks
// cleared it.
CallbackSet& CallbacksOf(Header& h) {
    if (h.callbacks < 0) {
        if (!g_Runtime.freeCallbackSets.empty()) {
            h.callbacks = g_Runtime.freeCallbackSets.back();
            g_Runtime.freeCallbackSets.pop_back();
        } else {
            h.callbacks = static_cast<std::int32_t>(g_Runtime.callbackSets.size());
            g_Runtime.callbackSets.emplace_back();
            ReserveForSlots(g_Runtime.freeCallbackSets, g_Runtime.callbackSets.size());
        }
    }
    return g_Runtime.callbackSets[static_cast<std::size_t>(h.callbacks)];
}

// Goes pool by pool in slot order, not in the order the tweens were made. Slots are indexed afresh
// each step, but the Header& given to `f` can dangle once `f` makes a tween in a vector pool.
void ForEachLive(void (*f)(std::uint32_t id, Header& h)) {
    for (std::uint32_t i = 0; i < g_Runtime.floats.slots.size(); ++i)
        if (g_Runtime.floats.slots[i].h.flags & kAlive) f(MakeId(kFloatPool, i), g_Runtime.floats.slots[i].h);
    for (std::uint32_t i = 0; i < g_Runtime.transforms.slots.size(); ++i)
        if (g_Runtime.transforms.slots[i].h.flags & kAlive)
            f(MakeId(kTransformPool, i), g_Runtime.transforms.slots[i].h);
    for (std::uint32_t i = 0; i < g_Runtime.funcs.slots.size(); ++i)
        if (g_Runtime.funcs.slots[i].h.flags & kAlive) f(MakeId(kFuncPool, i), g_Runtime.funcs.slots[i].h);
    for (std::uint32_t i = 0; i < g_Runtime.sequences.slots.size(); ++i)
        if (g_Runtime.sequences.slots[i].h.flags & kAlive) f(MakeId(kSequencePool, i), g_Runtime.sequences.slots[i].h);
}

}  // namespace TweenDetail

using namespace TweenDetail;

// Tweens that Link turned away, such as sequence children, do not count; paused ones do.
bool Tweens::IsTweening(const void* target) { return target && g_Runtime.keys.Find(target) != nullptr; }

// A sequence and its live children are counted separately.
int Tweens::ActiveCount() { return g_Runtime.live; }

// ---- Handle operations -------------------------------------------------------------------------

bool Tweens::IsActive(std::uint32_t id, std::uint32_t generation) { return Find(id, generation) != nullptr; }

// Also true while the delay is still running, as only the tween's own pause flag is tested.
bool Tweens::IsPlaying(std::uint32_t id, std::uint32_t generation) {
    const Header* h = Find(id, generation);
    return h && !(h->flags & kPaused);
}

// The length of one loop, without delay or repeats.
float Tweens::Duration(std::uint32_t id, std::uint32_t generation) {
    const Header* h = Find(id, generation);
    return h ? h->duration : 0.0f;
}

void Tweens::SetDelay(std::uint32_t id, std::uint32_t generation, float seconds) {
    Header* h = Find(id, generation);
    // After the start `elapsed` no longer measures the delay, and a sequence child's stored length
    // already includes it.
    if (!h || (h->flags & (kStarted | kInSequence))) return;
    h->delay = seconds > 0.0f ? seconds : 0.0f;
}

void Tweens::SetEase(std::uint32_t id, std::uint32_t generation, Ease ease) {
    if (Header* h = Find(id, generation)) h->ease = ease;
}

void Tweens::SetLoops(std::uint32_t id, std::uint32_t generation, int loops, LoopType type) {
    Header* h = Find(id, generation);
    if (!h || (h->flags & kInSequence)) return;
    // -5 is stored as -1, 0 becomes 1, and 3 stays 3.
    h->loops = loops < 0 ? -1 : std::max(1, loops);
    h->loopType = type;
}

void Tweens::SetTarget(std::uint32_t id, std::uint32_t generation, const void* target) {
    Header* h = Find(id, generation);
    if (!h) return;
    // Unlink needs the old key, so it comes before the assignment. A null key leaves the tween in
    // no list.
    Unlink(*h);
    h->key = target;
    Link(id, *h);
}

void Tweens::SetCallback(std::uint32_t id, std::uint32_t generation, int which, TweenCallback f) {
    Header* h = Find(id, generation);
    if (!h || which < 0 || which > 2) return;
    // Clearing a callback on a tween without a set should not take one.
    if (!f && h->callbacks < 0) return;
    CallbacksOf(*h).f[which] = std::move(f);
}

void Tweens::SetPaused(std::uint32_t id, std::uint32_t generation, bool paused) {
    Header* h = Find(id, generation);
    if (!h) return;
    if (paused)
        h->flags |= kPaused;
    else
        h->flags &= ~kPaused;
}

}  // namespace Engine
