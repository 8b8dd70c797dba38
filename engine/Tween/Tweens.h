#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"

namespace Engine {

class Object;
class Transform;

// Starts tweens and advances them once a frame (phase 5 of World::Frame).
//
// A tween reads its start value when it starts (at its first update after the delay), moves to
// its end value over `duration` seconds of frame time, and lands exactly on it: frame times that
// add up to the duration within 1e-5 s count as the full duration. A tween whose target object was
// destroyed is dropped silently (no OnComplete). Tweens live in pools: once the pools are warm,
// starting a tween without callbacks allocates nothing.
// Several tweens may write the same value; within one kind the later-made one writes last.
class Tweens {
public:
    // World position; the one-axis forms leave the other axes as they are at each step.
    static Tween Move(Transform& target, const Vector3& to, float duration);
    static Tween MoveX(Transform& target, float to, float duration);
    static Tween MoveY(Transform& target, float to, float duration);
    static Tween MoveZ(Transform& target, float to, float duration);
    // Local position, and its one-axis forms.
    static Tween MoveLocal(Transform& target, const Vector3& to, float duration);
    static Tween MoveLocalX(Transform& target, float to, float duration);
    static Tween MoveLocalY(Transform& target, float to, float duration);
    static Tween MoveLocalZ(Transform& target, float to, float duration);

    // World or local rotation to a target, the short way round. Euler forms take degrees.
    static Tween Rotate(Transform& target, const Quaternion& to, float duration);
    static Tween RotateLocal(Transform& target, const Quaternion& to, float duration);
    static Tween RotateEuler(Transform& target, const Vector3& eulerDeg, float duration);
    static Tween RotateLocalEuler(Transform& target, const Vector3& eulerDeg, float duration);
    // Turns by `angleDeg` about a world axis, applied step by step on the world side of the current
    // rotation, so it adds to whatever else turns or moves the object meanwhile.
    static Tween RotateAdd(Transform& target, const Vector3& worldAxis, float angleDeg, float duration);

    // Local scale.
    static Tween Scale(Transform& target, const Vector3& to, float duration);
    static Tween Scale(Transform& target, float uniform, float duration);

    // A float written through a pointer. The pointer must stay valid while the tween runs: pass
    // the object that holds it as `owner` so the tween is dropped when that object goes (and so
    // Kill(owner) finds it); without an owner the pointer itself is the kill key.
    static Tween Float(float* value, float to, float duration, const Object* owner = nullptr);
    // Any float or vector through a getter (read once, at the start) and a setter (every step).
    // `owner`, if given, is the liveness check and the kill key.
    static Tween To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration,
                    const Object* owner = nullptr);
    static Tween To(InlineFunction<Vector3()> getter, InlineFunction<void(const Vector3&)> setter, const Vector3& to,
                    float duration, const Object* owner = nullptr);

    // Moves the world position along a Catmull-Rom curve, in full 3D, at constant speed (the ease
    // shapes the distance travelled). The curve starts at the position the object has when the
    // tween starts and passes through `points` in order; `points` exclude that start (a leading
    // point equal to it, and any repeated point, is skipped, so a list that begins with the
    // current position works too). Each segment is sampled 10 times to measure its length.
    static Tween Path(Transform& target, std::span<const Vector3> points, float duration);
    static Tween Path(Transform& target, std::initializer_list<Vector3> points, float duration);
    // Moves the world position from where it is to `end` while an up offset of `power` (world Y)
    // makes `numJumps` arcs; one jump between points at the same height peaks at `power` halfway.
    // A negative power dips instead.
    static Tween Jump(Transform& target, const Vector3& end, float power, int numJumps, float duration);

    // Advances every tween by `dt` seconds and fires their callbacks. Tweens made during the call
    // first move at the next one.
    static void Update(float dt);
    // Forgets every tween and sequence without firing anything (a new World calls it).
    static void Reset();
    // Kills every tween and sequence whose target is `target` (see Tween::SetTarget); with
    // `complete`, each first jumps to its end and fires OnComplete. Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    // True while some tween or sequence with this target is active.
    static bool IsTweening(const void* target);
    // Active tweens and sequences, children of sequences included.
    static int ActiveCount();

private:
    friend class Tween;
    friend class Sequence;

    // Handle operations, implemented next to the pools.
    static bool IsActive(std::uint32_t id, std::uint32_t generation);
    static bool IsPlaying(std::uint32_t id, std::uint32_t generation);
    static float Duration(std::uint32_t id, std::uint32_t generation);
    static void SetDelay(std::uint32_t id, std::uint32_t generation, float seconds);
    static void SetEase(std::uint32_t id, std::uint32_t generation, Ease ease);
    static void SetLoops(std::uint32_t id, std::uint32_t generation, int loops, LoopType type);
    static void SetTarget(std::uint32_t id, std::uint32_t generation, const void* target);
    static void SetCallback(std::uint32_t id, std::uint32_t generation, int which, TweenCallback f);
    static void Kill(std::uint32_t id, std::uint32_t generation, bool complete);
    static void SetPaused(std::uint32_t id, std::uint32_t generation, bool paused);

    static Sequence NewSequence();
    // Places a child at `time` (-1: the end, -2: with the last placed item).
    static void SequenceInsert(const Sequence& seq, float time, const Tween& child);
    static void SequenceInterval(const Sequence& seq, float seconds);
    static void SequenceCallback(const Sequence& seq, float time, TweenCallback f);
};

}  // namespace Engine
