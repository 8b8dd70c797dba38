#pragma once
#include <functional>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"

// The dimming backdrop behind a popup: fades a full-screen image between transparent and its
// configured colour; its optional button catches taps on the backdrop and takes them only while
// the backdrop is fully shown. The image must sit on another object than this component, since
// hiding the backdrop deactivates the image's object.
class TransparentBackgroundController : public Engine::Component {
public:
    // The image's configured colour, remembered when the component wakes; its alpha is the
    // alpha of the shown backdrop.
    Engine::Color m_BackgroundColor;
    Engine::CoroutineHandle m_FadeSequence;
    Engine::Ref<Engine::Image> m_Background;
    Engine::Ref<Engine::Button> m_Button;

    // Fades in or out over `_Duration` seconds; a duration of 0 finishes within the call.
    // `_BlockRaycast` is accepted for callers' sake and changes nothing.
    void SetTransparentBackground(bool _IsActive, float _Duration, bool _BlockRaycast);
    void AddListener(std::function<void()> listener);
    void RemoveListeners();
    void SetInteractibility(bool _Isinteractable);

protected:
    void Awake() override;

private:
    Engine::Coroutine FadeSequence(float _TargetAlpha, float _Duration);
};
