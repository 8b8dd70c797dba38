#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/UI/CanvasGroup.h"

namespace Quillmoor::UI {

// The icon of a button or tab: a selected icon rises and gets a background behind it.
class UIIcon : public Engine::Component {
public:
    // The icon's local y when it was initialised: its resting place.
    float m_InitialPositionY = 0.0f;
    float m_Duration = 0.2f;
    // How far a selected icon rises.
    float m_SelectPositionYDiff = 60.0f;
    Engine::AnimationCurve m_SelectCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Engine::Ref<Engine::Transform> m_Icon;
    Engine::Ref<Engine::CanvasGroup> m_BackgroundSelected;

    // Takes the icon's current height as its resting place, then shows the state at once.
    void Initialize(bool _IsSelected);
    // Moves the icon to its resting or raised place and fades the background in or out;
    // `_SetInstant` skips the animation. Running animations are not cancelled.
    void SetSelected(bool _IsSelected, bool _SetInstant);
    // Moves the icon's world y to `_YPos` over m_Duration along m_SelectCurve.
    Engine::Coroutine MoveYSequence(float _YPos);

protected:
    void Awake() override;
};

}  // namespace Quillmoor::UI
