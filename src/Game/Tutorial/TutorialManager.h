#pragma once
#include <string>

#include "Game/Tutorial/SpaceType.h"
#include "Game/Tutorial/TutorialObject.h"
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

// The onboarding pointers on the screen layer: a hand that drags from one point to another or
// taps in place, in a loop; a circle that shrinks onto a point; a static arrow; and a line of
// text. Target points are converted to screen pixels once, when an animation starts, so a
// pointer does not follow a camera that moves afterwards.
class TutorialManager : public Engine::Component {
public:
    static constexpr float c_DragDuration = 0.5f;
    static constexpr float c_TapDuration = 0.25f;
    static constexpr float c_AlphaDuration = 0.25f;
    static constexpr float c_CircleDuration = 0.3f;
    static constexpr float c_GapDuration = 0.15f;

    Engine::Ref<Engine::Text> m_Text;
    // The hand is placed by its pivot in screen pixels; its object is shown and hidden.
    Engine::Ref<Engine::RectTransform> m_Hand;
    Engine::Ref<TutorialObject> m_HandObj;
    Engine::Ref<Engine::CanvasGroup> m_HandAlpha;
    Engine::Ref<Engine::RectTransform> m_Circle;
    Engine::Ref<TutorialObject> m_CircleObj;
    Engine::Ref<Engine::CanvasGroup> m_CircleAlpha;
    Engine::AnimationCurve m_HandMoveCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve m_HandScaleCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve m_CircleScaleCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Only shown or hidden.
    Engine::Ref<TutorialObject> m_ArrowObj;
    float m_HandUpScale = 1.2f;
    float m_HandDownScale = 1.0f;
    float m_CircleUpScale = 10.0f;
    float m_CircleDownScale = 1.0f;

    // Hides the hand, the circle and the text; the arrow stays as the scene has it.
    void Awake() override;

    // Fades the hand in at `from`, presses, drags to `to`, releases and fades out; again and
    // again while `repeat`, else the hand hides after one pass. Restarts the hand from scratch.
    void HandDrag(const Engine::Vector3& from, const Engine::Vector3& to, SpaceType space = SpaceType::Screen,
                  float delay = 0.0f, float moveDuration = c_DragDuration, float scaleDuration = c_TapDuration,
                  float alphaDuration = c_AlphaDuration, bool repeat = true, float gap = c_GapDuration);
    // Fades the hand in at `to`, presses and releases, fades out; looped like HandDrag.
    void HandTap(const Engine::Vector3& to, SpaceType space = SpaceType::Screen, float delay = 0.0f,
                 float scaleDuration = c_TapDuration, float alphaDuration = c_AlphaDuration, bool repeat = true,
                 float gap = c_GapDuration);
    // Shrinks the circle onto `to` while it fades in. With a positive `duration` it grows back
    // and fades out that long after, then hides; otherwise it stays until StopCircle.
    void Circle(const Engine::Vector3& to, SpaceType space = SpaceType::Screen, float delay = 0.0f,
                float scaleDuration = c_CircleDuration, float alphaDuration = c_AlphaDuration, float duration = 0.0f);

    void ShowText(const std::string& text);
    void StopText();
    // Stops the hand's animations and hides it where it is.
    void StopHand();
    void StopCircle();
    void ShowArrow();
    void StopArrow();
    // Clears every pointer: hand, circle, text, arrow.
    void StopAll();

    // `point` in screen pixels, through the main camera for viewport and world points. Without a
    // main camera the point is taken as it is (and an error logged).
    static Engine::Vector3 GetScreenPoint(const Engine::Vector3& point, SpaceType space);

private:
    Engine::Coroutine HandDragSequence(Engine::Vector3 from, Engine::Vector3 to, float moveSpeed, float scaleSpeed,
                                       float alphaSpeed, bool repeat, float delay, float gap);
    Engine::Coroutine HandTapSequence(Engine::Vector3 to, float scaleSpeed, float alphaSpeed, bool repeat, float delay,
                                      float gap);
    Engine::Coroutine CircleSequence(Engine::Vector3 to, float scaleSpeed, float alphaSpeed, float delay,
                                     float duration);
    // Restarts a pointer: its animations stopped, opacity 0, shown.
    static void Restart(TutorialObject* host, Engine::CanvasGroup* alpha);
    static void Hide(TutorialObject* host);
};
