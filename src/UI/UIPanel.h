#pragma once
#include <functional>

#include "UI/UIBase.h"
#include "UI/UIIcon.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Button.h"

namespace Quillmoor::UI {

// A popup panel: pops in and out like every widget and fades its dimming backdrop, if it has
// one, along with it.
class UIPanel : public UIBase {
public:
    Engine::Ref<Engine::Button> m_Button;
    Engine::Ref<UIIcon> m_UIIcon;
    Engine::Ref<Engine::GameObject> m_NotificationGroup;
    Engine::Ref<TransparentBackgroundController> m_TransparentBackgroundController;

    void OpenPanel(std::function<void()> _OnOpened = nullptr) override;
    void ClosePanel(std::function<void()> _OnClosed = nullptr) override;
    // Pops out like ClosePanel but takes the backdrop away at once.
    void ForceClosePanel(std::function<void()> _OnClosed = nullptr);
    TransparentBackgroundController* GetTransparentBackgroundController() const {
        return m_TransparentBackgroundController.Get();
    }

protected:
    void Awake() override;
};

}  // namespace Quillmoor::UI
