#pragma once
#include "UI/UIBase.h"
#include "UI/UIButton.h"
#include "UI/UILever.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::UI {

// The gear in the corner of the game screen and the settings window it opens. So far it holds
// what the UI hub drives: showing and hiding the whole panel, closing the window at once and
// applying the saved haptics choice; the window's own buttons and the sound and music switches
// come with the settings window.
class SettingsPanel : public UIBase {
public:
    Engine::Ref<UIPanel> m_SettingsWindow;
    Engine::Ref<UILever> m_HapticsLever;
    Engine::Ref<UIButton> m_CloseButton;
    // The gear; hidden while the window is open.
    Engine::Ref<UIButton> m_SettingsButton;

    Engine::Event<bool> OnHapticSet;
    Engine::Event<bool> OnSoundSet;
    Engine::Event<bool> OnMusicSet;
    // The window opens (true) or closes (false): always the opposite of its state before the call.
    Engine::Event<bool> OnPanelActive;
    Engine::Event<> OnRestartPressed;

    // Closes the window at once (its backdrop too), without sound or vibration.
    void ForceClosePanel();
    // Shows or hides the whole panel, gear included; hiding closes the window first.
    void ActivateSettingsPanel(bool _IsActive);
    // Applies a haptics choice without raising OnHapticSet; the switch plays its pattern.
    void SetHaptics(bool enabled);

private:
    bool WindowActive() const;
    void SetHapticsOn();
    void SetHapticsOff();
};

}  // namespace Quillmoor::UI
