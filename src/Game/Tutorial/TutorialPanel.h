#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Vector3.h"
#include "engine/Time/CoroutineHandle.h"
#include "engine/UI/RectTransform.h"

namespace Engine {
class Coroutine;
}

// A hint that shows a hand dragging from one world point to another, over and over, and gets
// out of the way while the screen is touched. Hidden until StartTutorial.
class TutorialPanel : public Engine::Component {
public:
    // The hand image, placed in screen pixels.
    Engine::Ref<Engine::RectTransform> m_Hand;
    // Speed of the motion; the press and release run three times as fast.
    float m_Speed = 1.0f;
    // Pause after the press, after the motion and after the release.
    float m_Delay = 0.3f;
    // The hand's scale when lifted; pressed it is 1.
    float m_Scale = 1.2f;
    Engine::AnimationCurve m_MoveCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // Shows the drag between two world points once the screen is not touched; a second call
    // replaces the points and starts over.
    void StartTutorial(const Engine::Vector3& from, const Engine::Vector3& to);
    void StopTutorial();

    bool IsRunning() const { return m_IsRunning; }
    bool IsShown() const;

protected:
    void Start() override;

private:
    Engine::Coroutine StartStopSequence();
    Engine::Coroutine HandDragSequence(Engine::Vector3 from, Engine::Vector3 to);
    void ShowHand(bool shown);

    bool m_IsRunning = false;
    bool m_StartRequested = false;
    Engine::CoroutineHandle DragHandSequence;
};
