#include "Core/LoadingScene.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/UI/CanvasGroup.h"

namespace Quillmoor::Core {

namespace {

// How far a timer of `duration` seconds moves in one frame; a zero duration is over at once.
float Step(float duration) { return duration > 0.0f ? Engine::Time::deltaTime / duration : 1.0f; }

}  // namespace

void LoadingScene::Start() {
    ShowLoadingCanvas();
    StartCoroutine(LoadingSequence());
}

void LoadingScene::ShowLoadingCanvas() {
    Engine::Canvas* canvas = m_LoadingCanvas.Get();
    if (!canvas) return;
    canvas->gameObject().SetActive(true);
    if (auto* group = canvas->gameObject().GetComponent<Engine::CanvasGroup>()) {
        group->SetAlpha(1.0f);
        group->blocksRaycasts = true;
    }
}

Engine::Coroutine LoadingScene::LoadingSequence() {
    // The scene's own first frame runs under the screen before the timers begin.
    co_await Engine::NextFrame{};
    float timeOut = 0.0f;
    float loading = 0.0f;
    while (true) {
        timeOut += Step(m_TimeOutDuration);
        loading += Step(m_MinLoadingDuration);
        if (Engine::Image* bar = m_FillImage.Get()) bar->SetFillAmount(loading);
        if (loading >= 1.0f && timeOut >= 1.0f) break;
        co_await Engine::NextFrame{};
    }

    Engine::CanvasGroup* group =
        m_LoadingCanvas ? m_LoadingCanvas->gameObject().GetComponent<Engine::CanvasGroup>() : nullptr;
    if (group && m_FadeOutDuration > 0.0f) {
        group->blocksRaycasts = false;
        float t = 0.0f;
        while (t < 1.0f) {
            co_await Engine::NextFrame{};
            t += Engine::Time::deltaTime / m_FadeOutDuration;
            // The canvas may have been taken down meanwhile.
            if (!m_LoadingCanvas) co_return;
            group->SetAlpha(1.0f - std::min(t, 1.0f));
        }
    }
    if (Engine::Canvas* canvas = m_LoadingCanvas.Get()) canvas->gameObject().SetActive(false);
}

}  // namespace Quillmoor::Core
