/*
 * Scales its own object back and forth without end. A flag set at the start turns away further
 * starts until a kill clears it.
 */
#include "Game/Panels/UIPulseAnimation.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

void UIPulseAnimation::OnEnable() {
    if (m_AutoStart) InitiatePulse();
}

void UIPulseAnimation::InitiatePulse() {
    if (m_Started) return;
    m_Started = true;
    float target = 1.15f;
    if (m_OverrideTargetScale) {
        // The tween begins from the current scale, so the override sets that first.
        transform().SetLocalScale(m_InitialScale);
        target = m_TargetScale;
    }
    m_Sequence = Engine::Tweens::Scale(transform(), target, m_PulseTime)
                     .SetEase(Engine::Ease::InOutSine)
                     .SetLoops(-1, Engine::LoopType::Yoyo);
    m_HasSequence = true;
}

void UIPulseAnimation::KillPulse() {
    m_Started = false;
    if (!m_HasSequence) return;
    m_Sequence.Kill();
    m_HasSequence = false;
    if (gameObject().activeInHierarchy()) transform().SetLocalScale(1.0f);
}
