#include "engine/Tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "engine/Core/Debug.h"
#include "engine/Core/Object.h"
#include "engine/Core/Transform.h"

namespace Engine {

namespace {

// Float frame times of 1/75 s do not add up exactly; a tween whose time is within this much of
// its end counts as ended, so a 1 s tween takes exactly 75 frames (the coroutine waits agree).
constexpr float kSlack = 1e-5f;
constexpr int kPathSamples = 10;  // samples per curve segment for measuring its length
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Sequence placement codes (see Sequence.cpp).
constexpr float kAtEnd = -1.0f;
constexpr float kWithLast = -2.0f;

// Callback slots, in the order Tween.cpp numbers them.
constexpr int kOnStart = 0;
constexpr int kOnUpdate = 1;
constexpr int kOnComplete = 2;

// A tween id packs its pool into the top bits and its slot index below.
enum PoolKind : std::uint32_t { kFloatPool = 0, kTransformPool = 1, kFuncPool = 2, kSequencePool = 3 };
constexpr std::uint32_t kPoolShift = 29;
constexpr std::uint32_t kIndexMask = (1u << kPoolShift) - 1;
constexpr std::uint32_t MakeId(PoolKind pool, std::uint32_t index) {
    return (std::uint32_t(pool) << kPoolShift) | index;
}
constexpr std::uint32_t PoolOf(std::uint32_t id) { return id >> kPoolShift; }
constexpr std::uint32_t IndexOf(std::uint32_t id) { return id & kIndexMask; }

enum Flag : std::uint8_t {
    kAlive = 1,
    kStarted = 2,
    kPaused = 4,
    kInSequence = 8,    // driven by its sequence, not by the pool's pass
    kLinked = 16,       // in the list of its target key
    kKillPending = 32,  // taken out of its key list by a Kill(target) that is walking it
    kCompleted = 64,    // a sequence child that sits at its end (its OnComplete has fired)
};

// Timing and bookkeeping that every kind of tween shares.
struct Header {
    std::uint32_t generation = 1;  // bumped when the slot is freed; handles compare it
    std::uint8_t flags = 0;
    LoopType loopType = LoopType::Restart;
    std::uint8_t op = 0;  // what a transform or function tween animates
    Ease ease = Ease::OutQuad;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // before the start: delay waited so far; then time into the current loop
    std::int32_t loops = 1;
    std::int32_t completedLoops = 0;
    std::int32_t callbacks = -1;  // index of its callback set, -1 for none
    std::uint32_t ownerIndex = 0;
    std::uint32_t ownerGeneration = 0;  // 0: nothing to check for liveness
    const void* key = nullptr;
    std::uint32_t prevKey = kNone;
    std::uint32_t nextKey = kNone;
};

struct FloatSlot {
    Header h;
    float* value = nullptr;
    float from = 0.0f;
    float to = 0.0f;
};

enum class TransformOp : std::uint8_t { Move, MoveLocal, Rotate, RotateLocal, RotateAdd, Scale, Path, Jump };

struct VectorPair {
    Vector3 from, to;
};
struct TurnPair {
    Quaternion from, to;
};
struct AddedTurn {
    Vector3 axis;
    float angle;
    float applied;  // degrees turned so far
};
struct JumpArc {
    Vector3 from, to;
    float power;
};

struct TransformSlot {
    TransformSlot() : v{} {}

    Header h;
    Transform* transform = nullptr;
    std::int32_t extra = -1;  // moves: the one axis (-1: all); paths: path index; jumps: jump count
    union {
        VectorPair v;
        TurnPair q;
        AddedTurn add;
        JumpArc jump;
    };
};

// Points of a path (the start first) and the running length at every sample. Kept with their
// capacity when the slot is reused, so warm paths allocate nothing.
struct PathData {
    std::vector<Vector3> points;
    std::vector<float> lengths;
};

struct FuncSlot {
    Header h;  // op 0: float, 1: vector
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vector3()> getVector;
    std::function<void(const Vector3&)> setVector;
    Vector3 from, to;  // a float uses x
};

struct SequenceChild {
    std::uint32_t id;
    std::uint32_t generation;
    float start;
    float length;  // delay plus all loops
    float last;    // child time last applied; -1 before its start
};

struct TimelineCallback {
    float time;
    std::function<void()> callback;
};

struct SequenceSlot {
    Header h;
    std::vector<SequenceChild> children;
    std::vector<TimelineCallback> callbacks;  // sorted by time
    float lastPlaced = 0.0f;
    float previous = -1.0f;  // timeline time last applied; -1 before the loop's start
};

struct CallbackSet {
    std::function<void()> f[3];
};

struct ActiveEntry {
    std::uint32_t index;
    std::uint32_t generation;
};

// One kind's slots, free slots and the live ones in the order they were made (the pass order).
template <class Storage>
struct Pool {
    Storage slots;
    std::vector<std::uint32_t> free;
    std::vector<ActiveEntry> active;
};

// Target key -> the tweens with that key, an intrusive list threaded through their headers.
// Open addressing with linear probing and backward-shift erase, so it allocates only to grow.
class KeyTable {
public:
    struct Entry {
        const void* key = nullptr;
        std::uint32_t head = kNone;
        std::uint32_t tail = kNone;
    };

