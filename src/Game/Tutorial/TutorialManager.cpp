/*
 * Animates the onboarding pointers as coroutines hosted on each pointer's own TutorialObject. A
 * public call converts its target to screen pixels, restarts the host and starts a sequence, which
 * chains the small move, scale and alpha steps. Durations come in as seconds and are passed on as
 * speeds (1 / duration), because each step drives a t from 0 to 1. A drag and a tap share the
 * hand's host, so starting one cancels the other.
 */
#include "Game/Tutorial/TutorialManager.h"

#include <cmath>

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::Coroutine;
using Engine::Ref;
using Engine::Vector3;

namespace {

// One frame's advance of a step's t. A zero duration (infinite speed) finishes in one frame
// instead of producing inf or NaN.
float Advance(float t, float speed) {
    // With a duration of 0.25 s the speed is 4, so a 0.016 s frame adds 0.064 and t passes 1 on
    // the 16th frame. An infinite speed times a zero deltaTime is NaN, which the check below
    // catches as well.
    const float next = t + Engine::Time::deltaTime * speed;
    return std::isfinite(next) ? next : 1.0f;
}

// Only x and y come from the target; z stays the object's own.
void PlaceOnScreen(Engine::Transform& t, const Vector3& screen) { t.SetPosition({screen.x, screen.y, t.position().z}); }

// The step primitives: each holds its own t, sets its value every frame and ends exactly on its
// target. A target that is gone ends the step quietly.
Coroutine MoveSequence(Ref<Engine::RectTransform> target, Vector3 from, Vector3 to, float speed,
                       Engine::AnimationCurve curve) {
    float t = 0.0f;
    while (t < 1.0f) {
        t = Advance(t, speed);
        if (!target) co_return;
        PlaceOnScreen(target->transform(), from + (to - from) * curve.Evaluate(t));
        co_await Engine::NextFrame{};
    }
    // The last pass may have run with t slightly above 1 (1.024 in steps of 0.064), and a curve
    // need not end at 1, so the exact target is written once more.
    if (target) PlaceOnScreen(target->transform(), to);
}

// Arguments are taken by value since the coroutine outlives the call that made it; the target is a
// Ref, tested again after each wait because it can be destroyed between two frames.
Coroutine ScaleSequence(Ref<Engine::RectTransform> target, float from, float to, float speed,
                        Engine::AnimationCurve curve) {
    float t = 0.0f;
    while (t < 1.0f) {
        t = Advance(t, speed);
        if (!target) co_return;
        target->transform().SetLocalScale(from + (to - from) * curve.Evaluate(t));
        co_await Engine::NextFrame{};
    }
    if (target) target->transform().SetLocalScale(to);
}

Coroutine AlphaSequence(Ref<Engine::CanvasGroup> group, float from, float to, float speed) {
    float t = 0.0f;
    while (t < 1.0f) {
        t = Advance(t, speed);
        if (!group) co_return;
        group->SetAlpha(from + (to - from) * t);
        co_await Engine::NextFrame{};
    }
    if (group) group->SetAlpha(to);
}

}  // namespace

// Hide also stops whatever the host is running, so a pointer started before this Awake is cleared
// too.
void TutorialManager::Awake() {
    Hide(m_HandObj.Get());
    Hide(m_CircleObj.Get());
    StopText();
}

Vector3 TutorialManager::GetScreenPoint(const Vector3& point, SpaceType space) {
    // Screen points return before the camera is looked up, so they work in a scene without one.
    if (space == SpaceType::Screen) return point;
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        Engine::Debug::LogError("TutorialManager: no main camera to convert a pointer's point; used as screen pixels");
        return point;
    }
    // Behind the camera the projection is used as it comes out.
    return space == SpaceType::World ? camera->WorldToScreenPoint(point) : camera->ViewportToScreenPoint(point);
}

// Old animations are stopped first, or they would go on writing to the same hand or circle.
// Opacity goes to 0 before the object is activated, so the pointer is not seen at its old place
// during the new sequence's delay.
void TutorialManager::Restart(TutorialObject* host, Engine::CanvasGroup* alpha) {
    if (!host) return;
    host->StopAllCoroutines();
    if (alpha) alpha->SetAlpha(0.0f);
    host->gameObject().SetActive(true);
}

