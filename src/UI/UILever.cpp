/*
 * Shows an on or off state through the side its knob sits on and the colour of its track. SetOnOff
 * sets both together, while ButtonInit first reads the current side from the knob's x and then
 * asks for the opposite one. No separate flag is kept.
 */
#include "UI/UILever.h"

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void UILever::Awake() {
    UIBase::Awake();
    Engine::Transform& t = transform();
    if (!m_ToggleBackground && t.childCount() > 0)
        m_ToggleBackground = t.GetChild(0).gameObject().GetComponent<Engine::Image>();
    if (!m_ToggleLever && t.childCount() > 1)
        m_ToggleLever = t.GetChild(1).gameObject().GetComponent<Engine::RectTransform>();
}

void UILever::PlaceKnob(bool positiveSide) {
    Engine::RectTransform* knob = m_ToggleLever.Get();
    if (!knob) return;
    Engine::Vector2 p = knob->anchoredPosition();
    // Only the sign changes: x = -40 becomes 40 for the positive side and stays -40 for the
    // negative one.
    const float distance = std::fabs(p.x);
    p.x = positiveSide ? distance : -distance;
    knob->SetAnchoredPosition(p);
}

void UILever::SetOnOff(bool turnOn) {
    if (Engine::Image* track = m_ToggleBackground.Get()) track->color = turnOn ? m_ActiveColor : m_DeActiveColor;
    PlaceKnob(turnOn);
}

void UILever::ButtonInit(Engine::Transform& button) {
    button.gameObject().SetActive(true);
    button.SetLocalScale(0.0f);
    Engine::Tweens::Scale(button, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
    // A knob on the positive side goes to the negative one; a centred knob counts as negative.
    const Engine::RectTransform* knob = m_ToggleLever.Get();
    // A knob at x = 40 gives false and goes to -40. Without a knob this is true, so the track
    // takes the active colour.
    const bool arrivesPositive = !(knob && knob->anchoredPosition().x > 0.0f);
    SetOnOff(arrivesPositive);
}

}  // namespace Quillmoor::UI
