/*
 * Turns each call on a handle into a static call on Tweens that carries the handle's id and
 * generation. The handle itself holds no options or progress, so copies of it all steer the same
 * tween. The setters return the handle they were called on, which is what lets them chain.
 */
#include "engine/Tween/Tween.h"

#include <utility>

#include "engine/Tween/Tweens.h"

namespace Engine {

namespace {
// Which callback SetCallback fills; the order matches the runtime's callback set.
constexpr int kOnStart = 0;
constexpr int kOnUpdate = 1;
constexpr int kOnComplete = 2;
}  // namespace

Tween& Tween::SetDelay(float seconds) {
    Tweens::SetDelay(m_Id, m_Generation, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    Tweens::SetEase(m_Id, m_Generation, ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Tweens::SetLoops(m_Id, m_Generation, loops, type);
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    Tweens::SetTarget(m_Id, m_Generation, target);
    return *this;
}

// The three callback setters differ only in the index they pass. The callback is moved along, so
// its captures are handed on instead of copied.
Tween& Tween::OnStart(TweenCallback callback) {
    Tweens::SetCallback(m_Id, m_Generation, kOnStart, std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    Tweens::SetCallback(m_Id, m_Generation, kOnUpdate, std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    Tweens::SetCallback(m_Id, m_Generation, kOnComplete, std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) { Tweens::Kill(m_Id, m_Generation, complete); }
// Pause and Play set one paused flag to a given value rather than toggling it.
void Tween::Pause() { Tweens::SetPaused(m_Id, m_Generation, true); }
void Tween::Play() { Tweens::SetPaused(m_Id, m_Generation, false); }
bool Tween::IsActive() const { return Tweens::IsActive(m_Id, m_Generation); }
bool Tween::IsPlaying() const { return Tweens::IsPlaying(m_Id, m_Generation); }
float Tween::Duration() const { return Tweens::Duration(m_Id, m_Generation); }

}  // namespace Engine
