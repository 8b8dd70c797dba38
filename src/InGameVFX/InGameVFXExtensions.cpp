/*
 * Offers chainable calls that drive a FloatingObjectVFX from outside. Each hands back the pointer
 * it was given, null included, so a chain needs no checks between its links. Creating and jumping
 * run as coroutines on the group, while Move2D starts its tweens within the call, so where it
 * stands in a chain matters.
 */
#include "InGameVFX/InGameVFXExtensions.h"

#include "InGameVFX/FloatingObjectVFX.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::InGameVFX {

namespace {
// A handler offered to a disabled group is dropped and the earlier one stays.
bool Accepts(const FloatingObjectVFX* Obj) { return Obj && Obj->enabled(); }
}  // namespace

FloatingObjectVFX* InGameVFXExtensions::CreateFloatingObjects(FloatingObjectVFX* Obj, const std::string& ObjectName,
                                                              int ObjectCount, float DelaySeconds,
                                                              const Engine::Vector3& SpawnPos,
                                                              Engine::Transform* Parent) {
    // Parent is wrapped in a Ref because the items are attached later when the delay is 0, and the
    // parent may be gone by then.
    if (Obj)
        Obj->StartCoroutine(Obj->CreateSequence(ObjectName, ObjectCount, DelaySeconds, SpawnPos,
                                                Engine::Ref<Engine::Transform>(Parent)));
    return Obj;
}

// Works on the items present at the call. Chained directly after a creation with no delay it finds
// none of the new ones, as they appear a frame later; onCreateComplete is the point where they are
// all there.
FloatingObjectVFX* InGameVFXExtensions::Move2D(FloatingObjectVFX* Obj, const Engine::Vector2& TargetPos, float Time,
                                               Engine::Ease Ease) {
    if (!Obj) return Obj;
    if (Obj->onMoveStart) Obj->onMoveStart();
    Engine::Ref<FloatingObjectVFX> self(Obj);
    for (const Engine::Ref<Engine::GameObject>& ref : Obj->CreatedItems) {
        Engine::GameObject* item = ref.Get();
        if (!item) continue;
        Engine::Tweens::Kill(&item->transform());
        Engine::Tweens::Move(item->transform(), {TargetPos.x, TargetPos.y, 0.0f}, Time)
            .SetEase(Ease)
            .OnComplete([self, ref] {
                // The handler runs before the item is given back, the reverse of JumpSequence, so
                // it still finds the item in place. The item is looked up afterwards because the
                // handler may have destroyed it.
                if (self && self->onSingleMoveCompleted) self->onSingleMoveCompleted();
                if (Engine::GameObject* landed = ref.Get()) {
                    if (self)
                        self->ReturnToPool(*landed);
                    else
                        landed->SetActive(false);
                }
            });
    }
    // Fires as soon as the tweens are started: with a Time of 0.5 the items land half a second
    // later, each told through onSingleMoveCompleted.
    if (Obj->onMoveCompleted) Obj->onMoveCompleted();
    return Obj;
}

FloatingObjectVFX* InGameVFXExtensions::JumpMove(FloatingObjectVFX* Obj, const Engine::Vector2& TargetPos,
                                                 float JumpPower, int NumJumps, float Time, Engine::Ease Ease) {
    if (Obj) Obj->StartCoroutine(Obj->JumpSequence(TargetPos, JumpPower, NumJumps, Time, Ease));
    return Obj;
}

// One handler is kept per event, so a second call replaces the first and an empty function clears
// it. The other setters work the same way.
FloatingObjectVFX* InGameVFXExtensions::OnCreateComplete(FloatingObjectVFX* Obj, std::function<void()> action) {
    if (Accepts(Obj)) Obj->onCreateComplete = std::move(action);
    return Obj;
}
FloatingObjectVFX* InGameVFXExtensions::OnSingleJumpMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action) {
    if (Accepts(Obj)) Obj->onSingleJumpMoveCompleted = std::move(action);
    return Obj;
}
FloatingObjectVFX* InGameVFXExtensions::OnJumpMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action) {
    if (Accepts(Obj)) Obj->onJumpMoveCompleted = std::move(action);
    return Obj;
}
FloatingObjectVFX* InGameVFXExtensions::OnSingleMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action) {
    if (Accepts(Obj)) Obj->onSingleMoveCompleted = std::move(action);
    return Obj;
}
// Must come before Move2D in a chain, since onMoveCompleted has already fired when that call
// returns.
FloatingObjectVFX* InGameVFXExtensions::OnMoveComplete(FloatingObjectVFX* Obj, std::function<void()> action) {
    if (Accepts(Obj)) Obj->onMoveCompleted = std::move(action);
    return Obj;
}

}  // namespace Quillmoor::InGameVFX
