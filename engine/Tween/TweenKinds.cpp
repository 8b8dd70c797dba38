// Making tweens of each kind, and the calls that dispatch on a tween's kind.
#include "engine/Tween/TweenKinds.h"

#include <algorithm>
#include <utility>

#include "engine/Core/Debug.h"
#include "engine/Tween/Tweens.h"

namespace Engine {

namespace TweenDetail {

// The id alone encodes both the pool and the slot in it, and the pool decides the kind. No
// generation is checked here, so the caller must know that the id is live, as EnsureStarted does
// through Find. Any pool number other than the three named ones is treated as a sequence.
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

// Uses the same dispatch as StartAny, with the same need for a live id, and hands e and the
// direction on unchanged.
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

// Starts a tween on first use and tells the caller whether it is still alive afterwards. On false
// the caller must not touch the tween again.
bool EnsureStarted(std::uint32_t id, std::uint32_t generation) {
    Header* h = Find(id, generation);
    if (!h) return false;
    if (h->flags & kStarted) return true;
    // Set before StartAny, so a nested call for the same tween returns early instead of starting
    // it a second time.
    h->flags |= kStarted;
    StartAny(id);
    // Looked up again because the tween may be gone once StartAny has run; the earlier pointer
    // must not be used past that call.
    h = Find(id, generation);
    if (!h) return false;
    Fire(h->callbacks, kOnStart);
    // The OnStart callback can kill its own tween, so the answer comes from a fresh lookup.
    return Find(id, generation) != nullptr;
}

// Shared first step of the factories that animate a Transform: it takes a slot, fills the common
// header and links it. The caller then writes the target values for its op. The meaning of `extra`
// depends on the op: the axis 0 to 2 for a one-axis move, the number of jumps for Jump, and -1
// otherwise.
Made NewTransform(Transform& t, TransformOp op, float duration, std::int32_t extra) {
    const std::uint32_t index = Allocate(g_Runtime.transforms);
    TransformSlot& s = g_Runtime.transforms.slots[index];
    s.h.op = static_cast<std::uint8_t>(op);
    // A negative duration becomes 0. With 0 as the first argument NaN becomes 0 too, since
    // std::max returns its first argument when the comparison fails.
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

namespace {

// NewTransform returns only the id and generation, so the slot is reached again through the index
// inside the id.
Made NewMove(Transform& t, bool local, const Vector3& to, int axis, float duration) {
    const Made m = NewTransform(t, local ? TransformOp::MoveLocal : TransformOp::Move, duration, axis);
    g_Runtime.transforms.slots[IndexOf(m.id)].v.to = to;
    return m;
}

// `axis` indexes the vector, so it must be 0, 1 or 2. MoveY to 3 stores 3 in component 1 and
// passes axis 1 along to tell which component was given.
Made NewAxisMove(Transform& t, bool local, int axis, float to, float duration) {
    Vector3 v;
    v[axis] = to;
    return NewMove(t, local, v, axis, duration);
}

Made NewRotate(Transform& t, bool local, const Quaternion& to, float duration) {
    const Made m = NewTransform(t, local ? TransformOp::RotateLocal : TransformOp::Rotate, duration, -1);
    TransformSlot& s = g_Runtime.transforms.slots[IndexOf(m.id)];
    // A unit target is kept as given, so the tween lands on exactly the rotation it was asked for.
    const float norm = to.x * to.x + to.y * to.y + to.z * to.z + to.w * to.w;
    // `norm` is the squared length, so the tolerance allows a length error of about 0.000005. A
    // target of (0, 0, 0, 1.001) has norm 1.002 and is normalized. The Transform's present
    // rotation is not read here.
    s.q = TurnPair{Quaternion::identity(), std::fabs(norm - 1.0f) > 1e-5f ? to.normalized() : to};
    return m;
}

// `op` records which accessor pair the To overload fills: 0 for float, 1 for Vector3. The owner is
// optional; without one the key is null and the header's owner fields stay as Allocate left them.
Made NewFunc(const Object* owner, std::uint8_t op, float duration) {
    const std::uint32_t index = Allocate(g_Runtime.funcs);
    FuncSlot& s = g_Runtime.funcs.slots[index];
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

}  // namespace

}  // namespace TweenDetail

using namespace TweenDetail;

// The helpers return a plain Made because Tween's constructor from an id is protected and open
// only to friends such as Tweens, so each factory wraps the result itself. Axis -1 marks a move of
// the whole vector.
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
// The angles become one orientation right away, so whole turns are lost: 360 degrees about an axis
// is the same orientation as 0. RotateAdd keeps its angle as a number, so 720 stays two turns
// there.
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
    TransformSlot& s = g_Runtime.transforms.slots[IndexOf(m.id)];
    const Vector3 axis = worldAxis.normalized();
    // An axis without length gives no direction to turn about, so the world up axis takes its
    // place.
    s.add = AddedTurn{axis.sqrMagnitude() > 0.0f ? axis : Vector3::up(), angleDeg, 0.0f};
    return Tween(m.id, m.generation);
}

Tween Tweens::Scale(Transform& target, const Vector3& to, float duration) {
    const Made m = NewTransform(target, TransformOp::Scale, duration, -1);
    g_Runtime.transforms.slots[IndexOf(m.id)].v.to = to;
    return Tween(m.id, m.generation);
}
Tween Tweens::Scale(Transform& target, float uniform, float duration) {
    return Scale(target, Vector3{uniform, uniform, uniform}, duration);
}

// Keeps the pointer, not a copy of the float, so the float must stay in place for as long as the
// tween may write it. A null pointer is logged and yields an empty handle, whose generation 0
// matches no live tween.
Tween Tweens::Float(float* value, float to, float duration, const Object* owner) {
    if (!value) {
        Debug::LogError("Tweens::Float: no float to animate");
        return {};
    }
    const std::uint32_t index = Allocate(g_Runtime.floats);
    FloatSlot& s = g_Runtime.floats.slots[index];
    s.h.duration = std::max(0.0f, duration);
    if (owner) {
        s.h.ownerIndex = owner->slotIndex();
        s.h.ownerGeneration = owner->slotGeneration();
        // With an owner the key is the owner, not the float's address; the address serves as key
        // only when there is no owner.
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

Tween Tweens::To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration,
                 const Object* owner) {
    // Both functions are checked before a slot is taken, so a refused call leaves nothing behind
    // in the pool.
    if (!getter || !setter) {
        Debug::LogError("Tweens::To: a getter and a setter are both needed");
        return {};
    }
    const Made m = NewFunc(owner, 0, duration);
    FuncSlot& s = g_Runtime.funcs.slots[IndexOf(m.id)];
    s.getFloat = std::move(getter);
    s.setFloat = std::move(setter);
    // Both overloads share one Vector3 target field; the float form uses its x, so a target of 5
    // is stored as (5, 0, 0).
    s.to = Vector3{to, 0.0f, 0.0f};
    return Tween(m.id, m.generation);
}

Tween Tweens::To(InlineFunction<Vector3()> getter, InlineFunction<void(const Vector3&)> setter, const Vector3& to,
                 float duration, const Object* owner) {
    if (!getter || !setter) {
        Debug::LogError("Tweens::To: a getter and a setter are both needed");
        return {};
    }
    // Op 1 has to go with the vector accessors set below, just as op 0 goes with the float ones.
    const Made m = NewFunc(owner, 1, duration);
    FuncSlot& s = g_Runtime.funcs.slots[IndexOf(m.id)];
    s.getVector = std::move(getter);
    s.setVector = std::move(setter);
    s.to = to;
    return Tween(m.id, m.generation);
}

Tween Tweens::Jump(Transform& target, const Vector3& end, float power, int numJumps, float duration) {
    // The jump count travels in `extra` and is at least 1, so 0 or -3 still gives one jump.
    const Made m = NewTransform(target, TransformOp::Jump, duration, std::max(1, numJumps));
    TransformSlot& s = g_Runtime.transforms.slots[IndexOf(m.id)];
    s.jump = JumpArc{Vector3::zero(), end, power};
    return Tween(m.id, m.generation);
}

}  // namespace Engine
