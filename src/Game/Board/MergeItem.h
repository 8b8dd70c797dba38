#pragma once
#include <functional>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Tween.h"

// One visible material piece of a block (a plank, a brick...). Pieces carry the material flow:
// onto a merge target's stack, down into it, and later into a building.
class MergeItem : public Engine::Component {
public:
    std::string m_StackingSound;
    // A copy drawn from the effects pool: after a building flight it goes back to the pool
    // (deactivated) instead of being destroyed.
    bool m_ReturnsToPool = false;

    ENGINE_CLONEABLE(MergeItem)

    // Arcs onto a stack slot, rolling over on the way, and sounds when it lands.
    void FlyToStack(const Engine::Vector3& _TargetPos, float _Delay, float _Duration);
    // After the delay, drops to world height _TargetY and hides on arrival.
    void MergeAtStack(float _TargetY, float _Delay, float _Duration);
    // Arcs into a building, shrinking; calls _OnComplete on arrival and is destroyed 1 s later.
    void FlyToBuilding(const Engine::Vector3& _TargetPos, float _Delay, float _Duration,
                       Engine::TweenCallback _OnComplete);

    // The pitch of the landing sound for a flight that starts after `delay` seconds.
    static float StackingPitch(float delay);
    // The lifted middle point of a stack flight from p to t.
    static Engine::Vector3 StackMidPoint(const Engine::Vector3& p, const Engine::Vector3& t);
    // The world axis and angle of the roll during a stack flight from p to t.
    static void StackRoll(const Engine::Vector3& p, const Engine::Vector3& t, Engine::Vector3& axis, float& angle);

private:
    float m_PoolDelay = 0.0f;
    // The building flight's arrival call, kept here so the flight's own callback stays small
    // enough for the tween's inline room.
    Engine::TweenCallback m_OnLanded;
};
