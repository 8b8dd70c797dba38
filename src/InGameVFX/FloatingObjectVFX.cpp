/*
 * Takes objects from the pool, scatters them around a spawn point and later sends them jumping to
 * a target, giving each back on landing. CreateSequence fills CreatedItems and JumpSequence walks
 * that list, so jumps reach only items already created.
 */
#include "InGameVFX/FloatingObjectVFX.h"

#include "VFX/PoolScript.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Random/Random.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::InGameVFX {

namespace {
// Calling an empty std::function throws, so this check is what makes every callback optional.
void Fire(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

PoolScript* FloatingObjectVFX::m_Pool() const { return PoolScript::Instance(); }

// With no pool the item is only deactivated and stays under its current parent.
void FloatingObjectVFX::ReturnToPool(Engine::GameObject& item) const {
    if (PoolScript* pool = m_Pool()) item.transform().SetParent(&pool->transform(), false);
    item.SetActive(false);
}

Engine::Coroutine FloatingObjectVFX::CreateSequence(std::string ObjectName, int ObjectCount, float DelaySeconds,
                                                    Engine::Vector3 SpawnPos, Engine::Ref<Engine::Transform> Parent) {
    // With no delay everything starts a frame later, so handlers chained onto the same call are
    // set before the first one fires.
    if (DelaySeconds == 0.0f) co_await Engine::NextFrame{};
    Fire(onCreateStart);
    PoolScript* pool = m_Pool();
    for (int i = 0; i < ObjectCount && pool; ++i) {
        Engine::GameObject* item = pool->GetPooledObject(ObjectName);
        // An object the pool cannot supply ends the loop: the group stays smaller, and
        // onCreateComplete still fires.
        if (!item) break;
        Engine::Transform& t = item->transform();
        // Its canvas scale, not the pool's: the position is set in screen pixels right after.
        t.SetParent(Parent.Get(), false);
        t.SetPosition(SpawnPos);
        const float x = Engine::Random::Range(-100.0f, 100.0f);
        const float y = Engine::Random::Range(-100.0f, 100.0f);
        const float z = Engine::Random::Range(-100.0f, 100.0f);
        Engine::Tweens::Move(t, SpawnPos + Engine::Vector3(x, y, z), 0.2f).SetEase(Engine::Ease::OutBack);
        CreatedItems.emplace_back(item);
    }
    co_await Engine::WaitForSeconds{DelaySeconds};
    Fire(onCreateComplete);
}

Engine::Coroutine FloatingObjectVFX::JumpSequence(Engine::Vector2 TargetPos, float JumpPower, int NumJumps, float Time,
                                                  Engine::Ease Ease) {
    Fire(onJumpMoveStart);
    Engine::Ref<FloatingObjectVFX> self(this);
    // The loop holds its iterators across the wait, so CreatedItems must not be changed until the
    // sequence ends.
    for (const Engine::Ref<Engine::GameObject>& ref : CreatedItems) {
        if (Engine::GameObject* item = ref.Get()) {
            // Ends a spring-out tween that may still be moving the item.
            Engine::Tweens::Kill(&item->transform());
            Engine::Tweens::Jump(item->transform(), {TargetPos.x, TargetPos.y, 0.0f}, JumpPower, NumJumps, Time)
                .SetEase(Ease)
                .OnComplete([self, ref] {
                    // A brain already gone still gives its item back; the landing is not told.
                    if (Engine::GameObject* landed = ref.Get()) {
                        if (PoolScript* pool = PoolScript::Instance())
                            landed->transform().SetParent(&pool->transform(), false);
                        landed->SetActive(false);
                    }
                    if (self) Fire(self->onSingleJumpMoveCompleted);
                });
        }
        co_await Engine::WaitForSeconds{0.1f};
    }
    // Tells that the last jump was started, not that it landed: with 5 items this comes after
    // about 0.5 s, whatever Time is.
    Fire(onJumpMoveCompleted);
}

}  // namespace Quillmoor::InGameVFX