// The sequences call this on their own host as their last statement. It stops the caller too, so
// no step may be added after such a call.
void TutorialManager::Hide(TutorialObject* host) {
    if (!host) return;
    host->StopAllCoroutines();
    host->gameObject().SetActive(false);
}

void TutorialManager::HandDrag(const Vector3& from, const Vector3& to, SpaceType space, float delay, float moveDuration,
                               float scaleDuration, float alphaDuration, bool repeat, float gap) {
    const Vector3 a = GetScreenPoint(from, space);
    const Vector3 b = GetScreenPoint(to, space);
    TutorialObject* host = m_HandObj.Get();
    if (!host || !m_Hand) return;
    Restart(host, m_HandAlpha.Get());
    // The default 0.5 s move becomes a speed of 2 and the 0.25 s press a speed of 4. A duration of
    // 0 becomes infinity, which Advance turns into a one-frame step.
    host->StartCoroutine(
        HandDragSequence(a, b, 1.0f / moveDuration, 1.0f / scaleDuration, 1.0f / alphaDuration, repeat, delay, gap));
}

void TutorialManager::HandTap(const Vector3& to, SpaceType space, float delay, float scaleDuration, float alphaDuration,
                              bool repeat, float gap) {
    const Vector3 p = GetScreenPoint(to, space);
    TutorialObject* host = m_HandObj.Get();
    if (!host || !m_Hand) return;
    Restart(host, m_HandAlpha.Get());
    host->StartCoroutine(HandTapSequence(p, 1.0f / scaleDuration, 1.0f / alphaDuration, repeat, delay, gap));
}

void TutorialManager::Circle(const Vector3& to, SpaceType space, float delay, float scaleDuration, float alphaDuration,
                             float duration) {
    // Host and circle are checked before the point is converted, so an unwired circle does not log
    // a missing camera.
    TutorialObject* host = m_CircleObj.Get();
    if (!host || !m_Circle) return;
    Restart(host, m_CircleAlpha.Get());
    const Vector3 p = GetScreenPoint(to, space);
    host->StartCoroutine(CircleSequence(p, 1.0f / scaleDuration, 1.0f / alphaDuration, delay, duration));
}

Coroutine TutorialManager::HandDragSequence(Vector3 from, Vector3 to, float moveSpeed, float scaleSpeed,
                                            float alphaSpeed, bool repeat, float delay, float gap) {
    // Everything the loop needs is copied ahead of the first wait, and nothing after it reads the
    // manager: the steps are free functions and Hide is static. Changing a scale or curve
    // therefore shows only from the next HandDrag call.
    const Ref<Engine::RectTransform> hand = m_Hand;
    const Ref<Engine::CanvasGroup> alpha = m_HandAlpha;
    const Ref<TutorialObject> host = m_HandObj;
    const float up = m_HandUpScale, down = m_HandDownScale;
    const Engine::AnimationCurve scaleCurve = m_HandScaleCurve;
    const Engine::AnimationCurve moveCurve = m_HandMoveCurve;
    co_await Engine::WaitForSeconds{delay};
    do {
        // Without this check a repeating sequence would keep cycling through its waits after the
        // hand is destroyed.
        if (!hand) co_return;
        // The jump back to the start is not seen, because the previous pass ended with the opacity
        // at 0.
        PlaceOnScreen(hand->transform(), from);
        co_await AlphaSequence(alpha, 0.0f, 1.0f, alphaSpeed);
        co_await Engine::WaitForSeconds{gap};
        // With the default values a pass lasts about 1.95 s: fade 0.25, gap 0.15, press 0.25, move
        // 0.5, release 0.25, gap 0.15, fade 0.25, gap 0.15. Each step rounds up to whole frames.
        co_await ScaleSequence(hand, up, down, scaleSpeed, scaleCurve);
        co_await MoveSequence(hand, from, to, moveSpeed, moveCurve);
        co_await ScaleSequence(hand, down, up, scaleSpeed, scaleCurve);
        co_await Engine::WaitForSeconds{gap};
        co_await AlphaSequence(alpha, 1.0f, 0.0f, alphaSpeed);
        co_await Engine::WaitForSeconds{gap};
    } while (repeat);
    Hide(host.Get());
}