    Entry* Find(const void* key) {
        if (m_Entries.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & m_Mask) {
            if (m_Entries[i].key == key) return &m_Entries[i];
            if (!m_Entries[i].key) return nullptr;
        }
    }

    // `key` must not be present.
    Entry& Insert(const void* key) {
        if ((m_Count + 1) * 2 > m_Entries.size()) Grow();
        std::size_t i = Home(key);
        while (m_Entries[i].key) i = (i + 1) & m_Mask;
        m_Entries[i] = Entry{key, kNone, kNone};
        ++m_Count;
        return m_Entries[i];
    }

    void Erase(Entry* e) {
        std::size_t i = static_cast<std::size_t>(e - m_Entries.data());
        for (std::size_t j = (i + 1) & m_Mask; m_Entries[j].key; j = (j + 1) & m_Mask) {
            const std::size_t k = Home(m_Entries[j].key);
            // Entry j may move back to the hole at i only if its home is not in (i, j].
            const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (stays) continue;
            m_Entries[i] = m_Entries[j];
            i = j;
        }
        m_Entries[i] = Entry{};
        --m_Count;
    }

    void Clear() {
        std::fill(m_Entries.begin(), m_Entries.end(), Entry{});
        m_Count = 0;
    }

private:
    std::size_t Home(const void* key) const {
        const auto p = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((static_cast<std::uint64_t>(p >> 3) * 0x9E3779B97F4A7C15ull) >> 32) & m_Mask;
    }

    void Grow() {
        std::vector<Entry> old = std::move(m_Entries);
        m_Entries.assign(old.empty() ? 64 : old.size() * 2, Entry{});
        m_Mask = m_Entries.size() - 1;
        m_Count = 0;
        for (const Entry& e : old)
            if (e.key) {
                std::size_t i = Home(e.key);
                while (m_Entries[i].key) i = (i + 1) & m_Mask;
                m_Entries[i] = e;
                ++m_Count;
            }
    }

