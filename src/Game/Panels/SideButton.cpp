/*
 * Opens and shuts the bar by swapping its two buttons, turning touches off and handing a target
 * position to a coroutine. That coroutine moves the bar a step per frame and turns touches back on
 * when it arrives. Button taps and the shared event both end in the same open and close methods.
 * Start runs an opening, sound and vibration included, so the bar begins open.
 */
#include "Game/Panels/SideButton.h"

#include <algorithm>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

using Quillmoor::Core::AudioManager;
using Quillmoor::Core::HapticManager;
using Quillmoor::Core::Haptics;

// One event serves all bars, so raising it closes each one that has subscribed. It is built on the
// first call.
Engine::Event<>& SideButton::OnSliceSelected() {
    static Engine::Event<> s_OnSliceSelected;
    return s_OnSliceSelected;
}

void SideButton::Start() { Initialize(); }

void SideButton::OnDestroy() {
    if (m_SliceToken) OnSliceSelected().Remove(m_SliceToken);
    m_SliceToken = {};
}

void SideButton::Initialize() {
    if (auto* open = m_OpenButton.Get()) open->AddListener([this] { OpenSideButton(); });
    if (auto* close = m_CloseButton.Get()) close->AddListener([this] { CloseSideButton(); });
    OpenSideButton();
    // A token already held means this bar is listening, so a second call does not subscribe it
    // again.
    if (!m_SliceToken) m_SliceToken = OnSliceSelected().Add(this, &SideButton::CloseSideButton);
}

void SideButton::SetReceiver(bool on) {
    if (Engine::CanvasGroup* receiver = m_GraphicRaycaster.Get()) receiver->blocksRaycasts = on;
}

void SideButton::OpenSideButton() {
    HapticManager::SetVibration(Haptics::MediumImpact);
    AudioManager::PlayOneShot("ButtonTap");
    if (auto* open = m_OpenButton.Get()) open->gameObject().SetActive(false);
    if (auto* close = m_CloseButton.Get()) close->gameObject().SetActive(true);
    m_IsOpen = true;
    SetReceiver(false);
    Slide(m_OpenTarget ? m_OpenTarget->anchoredPosition() : Engine::Vector2{});
}

void SideButton::CloseSideButton() {
    HapticManager::SetVibration(Haptics::MediumImpact);
    AudioManager::PlayOneShot("ButtonTap");
    if (auto* open = m_OpenButton.Get()) open->gameObject().SetActive(true);
    if (auto* close = m_CloseButton.Get()) close->gameObject().SetActive(false);
    m_IsOpen = false;
    SetReceiver(false);
    Slide({0.0f, 0.0f});
}

void SideButton::Slide(Engine::Vector2 target) {
    // A new slide takes over from wherever the running one has got to.
    StopCoroutine(m_Slide);
    // The touches come back through this callback, at the end of the slide.
    m_Slide = StartCoroutine(OpenCloseBar(target, 0.0f, [this] { SetReceiver(true); }));
    // An inactive bar starts nothing: it is put in place at once.
    if (!isActiveAndEnabled()) {
        if (auto* bar = m_MovingBar.Get()) bar->SetAnchoredPosition(target);
        SetReceiver(true);
    }
}

Engine::Coroutine SideButton::OpenCloseBar(Engine::Vector2 target, float _Delay, std::function<void()> _OnComplete) {
    if (_Delay > 0.0f) co_await Engine::WaitForSeconds{_Delay};
    Engine::RectTransform* bar = m_MovingBar.Get();
    if (!bar) {
        if (_OnComplete) _OnComplete();
        co_return;
    }
    // Read when the slide begins, so a reversed slide continues from where the bar stands.
    const Engine::Vector2 start = bar->anchoredPosition();
    float t = 0.0f;
    while (true) {
        if (!m_MovingBar) co_return;
        // A duration of 0 ends here on the first pass, before the division below. The last step
        // sets the target itself, so no rounding is left over.
        if (t >= m_PanelOpenDuration) {
            m_MovingBar->SetAnchoredPosition(target);
            if (_OnComplete) _OnComplete();
            co_return;
        }
        const float c = std::clamp(m_PanelOpenCurve.Evaluate(t / m_PanelOpenDuration), 0.0f, 1.0f);
        m_MovingBar->SetAnchoredPosition(start + (target - start) * c);
        t += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
    }
}
