// The kinds of tween: how each reads its start value (Start) and writes its value at eased
// progress e (Apply). kMayCallUser says whether those two can run game code (which may kill or
// make tweens).
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Core/Transform.h"
#include "engine/Tween/TweenPool.h"

namespace Engine::TweenDetail {

// Paths (TweenPaths.cpp): the start goes into the first point when the tween starts.
void BuildPath(PathData& d, const Vector3& start);
// The point at fraction `e` of the path's length.
Vector3 PathPoint(const PathData& d, float e);

// The four kinds share one set of static names, so the same code can be written against each of
// them. This one writes through a plain pointer and calls no game code.
struct FloatKind {
    static constexpr PoolKind kPool = kFloatPool;
    static constexpr bool kMayCallUser = false;
    static auto& Slots() { return g_Runtime.floats; }
    static Header& H(std::uint32_t i) { return g_Runtime.floats.slots[i].h; }
    static void Start(std::uint32_t i) {
        FloatSlot& s = g_Runtime.floats.slots[i];
        // Read at the start, not when the tween is made, so a change to the float during the delay
        // still counts.
        s.from = *s.value;
    }
    static void Apply(std::uint32_t i, float e, bool) { ApplySlot(g_Runtime.floats.slots[i], e); }
    static void ApplySlot(FloatSlot& s, float e) { *s.value = LerpF(s.from, s.to, e); }
};

struct TransformKind {
    static constexpr PoolKind kPool = kTransformPool;
    static constexpr bool kMayCallUser = false;
    static auto& Slots() { return g_Runtime.transforms; }
    static Header& H(std::uint32_t i) { return g_Runtime.transforms.slots[i].h; }

    static void Start(std::uint32_t i) {
        TransformSlot& s = g_Runtime.transforms.slots[i];
        Transform& t = *s.transform;
        // `op` decides which member of the slot's union is in use. Start must fill the same member
        // that ApplySlot reads for that op.
        switch (static_cast<TransformOp>(s.h.op)) {
            case TransformOp::Move:
                // The whole vector is kept even for a one-axis move; ApplySlot then picks the
                // component it needs.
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
                // No start rotation is read, because ApplySlot turns by differences. Only the
                // degrees already turned need resetting.
                s.add.applied = 0.0f;
                break;
            case TransformOp::Scale:
                s.v.from = t.localScale();
                break;
            case TransformOp::Path:
                // Here `extra` is an index into g_Runtime.paths. BuildPath puts the current
                // position in point 0 and measures the lengths that PathPoint needs, so it must
                // run before the first Apply.
                BuildPath(g_Runtime.paths[static_cast<std::size_t>(s.extra)], t.position());
                break;
            case TransformOp::Jump:
                s.jump.from = t.position();
                break;
        }
    }

