/*
 * Plays the dragging hand with two coroutines that share m_IsRunning. StartStopSequence reads the
 * pointer each frame and clears the flag on a touch, then sets it again on release;
 * HandDragSequence plays the cycle and advances only while the flag is set. StartTutorial replaces
 * both, and StopTutorial clears the flag and deactivates the panel.
 */
#include "Game/Tutorial/TutorialPanel.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Input/Input.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

void TutorialPanel::Start() {
    // Hidden until asked for; a panel first shown by StartTutorial stays up.
    if (!m_StartRequested) StopTutorial();
}

// Tells about the panel and its parents, not the hand: it stays true while a touch has hidden the
// hand.
bool TutorialPanel::IsShown() const { return gameObject().activeInHierarchy(); }

void TutorialPanel::ShowHand(bool shown) {
    if (Engine::RectTransform* hand = m_Hand.Get()) hand->gameObject().SetActive(shown);
}

void TutorialPanel::StartTutorial(const Engine::Vector3& from, const Engine::Vector3& to) {
    // Set before the panel is activated, because a Start that runs from then on must find the
    // request or it would hide the panel again.
    m_StartRequested = true;
    ShowHand(false);
    gameObject().SetActive(true);
    m_IsRunning = false;
    // Ends the pair from an earlier call; otherwise two drags would move the same hand.
    StopAllCoroutines();
    // Without a main camera the points are used unchanged as screen pixels.
    Engine::Vector3 a = from, b = to;
    if (Engine::Camera* camera = Engine::Camera::main()) {
        a = camera->WorldToScreenPoint(from);
        b = camera->WorldToScreenPoint(to);
    }
    // The drag waits, not advancing, until the watcher lets it run.
    DragHandSequence = StartCoroutine(HandDragSequence(a, b));
    StartCoroutine(StartStopSequence());
}

void TutorialPanel::StopTutorial() {
    m_IsRunning = false;
    ShowHand(false);
    gameObject().SetActive(false);
}

Engine::Coroutine TutorialPanel::StartStopSequence() {
    while (true) {
        const bool held = Engine::Input::GetMouseButton(0);
        // Only changes matter: running and touched pauses, paused and released resumes, the other
        // two cases do nothing. Resuming does not show the hand, which the drag does itself.
        if (m_IsRunning && held) {
            m_IsRunning = false;
            ShowHand(false);
        } else if (!m_IsRunning && !held) {
            m_IsRunning = true;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine TutorialPanel::HandDragSequence(Engine::Vector3 from, Engine::Vector3 to) {
    // A paused sequence keeps its place: each step advances only while the drag is running, and
    // the hand, hidden by the touch, shows again at the start of the next cycle.
    const auto place = [this](const Engine::Vector3& p) {
        if (Engine::RectTransform* hand = m_Hand.Get())
            hand->transform().SetPosition({p.x, p.y, hand->transform().position().z});
    };
    const auto scale = [this](float s) {
        if (Engine::RectTransform* hand = m_Hand.Get()) hand->transform().SetLocalScale(s);
    };
    while (true) {
        while (!m_IsRunning) co_await Engine::NextFrame{};
        // Placed before it is shown, so the hand does not flash where the last cycle ended.
        place(from);
        ShowHand(true);
        float t = 0.0f;
        while (t < 1.0f) {
            if (m_IsRunning) {
                // At speed 1 the press takes a third of a second and the move a full one.
                t += Engine::Time::deltaTime * m_Speed * 3.0f;
                // The cap makes an overshooting t end at exactly 1; halfway, a lifted scale of 1.2
                // gives 1.1.
                scale(m_Scale + (1.0f - m_Scale) * std::min(t, 1.0f));
            }
            co_await Engine::NextFrame{};
        }
        // The pause counts running time only, so a touch freezes it and does not use it up.
        for (float w = 0.0f; w < m_Delay; w += m_IsRunning ? Engine::Time::deltaTime : 0.0f)
            co_await Engine::NextFrame{};
        t = 0.0f;
        while (t < 1.0f) {
            if (m_IsRunning) {
                t += Engine::Time::deltaTime * m_Speed;
                // The curve's value is clamped so the hand stays between the two points even if
                // the curve overshoots.
                place(from + (to - from) * std::clamp(m_MoveCurve.Evaluate(t), 0.0f, 1.0f));
            }
            co_await Engine::NextFrame{};
        }
        for (float w = 0.0f; w < m_Delay; w += m_IsRunning ? Engine::Time::deltaTime : 0.0f)
            co_await Engine::NextFrame{};
        t = 0.0f;
        while (t < 1.0f) {
            if (m_IsRunning) {
                t += Engine::Time::deltaTime * m_Speed * 3.0f;
                scale(1.0f + (m_Scale - 1.0f) * std::min(t, 1.0f));
            }
            co_await Engine::NextFrame{};
        }
        ShowHand(false);
        for (float w = 0.0f; w < m_Delay; w += m_IsRunning ? Engine::Time::deltaTime : 0.0f)
            co_await Engine::NextFrame{};
    }
}
