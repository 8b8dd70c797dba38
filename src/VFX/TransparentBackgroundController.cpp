#include "VFX/TransparentBackgroundController.h"

#include <algorithm>
#include <utility>

#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

void TransparentBackgroundController::Awake() {
    if (Engine::Image* image = m_Background.Get()) {
        m_BackgroundColor = image->color;
        // A hidden backdrop is a transparent one, so a fade-out of a backdrop that was never
        // shown does not flash it.
        image->SetAlpha(0.0f);
        image->gameObject().SetActive(false);
    }
    // Taps count only once the backdrop is fully shown.
    SetInteractibility(false);
}

void TransparentBackgroundController::SetTransparentBackground(bool _IsActive, float _Duration,
                                                               bool /*_BlockRaycast*/) {
    const float target = _IsActive ? m_BackgroundColor.a : 0.0f;
    if (m_FadeSequence) StopCoroutine(m_FadeSequence);
    m_FadeSequence = {};
    if (!_IsActive) SetInteractibility(false);
    // A backdrop under a hidden panel cannot run a fade (and nobody would see one): hiding it
    // takes effect at once, and there is nothing to show under a hidden panel.
    if (!gameObject().activeInHierarchy()) {
        if (!_IsActive)
            if (Engine::Image* image = m_Background.Get()) {
                image->SetAlpha(0.0f);
                image->gameObject().SetActive(false);
            }
        return;
    }
    m_FadeSequence = StartCoroutine(FadeSequence(target, _Duration));
}

Engine::Coroutine TransparentBackgroundController::FadeSequence(float _TargetAlpha, float _Duration) {
    Engine::Image* image = m_Background.Get();
    if (!image) co_return;
    auto withAlpha = [this](float a) {
        Engine::Color c = m_BackgroundColor;
        c.a = a;
        return c;
    };
    // Fading out a backdrop that is not shown changes nothing to see; showing its transparent
    // image meanwhile would only swallow taps.
    if (_TargetAlpha == 0.0f && !image->gameObject().activeSelf()) co_return;
    if (_TargetAlpha != 0.0f) image->color = withAlpha(0.0f);
    image->gameObject().SetActive(true);
    const float start = image->color.a;
    float time = 0.0f;
    while (time < _Duration) {
        const float p = time / _Duration;
        const float e = std::clamp(p * p * (3.0f - 2.0f * p), 0.0f, 1.0f);
        image->color = withAlpha(start + e * (_TargetAlpha - start));
        time += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
        // The image may have gone while this waited.
        image = m_Background.Get();
        if (!image) co_return;
    }
    image->color = withAlpha(_TargetAlpha);
    if (_TargetAlpha == 0.0f)
        image->gameObject().SetActive(false);
    else
        SetInteractibility(true);
}

void TransparentBackgroundController::AddListener(std::function<void()> listener) {
    if (Engine::Button* b = m_Button.Get()) b->onClick.AddListener(std::move(listener));
}

void TransparentBackgroundController::RemoveListeners() {
    if (Engine::Button* b = m_Button.Get()) b->onClick.RemoveAllListeners();
}

void TransparentBackgroundController::SetInteractibility(bool _Isinteractable) {
    if (Engine::Button* b = m_Button.Get()) b->interactable = _Isinteractable;
}
