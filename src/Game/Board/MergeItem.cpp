/*
 * Moves material pieces with delayed tweens: onto a stack, down into it, or into a building. Each
 * flight reads the piece's position when called, not when its delay ends, so the piece should stay
 * put in between. Completion callbacks hold Refs and test them, because the piece may be gone by
 * then.
 */
#include "Game/Board/MergeItem.h"

#include <cmath>
#include <vector>

#include "Core/AudioManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Quaternion.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;

// A delay of 0 gives pitch 1, 0.5 gives 1.5, and from 2 seconds on it stays at 3.
float MergeItem::StackingPitch(float delay) { return Engine::Mathf::Clamp(delay + 1.0f, 0.0f, 3.0f); }

// Between two points at height 0 that are 2 apart, the middle lies at height 1.5.
Vector3 MergeItem::StackMidPoint(const Vector3& p, const Vector3& t) {
    // Longer flights arc higher.
    return {(p.x + t.x) / 2.0f, 0.75f * (p.y + t.y) + 0.75f * Vector3::Distance(t, p), (p.z + t.z) / 2.0f};
}

// Rolls about the axis across the longer horizontal leg; a tie takes the z branch. From (0, 0, 0)
// to (1, 0, 3) that is +180 degrees about the right axis.
void MergeItem::StackRoll(const Vector3& p, const Vector3& t, Vector3& axis, float& angle) {
    if (std::fabs(t.x - p.x) > std::fabs(t.z - p.z)) {
        axis = Vector3::forward();
        angle = 180.0f;
    } else {
        axis = Vector3::right();
        angle = t.z > p.z ? 180.0f : -180.0f;
    }
}

void MergeItem::FlyToStack(const Vector3& _TargetPos, float _Delay, float _Duration) {
    Quillmoor::Core::AudioManager::PlayOneShotDelayed(m_StackingSound, _Delay, StackingPitch(_Delay));
    const Vector3 p = transform().position();
    Engine::Tweens::Path(transform(), {p, StackMidPoint(p, _TargetPos), _TargetPos}, _Duration)
        .SetDelay(_Delay)
        .SetEase(Engine::Ease::Linear);
    Vector3 axis;
    float angle = 0.0f;
    StackRoll(p, _TargetPos, axis, angle);
    // Shares delay, duration and linear ease with the path, so roll and flight start and end
    // together.
    Engine::Tweens::RotateAdd(transform(), axis, angle, _Duration).SetDelay(_Delay).SetEase(Engine::Ease::Linear);
}

void MergeItem::MergeAtStack(float _TargetY, float _Delay, float _Duration) {
    Engine::Ref<Engine::GameObject> self(gameObject());
    Engine::Tweens::MoveY(transform(), _TargetY, _Duration).SetDelay(_Delay).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void MergeItem::FlyToBuilding(const Vector3& _TargetPos, float _Delay, float _Duration,
                              Engine::TweenCallback _OnComplete) {
    const Vector3 p = transform().position();
    // Halfway, raised by one unit: from (0, 0, 0) to (4, 0, 0) it is (2, 1, 0).
    const Vector3 mid = (p + _TargetPos) * 0.5f + Vector3::up();
    Engine::Ref<Engine::GameObject> self(gameObject());
    Engine::Ref<MergeItem> item(this);
    // There is room for one arrival call, so a new flight replaces one still waiting.
    m_OnLanded = std::move(_OnComplete);
    // The path tween lives as long as this object, so the arrival call is here whenever it fires.
    Engine::Tweens::Path(transform(), {p, mid, _TargetPos}, _Duration)
        .SetDelay(_Delay)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self, item] {
            if (item) {
                Engine::TweenCallback done = std::move(item->m_OnLanded);
                // Emptied before the call runs, so a callback that starts another flight can store
                // its own here without losing it.
                item->m_OnLanded = nullptr;
                if (done) done();
            }
            // Tested after the arrival call, which may itself have destroyed the piece.
            if (!self) return;
            if (item && item->m_ReturnsToPool) {
                item->m_PoolDelay = 0.0f;
                // Serves as a one-second timer; the piece is hidden when it completes.
                Engine::Tweens::Float(&item->m_PoolDelay, 1.0f, 1.0f, item.Get()).OnComplete([self] {
                    if (self) self->SetActive(false);
                });
            } else {
                Engine::Destroy(self.Get(), 1.0f);
            }
        });
    Engine::Tweens::Scale(transform(), Vector3::zero(), _Duration).SetDelay(_Delay).SetEase(Engine::Ease::InSine);
    // Set at once, before the delay runs out; the added 180 degrees then carry the piece from -90
    // to +90.
    transform().SetRotation(Engine::Quaternion::AngleAxis(-90.0f, Vector3::right()));
    Engine::Tweens::RotateAdd(transform(), Vector3::right(), 180.0f, _Duration)
        .SetDelay(_Delay)
        .SetEase(Engine::Ease::Linear);
}