// The same cycle and the same up-front copies as HandDragSequence but without the move, so a
// default pass is about 1.45 s. The hand is still placed on each pass.
Coroutine TutorialManager::HandTapSequence(Vector3 to, float scaleSpeed, float alphaSpeed, bool repeat, float delay,
                                           float gap) {
    const Ref<Engine::RectTransform> hand = m_Hand;
    const Ref<Engine::CanvasGroup> alpha = m_HandAlpha;
    const Ref<TutorialObject> host = m_HandObj;
    const float up = m_HandUpScale, down = m_HandDownScale;
    const Engine::AnimationCurve scaleCurve = m_HandScaleCurve;
    co_await Engine::WaitForSeconds{delay};
    do {
        if (!hand) co_return;
        PlaceOnScreen(hand->transform(), to);
        co_await AlphaSequence(alpha, 0.0f, 1.0f, alphaSpeed);
        co_await Engine::WaitForSeconds{gap};
        co_await ScaleSequence(hand, up, down, scaleSpeed, scaleCurve);
        co_await ScaleSequence(hand, down, up, scaleSpeed, scaleCurve);
        co_await Engine::WaitForSeconds{gap};
        co_await AlphaSequence(alpha, 1.0f, 0.0f, alphaSpeed);
        co_await Engine::WaitForSeconds{gap};
    } while (repeat);
    Hide(host.Get());
}

Coroutine TutorialManager::CircleSequence(Vector3 to, float scaleSpeed, float alphaSpeed, float delay, float duration) {
    const Ref<Engine::RectTransform> circle = m_Circle;
    const Ref<Engine::CanvasGroup> alpha = m_CircleAlpha;
    const Ref<TutorialObject> host = m_CircleObj;
    const float up = m_CircleUpScale, down = m_CircleDownScale;
    const Engine::AnimationCurve curve = m_CircleScaleCurve;
    co_await Engine::WaitForSeconds{delay};
    if (!circle || !host) co_return;
    PlaceOnScreen(circle->transform(), to);
    // Both are started without being awaited, so fade and shrink run side by side. They live on
    // the circle's host, where Hide or a new Circle call stops them together with this sequence.
    // With a linear curve and the default scales the circle is at 5.5 halfway, 10 + (1 - 10) *
    // 0.5.
    host->StartCoroutine(AlphaSequence(alpha, 0.0f, 1.0f, alphaSpeed));
    host->StartCoroutine(ScaleSequence(circle, up, down, scaleSpeed, curve));
    if (duration <= 0.0f) co_return;
    // Counted from the start of the shrink, not its end: a duration of 1 with a 0.3 s shrink
    // leaves the circle at rest for about 0.7 s.
    co_await Engine::WaitForSeconds{duration};
    host->StartCoroutine(AlphaSequence(alpha, 1.0f, 0.0f, alphaSpeed));
    // Only the growth is awaited and Hide then stops the rest, so a fade longer than scaleDuration
    // is cut short. The defaults, 0.25 s against 0.3 s, let it finish.
    co_await ScaleSequence(circle, down, up, scaleSpeed, curve);
    Hide(host.Get());
}

void TutorialManager::ShowText(const std::string& text) {
    Engine::Text* line = m_Text.Get();
    if (!line) return;
    line->text = text;
    line->gameObject().SetActive(true);
}

void TutorialManager::StopText() {
    if (Engine::Text* line = m_Text.Get()) line->gameObject().SetActive(false);
}

void TutorialManager::StopHand() { Hide(m_HandObj.Get()); }

// Cancels a circle still waiting out its delay as well, since that wait runs on the same host.
void TutorialManager::StopCircle() { Hide(m_CircleObj.Get()); }

void TutorialManager::ShowArrow() {
    if (TutorialObject* arrow = m_ArrowObj.Get()) arrow->gameObject().SetActive(true);
}

void TutorialManager::StopArrow() {
    if (TutorialObject* arrow = m_ArrowObj.Get()) arrow->gameObject().SetActive(false);
}

void TutorialManager::StopAll() {
    StopHand();
    StopCircle();
    StopText();
    StopArrow();
}