    std::vector<Entry> m_Entries;
    std::size_t m_Mask = 0;
    std::size_t m_Count = 0;
};

// Everything the tween system owns. Function-bearing slots live in deques so that a callback
// running from a slot stays put while it makes new tweens.
struct Runtime {
    Pool<std::vector<FloatSlot>> floats;
    Pool<std::vector<TransformSlot>> transforms;
    Pool<std::deque<FuncSlot>> funcs;
    Pool<std::deque<SequenceSlot>> sequences;
    std::vector<PathData> paths;
    std::vector<std::int32_t> freePaths;
    std::deque<CallbackSet> callbackSets;
    std::vector<std::int32_t> freeCallbackSets;
    KeyTable keys;
    // Dead slots are freed only when no pass or kill is running, so nothing that a running
    // callback or walk still reads goes away under it.
    std::vector<std::uint32_t> pending;
    int busy = 0;
    int live = 0;
};

Runtime s_Runtime;

Header& HeaderOf(std::uint32_t id) {
    const std::uint32_t i = IndexOf(id);
    switch (PoolOf(id)) {
        case kFloatPool:
            return s_Runtime.floats.slots[i].h;
        case kTransformPool:
            return s_Runtime.transforms.slots[i].h;
        case kFuncPool:
            return s_Runtime.funcs.slots[i].h;
        default:
            return s_Runtime.sequences.slots[i].h;
    }
}

// The header of a live tween, or nullptr for a stale or empty handle.
Header* Find(std::uint32_t id, std::uint32_t generation) {
    const std::uint32_t i = IndexOf(id);
    std::size_t size = 0;
    switch (PoolOf(id)) {
        case kFloatPool:
            size = s_Runtime.floats.slots.size();
            break;
        case kTransformPool:
            size = s_Runtime.transforms.slots.size();
            break;
        case kFuncPool:
            size = s_Runtime.funcs.slots.size();
            break;
        case kSequencePool:
            size = s_Runtime.sequences.slots.size();
            break;
        default:
            return nullptr;
    }
    if (i >= size) return nullptr;
    Header& h = HeaderOf(id);
    return (h.generation == generation && (h.flags & kAlive)) ? &h : nullptr;
}

bool TargetAlive(const Header& h) { return h.ownerGeneration == 0 || Object::IsAlive(h.ownerIndex, h.ownerGeneration); }

void Link(std::uint32_t id, Header& h) {
    if (!h.key || !(h.flags & kAlive) || (h.flags & (kInSequence | kKillPending | kLinked))) return;
    KeyTable::Entry* e = s_Runtime.keys.Find(h.key);
    h.nextKey = kNone;
    if (!e) {
        KeyTable::Entry& n = s_Runtime.keys.Insert(h.key);
        n.head = n.tail = id;
        h.prevKey = kNone;
    } else {
        HeaderOf(e->tail).nextKey = id;
        h.prevKey = e->tail;
        e->tail = id;
    }
    h.flags |= kLinked;
}

void Unlink(Header& h) {
    if (!(h.flags & kLinked)) return;
    KeyTable::Entry* e = s_Runtime.keys.Find(h.key);
    if (h.prevKey != kNone)
        HeaderOf(h.prevKey).nextKey = h.nextKey;
    else
        e->head = h.nextKey;
    if (h.nextKey != kNone)
        HeaderOf(h.nextKey).prevKey = h.prevKey;
    else
        e->tail = h.prevKey;
    if (e->head == kNone) s_Runtime.keys.Erase(e);
    h.prevKey = h.nextKey = kNone;
    h.flags &= ~kLinked;
}

void Flush();

// Ends a tween without firing anything; its slot is freed at the next flush point.
void MarkDead(std::uint32_t id, Header& h) {
    if (!(h.flags & kAlive)) return;
    Unlink(h);
    h.flags &= ~kAlive;
    --s_Runtime.live;
    s_Runtime.pending.push_back(id);
    if (PoolOf(id) == kSequencePool) {
        SequenceSlot& s = s_Runtime.sequences.slots[IndexOf(id)];
        for (const SequenceChild& c : s.children)
            if (Header* ch = Find(c.id, c.generation)) MarkDead(c.id, *ch);
    }
}

void ReleaseCallbacks(std::int32_t set) {
    if (set < 0) return;
    for (auto& f : s_Runtime.callbackSets[static_cast<std::size_t>(set)].f) f = nullptr;
    s_Runtime.freeCallbackSets.push_back(set);
}

void BumpGeneration(Header& h) {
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
            FloatSlot& s = s_Runtime.floats.slots[i];
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            s.value = nullptr;
            BumpGeneration(s.h);
            s_Runtime.floats.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        case kTransformPool: {
            TransformSlot& s = s_Runtime.transforms.slots[i];
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            if (static_cast<TransformOp>(s.h.op) == TransformOp::Path && s.extra >= 0)
                s_Runtime.freePaths.push_back(s.extra);
            s.extra = -1;
            s.transform = nullptr;
            BumpGeneration(s.h);
            s_Runtime.transforms.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        case kFuncPool: {
            FuncSlot& s = s_Runtime.funcs.slots[i];  // deque: stays put
            s.getFloat = nullptr;
            s.setFloat = nullptr;
            s.getVector = nullptr;
            s.setVector = nullptr;
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            BumpGeneration(s.h);
            s_Runtime.funcs.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
        default: {
            SequenceSlot& s = s_Runtime.sequences.slots[i];
            s.callbacks.clear();
            s.children.clear();
            const std::int32_t cb = s.h.callbacks;
            s.h.callbacks = -1;
            BumpGeneration(s.h);
            s_Runtime.sequences.free.push_back(i);
            ReleaseCallbacks(cb);
            break;
        }
    }
}

void Flush() {
    if (s_Runtime.busy > 0) return;
    ++s_Runtime.busy;
    while (!s_Runtime.pending.empty()) {
        const std::uint32_t id = s_Runtime.pending.back();
        s_Runtime.pending.pop_back();
        Release(id);
    }
    --s_Runtime.busy;
}

// Holds off frees while user code may run.
struct BusyScope {
    BusyScope() { ++s_Runtime.busy; }
    ~BusyScope() {
        if (--s_Runtime.busy == 0) Flush();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Fires one callback of a set. The function is moved out while it runs, so it may replace itself
// (or make tweens) safely; it is put back unless it was replaced.
void Fire(std::int32_t set, int which) {
    if (set < 0) return;
    std::function<void()>& slot = s_Runtime.callbackSets[static_cast<std::size_t>(set)].f[which];
    if (!slot) return;
    std::function<void()> f = std::move(slot);
    slot = nullptr;
    f();
    std::function<void()>& again = s_Runtime.callbackSets[static_cast<std::size_t>(set)].f[which];
    if (!again) again = std::move(f);
}

CallbackSet& CallbacksOf(Header& h) {
    if (h.callbacks < 0) {
        if (!s_Runtime.freeCallbackSets.empty()) {
            h.callbacks = s_Runtime.freeCallbackSets.back();
            s_Runtime.freeCallbackSets.pop_back();
        } else {
            h.callbacks = static_cast<std::int32_t>(s_Runtime.callbackSets.size());
            s_Runtime.callbackSets.emplace_back();
        }
    }
    return s_Runtime.callbackSets[static_cast<std::size_t>(h.callbacks)];
}

template <class P>
std::uint32_t Allocate(P& pool) {
    std::uint32_t index;
    if (!pool.free.empty()) {
        index = pool.free.back();
        pool.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(pool.slots.size());
        pool.slots.emplace_back();
    }
    Header& h = pool.slots[index].h;
    const std::uint32_t generation = h.generation;
    h = Header{};
    h.generation = generation;
    h.flags = kAlive;
    pool.active.push_back({index, generation});
    ++s_Runtime.live;
    return index;
}

// Eased progress of a loop at `loopTime`, for a tween with a duration; the ease clamps to [0, 1]
// and answers the ends exactly.
float Progress(const Header& h, float loopTime, bool backwards) {
    const float p = loopTime / h.duration;
    return EaseEvaluate(h.ease, backwards ? 1.0f - p : p);
}

float LerpF(float a, float b, float e) { return e == 1.0f ? b : a + (b - a) * e; }
Vector3 LerpV(const Vector3& a, const Vector3& b, float e) { return e == 1.0f ? b : a + (b - a) * e; }

// ---- Paths -------------------------------------------------------------------------------------

// Uniform Catmull-Rom through p[seg] and p[seg + 1]; the ends are extended by mirroring.
Vector3 CatmullRom(const std::vector<Vector3>& p, std::size_t seg, float u) {
    const std::size_t n = p.size();
    const Vector3& p1 = p[seg];
    const Vector3& p2 = p[seg + 1];
    const Vector3 p0 = seg > 0 ? p[seg - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = seg + 2 < n ? p[seg + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

void BuildPath(PathData& d, const Vector3& start) {
    std::vector<Vector3>& pts = d.points;
    pts[0] = start;
    std::size_t w = 1;
    for (std::size_t r = 1; r < pts.size(); ++r)
        if ((pts[r] - pts[w - 1]).sqrMagnitude() > 1e-10f) pts[w++] = pts[r];
    pts.resize(w);
    const std::size_t segments = w - 1;
    d.lengths.resize(segments * kPathSamples + 1);
    d.lengths[0] = 0.0f;
    Vector3 prev = pts[0];
    std::size_t g = 1;
    for (std::size_t seg = 0; seg < segments; ++seg)
        for (int j = 1; j <= kPathSamples; ++j, ++g) {
            const Vector3 p = j == kPathSamples ? pts[seg + 1] : CatmullRom(pts, seg, float(j) / kPathSamples);
            d.lengths[g] = d.lengths[g - 1] + (p - prev).magnitude();
            prev = p;
        }
}

// The point at fraction `e` of the path's length.
Vector3 PathPoint(const PathData& d, float e) {
    const std::vector<Vector3>& pts = d.points;
    if (pts.size() < 2 || e <= 0.0f) return pts[0];
    if (e >= 1.0f) return pts.back();
    const float dist = e * d.lengths.back();
    const auto it = std::upper_bound(d.lengths.begin(), d.lengths.end(), dist);
    std::size_t g = static_cast<std::size_t>(it - d.lengths.begin());
    g = g == 0 ? 0 : std::min(g - 1, d.lengths.size() - 2);
    const float l0 = d.lengths[g], l1 = d.lengths[g + 1];
    const float frac = l1 > l0 ? (dist - l0) / (l1 - l0) : 0.0f;
    return CatmullRom(pts, g / kPathSamples, (float(g % kPathSamples) + frac) / kPathSamples);
}

// ---- Kinds -------------------------------------------------------------------------------------
// Each kind reads its start value (Start) and writes its value at eased progress e (Apply).
// kMayCallUser says whether those two can run game code (which may kill or make tweens).

struct FloatKind {
    static constexpr PoolKind kPool = kFloatPool;
    static constexpr bool kMayCallUser = false;
    static auto& Slots() { return s_Runtime.floats; }
    static Header& H(std::uint32_t i) { return s_Runtime.floats.slots[i].h; }
    static void Start(std::uint32_t i) {
        FloatSlot& s = s_Runtime.floats.slots[i];
        s.from = *s.value;
    }
    static void Apply(std::uint32_t i, float e, bool) { ApplySlot(s_Runtime.floats.slots[i], e); }
    static void ApplySlot(FloatSlot& s, float e) { *s.value = LerpF(s.from, s.to, e); }
};

struct TransformKind {
    static constexpr PoolKind kPool = kTransformPool;
    static constexpr bool kMayCallUser = false;
    static auto& Slots() { return s_Runtime.transforms; }
    static Header& H(std::uint32_t i) { return s_Runtime.transforms.slots[i].h; }

    static void Start(std::uint32_t i) {
        TransformSlot& s = s_Runtime.transforms.slots[i];
        Transform& t = *s.transform;
        switch (static_cast<TransformOp>(s.h.op)) {
            case TransformOp::Move:
                s.v.from = t.position();
                break;
            case TransformOp::MoveLocal:
                s.v.from = t.localPosition();
                break;
            case TransformOp::Rotate:
            case TransformOp::RotateLocal: {
                s.q.from = static_cast<TransformOp>(s.h.op) == TransformOp::Rotate ? t.rotation() : t.localRotation();
                break;
            }
            case TransformOp::RotateAdd:
                s.add.applied = 0.0f;
                break;
            case TransformOp::Scale:
                s.v.from = t.localScale();
                break;
            case TransformOp::Path:
                BuildPath(s_Runtime.paths[static_cast<std::size_t>(s.extra)], t.position());
                break;
            case TransformOp::Jump:
                s.jump.from = t.position();
                break;
        }
    }

    static void Apply(std::uint32_t i, float e, bool) { ApplySlot(s_Runtime.transforms.slots[i], e); }
    static void ApplySlot(TransformSlot& s, float e) {
        Transform& t = *s.transform;
        switch (static_cast<TransformOp>(s.h.op)) {
            case TransformOp::Move:
                if (s.extra < 0) {
                    t.SetPosition(LerpV(s.v.from, s.v.to, e));
                } else {
                    Vector3 p = t.position();
                    p[s.extra] = LerpF(s.v.from[s.extra], s.v.to[s.extra], e);
                    t.SetPosition(p);
                }
                break;
            case TransformOp::MoveLocal:
                if (s.extra < 0) {
                    t.SetLocalPosition(LerpV(s.v.from, s.v.to, e));
                } else {
                    Vector3 p = t.localPosition();
                    p[s.extra] = LerpF(s.v.from[s.extra], s.v.to[s.extra], e);
                    t.SetLocalPosition(p);
                }
                break;
            case TransformOp::Rotate:
            case TransformOp::RotateLocal: {
                const Quaternion r =
                    e == 1.0f ? s.q.to : (e == 0.0f ? s.q.from : Quaternion::SlerpUnclamped(s.q.from, s.q.to, e));
                if (static_cast<TransformOp>(s.h.op) == TransformOp::Rotate)
                    t.SetRotation(r);
                else
                    t.SetLocalRotation(r);
                break;
            }
            case TransformOp::RotateAdd: {
                const float angle = e == 1.0f ? s.add.angle : s.add.angle * e;
                const float delta = angle - s.add.applied;
                if (delta != 0.0f)
                    t.SetRotation((Quaternion::AngleAxis(delta, s.add.axis) * t.rotation()).normalized());
                s.add.applied = angle;
                break;
            }
            case TransformOp::Scale:
                t.SetLocalScale(LerpV(s.v.from, s.v.to, e));
                break;
            case TransformOp::Path:
                t.SetPosition(PathPoint(s_Runtime.paths[static_cast<std::size_t>(s.extra)], e));
                break;
            case TransformOp::Jump: {
                Vector3 p = LerpV(s.jump.from, s.jump.to, e);
                if (e != 1.0f) {
                    // Each jump is a parabola over its share of the progress, peaking at `power`.
                    float phase = e * static_cast<float>(s.extra);
                    phase -= std::floor(phase);
                    p.y += s.jump.power * 4.0f * phase * (1.0f - phase);
                }
                t.SetPosition(p);
                break;
            }
        }
    }
};

struct FuncKind {
    static constexpr PoolKind kPool = kFuncPool;
    static constexpr bool kMayCallUser = true;
    static auto& Slots() { return s_Runtime.funcs; }
    static Header& H(std::uint32_t i) { return s_Runtime.funcs.slots[i].h; }
    static void Start(std::uint32_t i) {
        FuncSlot& s = s_Runtime.funcs.slots[i];
        if (s.h.op == 0)
            s.from.x = s.getFloat ? s.getFloat() : 0.0f;
        else
            s.from = s.getVector ? s.getVector() : Vector3::zero();
    }
    static void Apply(std::uint32_t i, float e, bool) {
        FuncSlot& s = s_Runtime.funcs.slots[i];
        if (s.h.op == 0) {
            if (s.setFloat) s.setFloat(LerpF(s.from.x, s.to.x, e));
        } else if (s.setVector) {
            s.setVector(LerpV(s.from, s.to, e));
        }
    }
};

void GotoChild(std::uint32_t id, std::uint32_t generation, float t, bool backwards);

struct SequenceKind {
    static constexpr PoolKind kPool = kSequencePool;
    static constexpr bool kMayCallUser = true;
    static auto& Slots() { return s_Runtime.sequences; }
    static Header& H(std::uint32_t i) { return s_Runtime.sequences.slots[i].h; }
    static void Start(std::uint32_t i) { s_Runtime.sequences.slots[i].previous = -1.0f; }

    // Brings every child to the timeline time of progress e, then fires the callbacks passed.
    static void Apply(std::uint32_t i, float e, bool backwards) {
        SequenceSlot* s = &s_Runtime.sequences.slots[i];  // deque: stays put
        const std::uint32_t generation = s->h.generation;
        const float time = e == 1.0f ? s->h.duration : e * s->h.duration;
        const std::size_t n = s->children.size();
        for (std::size_t k = 0; k < n; ++k) {
            // Going backwards the earlier children are applied last, so they win where they overlap.
            SequenceChild& c = s->children[backwards ? n - 1 - k : k];
            float ct = time - c.start;
            ct = ct > c.length ? c.length : (ct < -1.0f ? -1.0f : ct);
            if (ct == c.last) continue;
            c.last = ct;
            GotoChild(c.id, c.generation, ct, backwards);
            if (s->h.generation != generation || !(s->h.flags & kAlive)) return;
        }
        if (backwards) {
            s->previous = time <= 0.0f ? -1.0f : time;
            return;
        }
        // Time that went back while playing forwards is a restarted loop.
        const float previous = time < s->previous ? -1.0f : s->previous;
        s->previous = time;
        for (std::size_t k = 0; k < s->callbacks.size(); ++k) {
            const TimelineCallback& cb = s->callbacks[k];
            if (cb.time <= previous || cb.time > time) continue;
            cb.callback();
            if (s->h.generation != generation || !(s->h.flags & kAlive)) return;
        }
    }
};

void StartAny(std::uint32_t id) {
    const std::uint32_t i = IndexOf(id);
    switch (PoolOf(id)) {
        case kFloatPool:
            FloatKind::Start(i);
            break;
        case kTransformPool:
            TransformKind::Start(i);
            break;
        case kFuncPool:
            FuncKind::Start(i);
            break;
        default:
            SequenceKind::Start(i);
            break;
    }
}

void ApplyAny(std::uint32_t id, float e, bool backwards) {
    const std::uint32_t i = IndexOf(id);
    switch (PoolOf(id)) {
        case kFloatPool:
            FloatKind::Apply(i, e, backwards);
            break;
        case kTransformPool:
            TransformKind::Apply(i, e, backwards);
            break;
        case kFuncPool:
            FuncKind::Apply(i, e, backwards);
            break;
        default:
            SequenceKind::Apply(i, e, backwards);
            break;
    }
}

// Starts a tween that has not started (reads its start value, fires OnStart). False if that
// killed it.
bool EnsureStarted(std::uint32_t id, std::uint32_t generation) {
    Header* h = Find(id, generation);
    if (!h) return false;
    if (h->flags & kStarted) return true;
    h->flags |= kStarted;
    StartAny(id);
    h = Find(id, generation);
    if (!h) return false;
    Fire(h->callbacks, kOnStart);
    return Find(id, generation) != nullptr;
}

// Puts a sequence child at `t` seconds from its place on the timeline (delay included).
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
        loopBackwards = h->loopType == LoopType::Yoyo && ((loops - 1) & 1);
        e = loopBackwards ? 0.0f : 1.0f;
    } else {
        const std::int32_t loop = std::min(static_cast<std::int32_t>(lt / h->duration), loops - 1);
        loopBackwards = h->loopType == LoopType::Yoyo && (loop & 1);
        e = Progress(*h, lt - static_cast<float>(loop) * h->duration, loopBackwards);
    }
    ApplyAny(id, e, backwards != loopBackwards);
    if (!(h = Find(id, generation))) return;
    Fire(h->callbacks, kOnUpdate);
    if (!(h = Find(id, generation))) return;
    if (!done) {
        h->flags &= ~kCompleted;
    } else if (!(h->flags & kCompleted)) {
        h->flags |= kCompleted;
        Fire(h->callbacks, kOnComplete);
    }
}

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

struct Made {
    std::uint32_t id;
    std::uint32_t generation;
};

Made NewTransform(Transform& t, TransformOp op, float duration, std::int32_t extra) {
    const std::uint32_t index = Allocate(s_Runtime.transforms);
    TransformSlot& s = s_Runtime.transforms.slots[index];
    s.h.op = static_cast<std::uint8_t>(op);
    s.h.duration = std::max(0.0f, duration);
    s.h.ownerIndex = t.slotIndex();
    s.h.ownerGeneration = t.slotGeneration();
    s.h.key = &t;
    s.transform = &t;
    s.extra = extra;
    s.v = VectorPair{};
    const std::uint32_t id = MakeId(kTransformPool, index);
    Link(id, s.h);
    return {id, s.h.generation};
}

Made NewMove(Transform& t, bool local, const Vector3& to, int axis, float duration) {
    const Made m = NewTransform(t, local ? TransformOp::MoveLocal : TransformOp::Move, duration, axis);
    s_Runtime.transforms.slots[IndexOf(m.id)].v.to = to;
    return m;
}

Made NewAxisMove(Transform& t, bool local, int axis, float to, float duration) {
    Vector3 v;
    v[axis] = to;
    return NewMove(t, local, v, axis, duration);
}

Made NewRotate(Transform& t, bool local, const Quaternion& to, float duration) {
    const Made m = NewTransform(t, local ? TransformOp::RotateLocal : TransformOp::Rotate, duration, -1);
    TransformSlot& s = s_Runtime.transforms.slots[IndexOf(m.id)];
    // A unit target is kept as given, so the tween lands on exactly the rotation it was asked for.
    const float norm = to.x * to.x + to.y * to.y + to.z * to.z + to.w * to.w;
    s.q = TurnPair{Quaternion::identity(), std::fabs(norm - 1.0f) > 1e-5f ? to.normalized() : to};
    return m;
}

Made NewFunc(const Object* owner, std::uint8_t op, float duration) {
    const std::uint32_t index = Allocate(s_Runtime.funcs);
    FuncSlot& s = s_Runtime.funcs.slots[index];
    s.h.op = op;
    s.h.duration = std::max(0.0f, duration);
    if (owner) {
        s.h.ownerIndex = owner->slotIndex();
        s.h.ownerGeneration = owner->slotGeneration();
    }
    s.h.key = owner;
    const std::uint32_t id = MakeId(kFuncPool, index);
    Link(id, s.h);
    return {id, s.h.generation};
}

void ForEachLive(void (*f)(std::uint32_t id, Header& h)) {
    for (std::uint32_t i = 0; i < s_Runtime.floats.slots.size(); ++i)
        if (s_Runtime.floats.slots[i].h.flags & kAlive) f(MakeId(kFloatPool, i), s_Runtime.floats.slots[i].h);
    for (std::uint32_t i = 0; i < s_Runtime.transforms.slots.size(); ++i)
        if (s_Runtime.transforms.slots[i].h.flags & kAlive)
            f(MakeId(kTransformPool, i), s_Runtime.transforms.slots[i].h);
    for (std::uint32_t i = 0; i < s_Runtime.funcs.slots.size(); ++i)
        if (s_Runtime.funcs.slots[i].h.flags & kAlive) f(MakeId(kFuncPool, i), s_Runtime.funcs.slots[i].h);
    for (std::uint32_t i = 0; i < s_Runtime.sequences.slots.size(); ++i)
        if (s_Runtime.sequences.slots[i].h.flags & kAlive) f(MakeId(kSequencePool, i), s_Runtime.sequences.slots[i].h);
}

}  // namespace

// ---- Factories ---------------------------------------------------------------------------------

Tween Tweens::Move(Transform& target, const Vector3& to, float duration) {
    const Made m = NewMove(target, false, to, -1, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveX(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, false, 0, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveY(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, false, 1, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveZ(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, false, 2, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveLocal(Transform& target, const Vector3& to, float duration) {
    const Made m = NewMove(target, true, to, -1, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveLocalX(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, true, 0, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveLocalY(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, true, 1, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::MoveLocalZ(Transform& target, float to, float duration) {
    const Made m = NewAxisMove(target, true, 2, to, duration);
    return Tween(m.id, m.generation);
}

Tween Tweens::Rotate(Transform& target, const Quaternion& to, float duration) {
    const Made m = NewRotate(target, false, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::RotateLocal(Transform& target, const Quaternion& to, float duration) {
    const Made m = NewRotate(target, true, to, duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::RotateEuler(Transform& target, const Vector3& eulerDeg, float duration) {
    const Made m = NewRotate(target, false, Quaternion::Euler(eulerDeg), duration);
    return Tween(m.id, m.generation);
}
Tween Tweens::RotateLocalEuler(Transform& target, const Vector3& eulerDeg, float duration) {
    const Made m = NewRotate(target, true, Quaternion::Euler(eulerDeg), duration);
    return Tween(m.id, m.generation);
}

Tween Tweens::RotateAdd(Transform& target, const Vector3& worldAxis, float angleDeg, float duration) {
    const Made m = NewTransform(target, TransformOp::RotateAdd, duration, -1);
    TransformSlot& s = s_Runtime.transforms.slots[IndexOf(m.id)];
    const Vector3 axis = worldAxis.normalized();
    s.add = AddedTurn{axis.sqrMagnitude() > 0.0f ? axis : Vector3::up(), angleDeg, 0.0f};
    return Tween(m.id, m.generation);
}

Tween Tweens::Scale(Transform& target, const Vector3& to, float duration) {
    const Made m = NewTransform(target, TransformOp::Scale, duration, -1);
    s_Runtime.transforms.slots[IndexOf(m.id)].v.to = to;
    return Tween(m.id, m.generation);
}
Tween Tweens::Scale(Transform& target, float uniform, float duration) {
    return Scale(target, Vector3{uniform, uniform, uniform}, duration);
}

Tween Tweens::Float(float* value, float to, float duration, const Object* owner) {
    if (!value) {
        Debug::LogError("Tweens::Float: no float to animate");
        return {};
    }
    const std::uint32_t index = Allocate(s_Runtime.floats);
    FloatSlot& s = s_Runtime.floats.slots[index];
    s.h.duration = std::max(0.0f, duration);
    if (owner) {
        s.h.ownerIndex = owner->slotIndex();
        s.h.ownerGeneration = owner->slotGeneration();
        s.h.key = owner;
    } else {
        s.h.key = value;
    }
    s.value = value;
    s.to = to;
    const std::uint32_t id = MakeId(kFloatPool, index);
    Link(id, s.h);
    return Tween(id, s.h.generation);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                 const Object* owner) {
    if (!getter || !setter) {
        Debug::LogError("Tweens::To: a getter and a setter are both needed");
        return {};
    }
    const Made m = NewFunc(owner, 0, duration);
    FuncSlot& s = s_Runtime.funcs.slots[IndexOf(m.id)];
    s.getFloat = std::move(getter);
    s.setFloat = std::move(setter);
    s.to = Vector3{to, 0.0f, 0.0f};
    return Tween(m.id, m.generation);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& to,
                 float duration, const Object* owner) {
    if (!getter || !setter) {
        Debug::LogError("Tweens::To: a getter and a setter are both needed");
        return {};
    }
    const Made m = NewFunc(owner, 1, duration);
    FuncSlot& s = s_Runtime.funcs.slots[IndexOf(m.id)];
    s.getVector = std::move(getter);
    s.setVector = std::move(setter);
    s.to = to;
    return Tween(m.id, m.generation);
}

Tween Tweens::Path(Transform& target, std::span<const Vector3> points, float duration) {
    std::int32_t path;
    if (!s_Runtime.freePaths.empty()) {
        path = s_Runtime.freePaths.back();
        s_Runtime.freePaths.pop_back();
    } else {
        path = static_cast<std::int32_t>(s_Runtime.paths.size());
        s_Runtime.paths.emplace_back();
    }
    // Slot 0 is the start, filled in when the tween starts.
    std::vector<Vector3>& pts = s_Runtime.paths[static_cast<std::size_t>(path)].points;
    pts.resize(points.size() + 1);
    std::copy(points.begin(), points.end(), pts.begin() + 1);
    const Made m = NewTransform(target, TransformOp::Path, duration, path);
    return Tween(m.id, m.generation);
}

Tween Tweens::Path(Transform& target, std::initializer_list<Vector3> points, float duration) {
    return Path(target, std::span<const Vector3>(points.begin(), points.size()), duration);
}

Tween Tweens::Jump(Transform& target, const Vector3& end, float power, int numJumps, float duration) {
    const Made m = NewTransform(target, TransformOp::Jump, duration, std::max(1, numJumps));
    TransformSlot& s = s_Runtime.transforms.slots[IndexOf(m.id)];
    s.jump = JumpArc{Vector3::zero(), end, power};
    return Tween(m.id, m.generation);
}

// ---- The pass and global operations ------------------------------------------------------------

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
    if (s_Runtime.busy > 0) return;  // called from a callback: the pass in progress frees them
    s_Runtime.floats.active.clear();
    s_Runtime.transforms.active.clear();
    s_Runtime.funcs.active.clear();
    s_Runtime.sequences.active.clear();
    s_Runtime.keys.Clear();
}

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    KeyTable::Entry* e = s_Runtime.keys.Find(target);
    if (!e) return 0;
    const std::uint32_t head = e->head;
    s_Runtime.keys.Erase(e);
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

bool Tweens::IsTweening(const void* target) { return target && s_Runtime.keys.Find(target) != nullptr; }

int Tweens::ActiveCount() { return s_Runtime.live; }

// ---- Handle operations -------------------------------------------------------------------------

bool Tweens::IsActive(std::uint32_t id, std::uint32_t generation) { return Find(id, generation) != nullptr; }

bool Tweens::IsPlaying(std::uint32_t id, std::uint32_t generation) {
    const Header* h = Find(id, generation);
    return h && !(h->flags & kPaused);
}

float Tweens::Duration(std::uint32_t id, std::uint32_t generation) {
    const Header* h = Find(id, generation);
    return h ? h->duration : 0.0f;
}

void Tweens::SetDelay(std::uint32_t id, std::uint32_t generation, float seconds) {
    Header* h = Find(id, generation);
    if (!h || (h->flags & (kStarted | kInSequence))) return;
    h->delay = seconds > 0.0f ? seconds : 0.0f;
}

void Tweens::SetEase(std::uint32_t id, std::uint32_t generation, Ease ease) {
    if (Header* h = Find(id, generation)) h->ease = ease;
}

void Tweens::SetLoops(std::uint32_t id, std::uint32_t generation, int loops, LoopType type) {
    Header* h = Find(id, generation);
    if (!h || (h->flags & kInSequence)) return;
    h->loops = loops < 0 ? -1 : std::max(1, loops);
    h->loopType = type;
}

void Tweens::SetTarget(std::uint32_t id, std::uint32_t generation, const void* target) {
    Header* h = Find(id, generation);
    if (!h) return;
    Unlink(*h);
    h->key = target;
    Link(id, *h);
}

void Tweens::SetCallback(std::uint32_t id, std::uint32_t generation, int which, std::function<void()> f) {
    Header* h = Find(id, generation);
    if (!h || which < 0 || which > 2) return;
    if (!f && h->callbacks < 0) return;
    CallbacksOf(*h).f[which] = std::move(f);
}

void Tweens::Kill(std::uint32_t id, std::uint32_t generation, bool complete) {
    const Header* h = Find(id, generation);
    if (!h || (h->flags & kInSequence)) return;
    BusyScope busy;
    KillOne(id, generation, complete);
}

void Tweens::SetPaused(std::uint32_t id, std::uint32_t generation, bool paused) {
    Header* h = Find(id, generation);
    if (!h) return;
    if (paused)
        h->flags |= kPaused;
    else
        h->flags &= ~kPaused;
}

// ---- Sequences ---------------------------------------------------------------------------------

Sequence Tweens::NewSequence() {
    const std::uint32_t index = Allocate(s_Runtime.sequences);
    SequenceSlot& s = s_Runtime.sequences.slots[index];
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
    return &s_Runtime.sequences.slots[IndexOf(id)];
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
    ch->flags |= kInSequence;
    if (ch->loops < 0) ch->loops = 1;
    const float length = ch->delay + ch->duration * static_cast<float>(ch->loops);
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

void Tweens::SequenceCallback(const Sequence& seq, float time, std::function<void()> f) {
    SequenceSlot* s = Buildable(seq.m_Id, seq.m_Generation);
    if (!s || !f) return;
    const float at = time == kAtEnd ? s->h.duration : time;
    s->lastPlaced = at;
    s->h.duration = std::max(s->h.duration, at);
    const auto it = std::upper_bound(s->callbacks.begin(), s->callbacks.end(), at,
                                     [](float t, const TimelineCallback& c) { return t < c.time; });
    s->callbacks.insert(it, TimelineCallback{at, std::move(f)});
}

}  // namespace Engine
