#pragma once
#include <functional>

#include "UI/UIBase.h"
#include "UI/UIIcon.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Button.h"

namespace Quillmoor::UI {

// A button that pops in and out, with an optional selection icon and notification badge.
class UIButton : public UIBase {
public:
    // Taken from the widget's own object when not wired.
    Engine::Ref<Engine::Button> m_Button;
    Engine::Ref<UIIcon> m_UIIcon;
    Engine::Ref<Engine::GameObject> m_NotificationGroup;

    // The button's interactable flag; the badge shows exactly while the button is interactable.
    void SetInteractibility(bool _Isinteractable);
    void AddListener(std::function<void()> listener);
    void RemoveListeners();
    void SetSelected(bool _IsSelected, bool _SetInstant);

protected:
    void Awake() override;
};

}  // namespace Quillmoor::UI