    static void Apply(std::uint32_t i, float e, bool) { ApplySlot(g_Runtime.transforms.slots[i], e); }
    static void ApplySlot(TransformSlot& s, float e) {
        Transform& t = *s.transform;
        switch (static_cast<TransformOp>(s.h.op)) {
            case TransformOp::Move:
                if (s.extra < 0) {
                    t.SetPosition(LerpV(s.v.from, s.v.to, e));
                } else {
                    // Reads the position afresh and replaces one component, so other code can move
                    // the other axes meanwhile. With `extra` 1, from.y 0, to.y 4 and e 0.5, y
                    // becomes 2 while x and z stay.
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
                // The ends use the stored rotations as they are, so no rounding from the slerp is
                // left at the end.
                const Quaternion r =
                    e == 1.0f ? s.q.to : (e == 0.0f ? s.q.from : Quaternion::SlerpUnclamped(s.q.from, s.q.to, e));
                if (static_cast<TransformOp>(s.h.op) == TransformOp::Rotate)
                    t.SetRotation(r);
                else
                    t.SetLocalRotation(r);
                break;
            }
            case TransformOp::RotateAdd: {
                // For a 90 degree turn, e 0.25 gives angle 22.5 and delta 22.5; e 0.5 then gives
                // angle 45 and again delta 22.5. When e falls, delta is negative and the turn is
                // undone. At e 1 the full angle is taken unrounded.
                const float angle = e == 1.0f ? s.add.angle : s.add.angle * e;
                const float delta = angle - s.add.applied;
                // The step multiplies the current rotation, so turns made by other code are kept.
                // Each result feeds the next step, and normalizing stops the length error from
                // building up.
                if (delta != 0.0f)
                    t.SetRotation((Quaternion::AngleAxis(delta, s.add.axis) * t.rotation()).normalized());
                s.add.applied = angle;
                break;
            }
            case TransformOp::Scale:
                t.SetLocalScale(LerpV(s.v.from, s.v.to, e));
                break;
            case TransformOp::Path:
                // Looked up by index each time, since making another path can move the vector's
                // elements. PathPoint holds e to the path's ends, so an ease that overshoots does
                // not leave the path.
                t.SetPosition(PathPoint(g_Runtime.paths[static_cast<std::size_t>(s.extra)], e));
                break;
            case TransformOp::Jump: {
                Vector3 p = LerpV(s.jump.from, s.jump.to, e);
                // At the end the arc's height is zero anyway; skipping it leaves p exactly at
                // jump.to.
                if (e != 1.0f) {
                    // Each jump is a parabola over its share of the progress, peaking at `power`.
                    float phase = e * static_cast<float>(s.extra);
                    // Keeps the fraction within the current jump. With `extra` 2, e 0.25 gives
                    // phase 0.5 and the full height, e 0.5 gives phase 0 on the ground, and e 0.75
                    // peaks again.
                    phase -= std::floor(phase);
                    p.y += s.jump.power * 4.0f * phase * (1.0f - phase);
                }
                t.SetPosition(p);
                break;
            }
        }
    }
};

// The getters and setters are game code and may make tweens while they run. The slots are in a
// deque, so `s` stays valid when new ones are appended.
struct FuncKind {
    static constexpr PoolKind kPool = kFuncPool;
    static constexpr bool kMayCallUser = true;
    static auto& Slots() { return g_Runtime.funcs; }
    static Header& H(std::uint32_t i) { return g_Runtime.funcs.slots[i].h; }
    static void Start(std::uint32_t i) {
        FuncSlot& s = g_Runtime.funcs.slots[i];
        // A missing getter starts the tween from zero. A float uses only x, so y and z of `from`
        // are left alone.
        if (s.h.op == 0)
            s.from.x = s.getFloat ? s.getFloat() : 0.0f;
        else
            s.from = s.getVector ? s.getVector() : Vector3::zero();
    }
    static void Apply(std::uint32_t i, float e, bool) {
        FuncSlot& s = g_Runtime.funcs.slots[i];
        if (s.h.op == 0) {
            if (s.setFloat) s.setFloat(LerpF(s.from.x, s.to.x, e));
        } else if (s.setVector) {
            s.setVector(LerpV(s.from, s.to, e));
        }
    }
};

struct SequenceKind {
    static constexpr PoolKind kPool = kSequencePool;
    static constexpr bool kMayCallUser = true;
    static auto& Slots() { return g_Runtime.sequences; }
    static Header& H(std::uint32_t i) { return g_Runtime.sequences.slots[i].h; }
    // -1 lies before the timeline, so time 0 does not count as already applied.
    static void Start(std::uint32_t i) { g_Runtime.sequences.slots[i].previous = -1.0f; }

    // Brings every child to the timeline time of progress e, then fires the callbacks passed.
    static void Apply(std::uint32_t i, float e, bool backwards);
};

void StartAny(std::uint32_t id);
void ApplyAny(std::uint32_t id, float e, bool backwards);
// Starts a tween that has not started (reads its start value, fires OnStart). False if that
// killed it.
bool EnsureStarted(std::uint32_t id, std::uint32_t generation);
// Puts a sequence child at `t` seconds from its place on the timeline (delay included).
void GotoChild(std::uint32_t id, std::uint32_t generation, float t, bool backwards);
// `extra` is the axis, path index or jump count, depending on `op`. A path index then belongs to
// the slot, and Release gives it back to freePaths. The result holds what a Tween handle is made
// from.
Made NewTransform(Transform& t, TransformOp op, float duration, std::int32_t extra);

}  // namespace Engine::TweenDetail
