#pragma once
#include "engine/Core/Component.h"
#include "engine/Tween/Tween.h"

// An endless scale pulse that draws the eye to a button. One pulse however often it is started;
// disabling the object does not stop it, only KillPulse does.
class UIPulseAnimation : public Engine::Component {
public:
    float m_PulseTime = 1.0f;
    bool m_OverrideTargetScale = false;
    float m_InitialScale = 1.0f;
    float m_TargetScale = 1.15f;
    bool m_AutoStart = false;

    void InitiatePulse();
    // Stops the pulse and, while the object is shown, puts its scale back to 1.
    void KillPulse();
    void StopPulse() {}
    void ResumePulse() {}
    bool IsPulsing() const { return m_Started; }

protected:
    void OnEnable() override;

private:
    bool m_Started = false;
    bool m_HasSequence = false;
    Engine::Tween m_Sequence;
};
