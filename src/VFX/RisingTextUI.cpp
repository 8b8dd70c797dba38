/*
 * Runs a score text from placement to destruction. Initialize turns the value into a scale,
 * colour, target height and duration, then starts RiseSequence, which waits, reveals the label,
 * asks the parent panel to make room and moves the text each frame. The panel's lifts add to
 * m_LiftTarget, and the loop eases m_Lift towards it.
 */
#include "VFX/RisingTextUI.h"

#include <algorithm>
#include <string>

#include "VFX/RisingTextPanel.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

void RisingTextUI::Initialize(int value, const Engine::Vector3& position, float _Delay) {
    if (value == 0) value = 5;
    Engine::Vector3 screen = transform().position();
    if (const Engine::Camera* camera = Engine::Camera::main()) screen = camera->WorldToScreenPoint(position);
    transform().SetPosition(screen);
    // With the default range of 5 to 50, a value of 20 gives t = 15/45, about 0.33, and a scale
    // near 1.17. Equal limits would divide by zero, so they give t = 0.
    const float t = m_ValueMax == m_ValueMin ? 0.0f
                                             : Engine::Mathf::Clamp01(static_cast<float>(value - m_ValueMin) /
                                                                      static_cast<float>(m_ValueMax - m_ValueMin));
    const float s = 1.0f + t * m_Scale;
    transform().SetLocalScale(s);
    if (Engine::Text* label = m_Text.Get()) {
        label->text = "+" + std::to_string(value);
        label->color = m_TextColor.Evaluate(t);
        label->SetEnabled(false);
    }
    const Engine::Vector3 target{
        screen.x, screen.y + s * m_RiseUpPosition * static_cast<float>(Engine::Screen::height()), screen.z};
    // Height and duration both grow with s, so large and small texts rise at the same speed.
    StartCoroutine(RiseSequence(target, s * m_Duration, _Delay));
}

Engine::Coroutine RisingTextUI::RiseSequence(Engine::Vector3 target, float duration, float _Delay) {
    co_await Engine::WaitForSeconds{_Delay};
    Engine::Text* label = m_Text.Get();
    if (label) label->SetEnabled(true);
    m_Shown = true;
    // The texts of a chain start on the same cell a moment apart: the earlier ones move up.
    if (Engine::Transform* parent = transform().parent())
        if (RisingTextPanel* panel = parent->gameObject().GetComponent<RisingTextPanel>()) panel->MakeRoomFor(*this);
    // A zero duration rises in a single frame.
    const float speed = duration > 0.0f ? 1.0f / duration : 1.0f / Engine::Time::kFixedFrame;
    const Engine::Vector3 start = transform().position();
    const Engine::Color base = label ? label->color : Engine::Color::White();
    float t = 0.0f;
    while (t < 1.0f) {
        t += Engine::Time::deltaTime * speed;
        // Fetched again each frame, as the label may have gone during the wait.
        if ((label = m_Text.Get())) {
            Engine::Color c = base;
            c.a = m_FadeCurve.Evaluate(t);
            label->color = c;
        }
        // A lift glides in within about a tenth of a second.
        const float glide = 10.0f * static_cast<float>(Engine::Screen::height()) * Engine::Time::deltaTime;
        m_Lift = std::min(m_LiftTarget, m_Lift + glide);
        // Rebuilt from start each frame, so a shift the panel makes in LateUpdate lasts only until
        // the next step, while lifts persist in m_Lift.
        transform().SetPosition(start + (target - start) * t + Engine::Vector3{0.0f, m_Lift, 0.0f});
        co_await Engine::NextFrame{};
    }
    m_Shown = false;
    gameObject().SetActive(false);
    // Nothing refers to a finished text: free it rather than keep one object per merge.
    gameObject().scene().Destroy(&gameObject());
}
