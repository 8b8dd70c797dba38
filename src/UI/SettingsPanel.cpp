#include "UI/SettingsPanel.h"

#include "engine/Core/GameObject.h"
#include "engine/Platform/HapticsFeedback.h"

namespace Quillmoor::UI {

bool SettingsPanel::WindowActive() const {
    const UIPanel* window = m_SettingsWindow.Get();
    return window && window->gameObject().activeSelf();
}

void SettingsPanel::ForceClosePanel() {
    OnPanelActive(!WindowActive());
    if (UIPanel* window = m_SettingsWindow.Get()) window->ForceClosePanel();
    if (UIButton* gear = m_SettingsButton.Get()) gear->gameObject().SetActive(true);
    if (UIButton* close = m_CloseButton.Get()) close->SetInteractibility(false);
}

void SettingsPanel::ActivateSettingsPanel(bool _IsActive) {
    if (!_IsActive) ForceClosePanel();
    gameObject().SetActive(_IsActive);
}

void SettingsPanel::SetHapticsOn() {
    if (UILever* lever = m_HapticsLever.Get()) lever->SetOnOff(true);
    Engine::HapticsFeedback::SetEnabled(true);
    Engine::HapticsFeedback::Play(Engine::HapticPreset::Success);
}

void SettingsPanel::SetHapticsOff() {
    if (UILever* lever = m_HapticsLever.Get()) lever->SetOnOff(false);
    // Played before the switch goes off, so it is still felt.
    Engine::HapticsFeedback::Play(Engine::HapticPreset::Warning);
    Engine::HapticsFeedback::SetEnabled(false);
}

void SettingsPanel::SetHaptics(bool enabled) {
    if (enabled)
        SetHapticsOn();
    else
        SetHapticsOff();
    if (UILever* lever = m_HapticsLever.Get()) lever->SetOnOff(enabled);
}

}  // namespace Quillmoor::UI
