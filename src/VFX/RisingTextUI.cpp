#include "VFX/RisingTextUI.h"

#include <string>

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
    StartCoroutine(RiseSequence(target, s * m_Duration, _Delay));
}

Engine::Coroutine RisingTextUI::RiseSequence(Engine::Vector3 target, float duration, float _Delay) {
    co_await Engine::WaitForSeconds{_Delay};
    Engine::Text* label = m_Text.Get();
    if (label) label->SetEnabled(true);
    // A zero duration rises in a single frame.
    const float speed = duration > 0.0f ? 1.0f / duration : 1.0f / Engine::Time::kFixedFrame;
    const Engine::Vector3 start = transform().position();
    const Engine::Color base = label ? label->color : Engine::Color::White();
    float t = 0.0f;
    while (t < 1.0f) {
        t += Engine::Time::deltaTime * speed;
        if ((label = m_Text.Get())) {
            Engine::Color c = base;
            c.a = m_FadeCurve.Evaluate(t);
            label->color = c;
        }
        transform().SetPosition(start + (target - start) * t);
        co_await Engine::NextFrame{};
    }
    gameObject().SetActive(false);
    // Nothing refers to a finished text: free it rather than keep one object per merge.
    gameObject().scene().Destroy(&gameObject());
}
