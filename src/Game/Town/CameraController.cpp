/*
 * Sets or tweens the camera's own transform to a target's position and rotation, and hands the pan
 * component its focus and boundary. The jump falls back on the plain move when it should be
 * instant or motion is reduced, so both share one way of arriving.
 */
#include "Game/Town/CameraController.h"

#include "VFX/ReducedMotion.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

void CameraController::SetLevelCameraTransform(const Engine::Transform* _Target, bool _IsInstant, float _Duration) {
    if (!_Target) return;
    Engine::Transform& t = transform();
    if (_IsInstant) {
        t.SetPosition(_Target->position());
        t.SetRotation(_Target->rotation());
        return;
    }
    // Exactly -1 asks for the default duration; other values, 0 included, are used as given.
    if (_Duration == -1.0f) _Duration = m_CameraMoveDuration;
    Engine::Tweens::Move(t, _Target->position(), _Duration).SetEase(Engine::Ease::InOutSine);
    Engine::Tweens::Rotate(t, _Target->rotation(), _Duration).SetEase(Engine::Ease::InOutSine);
}

void CameraController::SetLevelCameraTransformJump(const Engine::Transform* _Target, bool _IsInstant, float _Duration,
                                                   float _JumpHeight) {
    if (!_Target) return;
    // With reduced motion the camera takes the straight, shorter way at the same pace of time:
    // no swoop up and down.
    if (_IsInstant || ReducedMotion::IsEnabled()) {
        // The duration goes on unchanged, since the plain move resolves -1 itself.
        SetLevelCameraTransform(_Target, _IsInstant, _Duration);
        return;
    }
    if (_Duration == -1.0f) _Duration = m_CameraMoveDuration;
    if (_JumpHeight == -1.0f) _JumpHeight = 10.0f;
    Engine::Transform& t = transform();
    const Engine::Vector3 from = t.position(), to = _Target->position();
    // The arc's top lies above the halfway point: from (0, 5, 0) to (10, 5, 0) with height 10 it
    // is (5, 15, 0).
    const Engine::Vector3 mid = (from + to) * 0.5f + Engine::Vector3(0, _JumpHeight, 0);
    Engine::Tweens::Rotate(t, _Target->rotation(), _Duration).SetEase(Engine::Ease::InOutSine);
    Engine::Tweens::Path(t, {from, mid, to}, _Duration).SetEase(Engine::Ease::InOutSine);
}

void CameraController::ActivatePanMode(bool _IsEnabled, Engine::GameObject* _FocusTarget,
                                       Engine::GameObject* _Boundary) {
    if (Engine::PanZoomCamera* pan = m_TouchPanComponent.Get()) {
        pan->SetEnabled(_IsEnabled);
        if (_IsEnabled)
            pan->SetTargets(_FocusTarget, _Boundary);
        else
            pan->SetTargets(nullptr, nullptr);
    }
    // Recorded even when no pan component is wired.
    m_PanFocus = _IsEnabled ? _FocusTarget : nullptr;
    m_PanBoundary = _IsEnabled ? _Boundary : nullptr;
}
