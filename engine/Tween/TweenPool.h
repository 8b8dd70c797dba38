// The tween system's pools, slots and bookkeeping, shared by the files of engine/Tween and by
// nothing else: the game sees only Tweens, Tween and Sequence.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"

namespace Engine {

class Transform;

namespace TweenDetail {

// Float frame times of 1/75 s do not add up exactly; a tween whose time is within this much of
// its end counts as ended, so a 1 s tween takes exactly 75 frames (the coroutine waits agree).
constexpr float kSlack = 1e-5f;
constexpr int kPathSamples = 10;      // samples per curve segment for measuring its length
constexpr std::size_t kPathRoom = 8;  // points a path slot has room for from the start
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
    InlineFunction<float()> getFloat;
    InlineFunction<void(float)> setFloat;
    InlineFunction<Vector3()> getVector;
    InlineFunction<void(const Vector3&)> setVector;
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
    TweenCallback callback;
};

struct SequenceSlot {
    Header h;
    std::vector<SequenceChild> children;
    std::vector<TimelineCallback> callbacks;  // sorted by time
    float lastPlaced = 0.0f;
    float previous = -1.0f;  // timeline time last applied; -1 before the loop's start
};

struct CallbackSet {
    TweenCallback f[3];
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

extern Runtime g_Runtime;

inline Header& HeaderOf(std::uint32_t id) {
    const std::uint32_t i = IndexOf(id);
    switch (PoolOf(id)) {
        case kFloatPool:
            return g_Runtime.floats.slots[i].h;
        case kTransformPool:
            return g_Runtime.transforms.slots[i].h;
        case kFuncPool:
            return g_Runtime.funcs.slots[i].h;
        default:
            return g_Runtime.sequences.slots[i].h;
    }
}

// The header of a live tween, or nullptr for a stale or empty handle.
inline Header* Find(std::uint32_t id, std::uint32_t generation) {
    const std::uint32_t i = IndexOf(id);
    std::size_t size = 0;
    switch (PoolOf(id)) {
        case kFloatPool:
            size = g_Runtime.floats.slots.size();
            break;
        case kTransformPool:
            size = g_Runtime.transforms.slots.size();
            break;
        case kFuncPool:
            size = g_Runtime.funcs.slots.size();
            break;
        case kSequencePool:
            size = g_Runtime.sequences.slots.size();
            break;
        default:
            return nullptr;
    }
    if (i >= size) return nullptr;
    Header& h = HeaderOf(id);
    return (h.generation == generation && (h.flags & kAlive)) ? &h : nullptr;
}

inline bool TargetAlive(const Header& h) {
    return h.ownerGeneration == 0 || Object::IsAlive(h.ownerIndex, h.ownerGeneration);
}

void Link(std::uint32_t id, Header& h);
void Unlink(Header& h);
// Ends a tween without firing anything; its slot is freed at the next flush point.
void MarkDead(std::uint32_t id, Header& h);
// Frees the dead slots unless a pass or kill is running.
void Flush();

// Holds off frees while user code may run.
struct BusyScope {
    BusyScope() { ++g_Runtime.busy; }
    ~BusyScope() {
        if (--g_Runtime.busy == 0) Flush();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Fires one callback of a set. The function is moved out while it runs, so it may replace itself
// (or make tweens) safely; it is put back unless it was replaced.
void Fire(std::int32_t set, int which);
CallbackSet& CallbacksOf(Header& h);
void ForEachLive(void (*f)(std::uint32_t id, Header& h));

// Lists of slot numbers never hold more than there are slots: they take their room when the
// slots grow (a frame that makes tweens), not when the tweens end in the quiet frames after.
template <class T>
void ReserveForSlots(std::vector<T>& list, std::size_t slots) {
    if (list.capacity() < slots) list.reserve(std::max(slots, 2 * list.capacity()));
}
inline std::size_t TotalSlots() {
    return g_Runtime.floats.slots.size() + g_Runtime.transforms.slots.size() + g_Runtime.funcs.slots.size() +
           g_Runtime.sequences.slots.size();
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
        ReserveForSlots(pool.free, pool.slots.size());
        ReserveForSlots(pool.active, pool.slots.size());
        ReserveForSlots(g_Runtime.pending, TotalSlots());
    }
    Header& h = pool.slots[index].h;
    const std::uint32_t generation = h.generation;
    h = Header{};
    h.generation = generation;
    h.flags = kAlive;
    pool.active.push_back({index, generation});
    ++g_Runtime.live;
    return index;
}

// Eased progress of a loop at `loopTime`, for a tween with a duration; the ease clamps to [0, 1]
// and answers the ends exactly.
inline float Progress(const Header& h, float loopTime, bool backwards) {
    const float p = loopTime / h.duration;
    return EaseEvaluate(h.ease, backwards ? 1.0f - p : p);
}

inline float LerpF(float a, float b, float e) { return e == 1.0f ? b : a + (b - a) * e; }
inline Vector3 LerpV(const Vector3& a, const Vector3& b, float e) { return e == 1.0f ? b : a + (b - a) * e; }

struct Made {
    std::uint32_t id;
    std::uint32_t generation;
};

}  // namespace TweenDetail
}  // namespace Engine
