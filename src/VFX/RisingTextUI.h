#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Gradient.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/Text.h"

// One rising score text: "+value" that waits, floats up and fades, then deactivates itself.
// Larger values (up to m_ValueMax) are larger, rise higher for longer and take later colours of
// m_TextColor.
class RisingTextUI : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_Text;
    // Colour over the value range mapped to 0..1.
    Engine::Gradient m_TextColor;
    int m_ValueMin = 5;
    int m_ValueMax = 50;
    // Extra scale at the top of the value range.
    float m_Scale = 0.5f;
    // Rise height as a fraction of the screen height, at scale 1.
    float m_RiseUpPosition = 0.15f;
    // Rise time in seconds at scale 1.
    float m_Duration = 1.0f;
    // Rise progress 0..1 to the label's alpha.
    Engine::AnimationCurve m_FadeCurve;

    // Places the text over `position` (main camera's projection; left where it is without a
    // camera), hidden, and starts its rise after `_Delay` seconds. A value of 0 is shown as 5.
    void Initialize(int value, const Engine::Vector3& position, float _Delay);

    // Shown (past its delay) and still rising.
    bool IsShown() const { return m_Shown; }
    // Moves the whole rise up by `pixels`, glided in over a moment; the panel calls it to make room
    // for a newer text below.
    void Lift(float pixels) { m_LiftTarget += pixels; }
    // How far the lifts asked for so far are still to go, in pixels.
    float PendingLift() const { return m_LiftTarget - m_Lift; }
    // Which side of the combo popups the text keeps to: -1 under, +1 over, 0 not chosen yet. The
    // panel chooses once, so a text held under a popup does not leap over it as it rises.
    int ClearSide() const { return m_ClearSide; }
    void SetClearSide(int side) { m_ClearSide = side; }

private:
    bool m_Shown = false;
    float m_Lift = 0.0f;
    float m_LiftTarget = 0.0f;
    int m_ClearSide = 0;

    Engine::Coroutine RiseSequence(Engine::Vector3 target, float duration, float _Delay);
};
