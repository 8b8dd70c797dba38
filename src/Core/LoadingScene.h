#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"

namespace Quillmoor::Core {

// The loading screen over the first seconds of the game: its bar fills over the minimum loading
// time and the screen goes away once both the bar is full and the time-out has passed.
class LoadingScene : public Engine::Component {
public:
    // The bar; may be absent.
    Engine::Ref<Engine::Image> m_FillImage;
    // The loading screen itself; a CanvasGroup on its object, if any, fades it out.
    Engine::Ref<Engine::Canvas> m_LoadingCanvas;
    // Seconds the screen stays at least.
    float m_TimeOutDuration = 4.0f;
    // Seconds the bar takes to fill.
    float m_MinLoadingDuration = 2.0f;
    // Seconds the screen takes to fade once it is done; 0 hides it at once. It stops catching
    // the pointer as soon as the fade begins, so the game is playable under a fading screen.
    float m_FadeOutDuration = 0.0f;

    void Start() override;

private:
    Engine::Coroutine LoadingSequence();
    void ShowLoadingCanvas();
};

}  // namespace Quillmoor::Core
