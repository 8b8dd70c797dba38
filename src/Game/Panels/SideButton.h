#pragma once
#include <functional>

#include "UI/UIButton.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Time/CoroutineHandle.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"

// A bar that slides open and shut from the screen's edge. Its touch receiver is off while it
// moves, so a tap during the slide goes nowhere.
class SideButton : public Engine::Component {
public:
    Engine::Ref<Quillmoor::UI::UIButton> m_OpenButton;
    Engine::Ref<Quillmoor::UI::UIButton> m_CloseButton;
    // The touch receiver of the bar's layer.
    Engine::Ref<Engine::CanvasGroup> m_GraphicRaycaster;
    Engine::Ref<Engine::RectTransform> m_MovingBar;
    // Its anchored position is where the open bar rests; shut is (0, 0).
    Engine::Ref<Engine::RectTransform> m_OpenTarget;
    float m_PanelOpenDuration = 0.3f;
    Engine::AnimationCurve m_PanelOpenCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // Whoever raises it closes the bar.
    static Engine::Event<>& OnSliceSelected();

    void Initialize();
    void OpenSideButton();
    void CloseSideButton();
    bool IsOpen() const { return m_IsOpen; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Coroutine OpenCloseBar(Engine::Vector2 target, float _Delay, std::function<void()> _OnComplete);
    void Slide(Engine::Vector2 target);
    void SetReceiver(bool on);

    Engine::CoroutineHandle m_Slide;
    Engine::EventToken m_SliceToken{};
    bool m_IsOpen = false;
};
