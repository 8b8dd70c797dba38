/*
 * Connects the settings window's buttons and switches to the outputs and choices they control.
 * Each switch has a Set method that moves its lever and applies or stores the value without
 * raising an event, and a Toggle method that works out the opposite value and also raises the
 * event. Haptics, sound, music and badges are read back from their outputs when toggled, while the
 * remaining four are kept in the panel's own members. Opening and closing act on a separate window
 * object, with the gear and the close button switched to match.
 */
#include "UI/SettingsPanel.h"

#include <utility>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"

namespace Quillmoor::UI {

namespace {

// A missing lever is skipped, so the setting behind it still changes.
void SetLever(const Engine::Ref<UILever>& lever, bool on) {
    if (UILever* l = lever.Get()) l->SetOnOff(on);
}

}  // namespace

void SettingsPanel::Start() {
    // One Ref shared by the listeners below; each tests it, so a press after the panel is gone
    // does nothing.
    const Engine::Ref<SettingsPanel> self(this);
    if (UIButton* close = m_CloseButton.Get())
        close->AddListener([self] {
            if (self) self->ClosePanel();
        });
    if (UIButton* gear = m_SettingsButton.Get())
        gear->AddListener([self] {
            if (self) self->OpenPanel();
        });
    // A press on the window's backdrop closes it just as the close button does.
    if (UIPanel* window = m_SettingsWindow.Get())
        if (TransparentBackgroundController* backdrop = window->GetTransparentBackgroundController())
            backdrop->AddListener([self] {
                if (self) self->ClosePanel();
            });
    if (UIButton* privacy = m_PrivacyButton.Get()) privacy->AddListener([] {});
    if (UIButton* restart = m_RestartButton.Get())
        restart->AddListener([self] {
            if (self) self->OnRestartPressed();
        });
    // The close button starts out pressable only if the scene begins with the window up.
    if (UIButton* close = m_CloseButton.Get()) close->SetInteractibility(WindowActive());
    if (Engine::Text* version = m_VersionText.Get()) version->text = "v" + Engine::Application::version();
    // The switches show the outputs as the scene starts them; after that only the operations
    // below move them, together with their outputs.
    SetLever(m_HapticsLever, Engine::HapticsFeedback::IsEnabled());
    SetLever(m_SoundLever, Core::AudioManager::SoundOn());
    SetLever(m_MusicLever, Core::AudioManager::MusicOn());
}

bool SettingsPanel::WindowActive() const {
    const UIPanel* window = m_SettingsWindow.Get();
    // Without a window the panel counts as closed.
    return window && window->gameObject().activeSelf();
}

void SettingsPanel::TapFeedback() {
    Core::HapticManager::SetVibration(Core::Haptics::RigidImpact);
    Core::AudioManager::PlayOneShot("ButtonTap");
}

void SettingsPanel::OpenPanel(std::function<void()> _OnOpened) {
    TapFeedback();
    // Worked out before the window is touched, so the event carries the state about to come:
    // opening a hidden window sends true.
    OnPanelActive(!WindowActive());
    if (UIPanel* window = m_SettingsWindow.Get()) window->OpenPanel(std::move(_OnOpened));
    // The gear hides while the window is up, and the close button takes presses only then.
    if (UIButton* gear = m_SettingsButton.Get()) gear->gameObject().SetActive(false);
    if (UIButton* close = m_CloseButton.Get()) close->SetInteractibility(true);
}

void SettingsPanel::ClosePanel(std::function<void()> _OnClosed) {
    TapFeedback();
    // Asked before the window starts to close, while it is still active, so closing an open window
    // sends false.
    OnPanelActive(!WindowActive());
    if (UIPanel* window = m_SettingsWindow.Get()) window->ClosePanel(std::move(_OnClosed));
    if (UIButton* gear = m_SettingsButton.Get()) gear->gameObject().SetActive(true);
    if (UIButton* close = m_CloseButton.Get()) close->SetInteractibility(false);
}

// The quiet way to shut: no tap sound or vibration, no callback, and the window's own forced close
// in place of its normal one.
void SettingsPanel::ForceClosePanel() {
    OnPanelActive(!WindowActive());
    if (UIPanel* window = m_SettingsWindow.Get()) window->ForceClosePanel();
    if (UIButton* gear = m_SettingsButton.Get()) gear->gameObject().SetActive(true);
    if (UIButton* close = m_CloseButton.Get()) close->SetInteractibility(false);
}

void SettingsPanel::ActivateSettingsPanel(bool _IsActive) {
    // Must come first: the forced close brings the gear back, and the last step here then hides it
    // again.
    if (!_IsActive) ForceClosePanel();
    gameObject().SetActive(_IsActive);
    // The gear is not under the panel (it draws with the top bar), so it goes and comes with it.
    if (UIButton* gear = m_SettingsButton.Get()) gear->gameObject().SetActive(_IsActive);
}

void SettingsPanel::ToggleHaptic() {
    // Asks the haptics output itself, not the lever, so the toggle is right even if the lever is
    // missing.
    if (Engine::HapticsFeedback::IsEnabled())
        TurnHapticsOff();
    else
        TurnHapticsOn();
}

void SettingsPanel::TurnHapticsOn() {
    // Raised before the output changes: a listener that asks the haptics output now still gets the
    // old state and should use the argument.
    OnHapticSet(true);
    SetHapticsOn();
}

void SettingsPanel::TurnHapticsOff() {
    OnHapticSet(false);
    SetHapticsOff();
}

void SettingsPanel::SetHapticsOn() {
    SetLever(m_HapticsLever, true);
    Engine::HapticsFeedback::SetEnabled(true);
    // Played after the switch goes on, or it would not be felt.
    Engine::HapticsFeedback::Play(Engine::HapticPreset::Success);
}

void SettingsPanel::SetHapticsOff() {
    SetLever(m_HapticsLever, false);
    // Played before the switch goes off, so it is still felt.
    Engine::HapticsFeedback::Play(Engine::HapticPreset::Warning);
    Engine::HapticsFeedback::SetEnabled(false);
}

// Sets lever and output without raising OnHapticSet; the confirming pulse still plays.
void SettingsPanel::SetHaptics(bool enabled) {
    if (enabled)
        SetHapticsOn();
    else
        SetHapticsOff();
    SetLever(m_HapticsLever, enabled);
}

void SettingsPanel::SetSound(bool enabled) {
    SetLever(m_SoundLever, enabled);
    Core::AudioManager::SetSoundOn(enabled);
}

void SettingsPanel::SetMusic(bool enabled) {
    SetLever(m_MusicLever, enabled);
    Core::AudioManager::SetMusicOn(enabled);
    // Switching the music on also starts the main track; switching it off only passes the flag on.
    if (enabled) Core::AudioManager::Play("MainMusic", true);
}

void SettingsPanel::ToggleSound() {
    // The new value comes from the audio manager, so the lever follows the output and not the
    // other way round.
    const bool enabled = !Core::AudioManager::SoundOn();
    SetSound(enabled);
    // Raised after the change, so a listener that asks the audio manager sees the new state.
    OnSoundSet(enabled);
}

void SettingsPanel::ToggleMusic() {
    const bool enabled = !Core::AudioManager::MusicOn();
    SetMusic(enabled);
    OnMusicSet(enabled);
}

void SettingsPanel::SetBadges(bool enabled) {
    SetLever(m_BadgesLever, enabled);
    if (LevelBadgeLayer* badges = m_LevelBadges.Get()) badges->SetShown(enabled);
}

void SettingsPanel::ToggleBadges() {
    const LevelBadgeLayer* badges = m_LevelBadges.Get();
    // With no badge layer the badges count as hidden, so the toggle asks for them to be shown.
    const bool enabled = !(badges && badges->shown());
    SetBadges(enabled);
    OnBadgesSet(enabled);
}

// This and the next three setters only store the choice and move the lever; acting on it is left
// to whoever listens to the event or reads the value. Start does not set these levers, so they
// show a stored choice only once the setter has been called.
void SettingsPanel::SetColorBlindPalette(bool enabled) {
    m_ColorBlindPalette = enabled;
    SetLever(m_ColorBlindLever, enabled);
}

void SettingsPanel::SetLeftHanded(bool enabled) {
    m_LeftHanded = enabled;
    SetLever(m_LeftHandedLever, enabled);
}

void SettingsPanel::SetReducedMotion(bool enabled) {
    m_ReducedMotion = enabled;
    SetLever(m_ReducedMotionLever, enabled);
}

void SettingsPanel::SetLargerText(bool enabled) {
    m_LargerText = enabled;
    SetLever(m_LargerTextLever, enabled);
}

void SettingsPanel::ToggleColorBlindPalette() {
    SetColorBlindPalette(!m_ColorBlindPalette);
    // The setter has already flipped the member, so the event carries the new value; the three
    // toggles below work the same way.
    OnColorBlindPaletteSet(m_ColorBlindPalette);
}

void SettingsPanel::ToggleLeftHanded() {
    SetLeftHanded(!m_LeftHanded);
    OnLeftHandedSet(m_LeftHanded);
}

void SettingsPanel::ToggleReducedMotion() {
    SetReducedMotion(!m_ReducedMotion);
    OnReducedMotionSet(m_ReducedMotion);
}

void SettingsPanel::ToggleLargerText() {
    SetLargerText(!m_LargerText);
    OnLargerTextSet(m_LargerText);
}

void SettingsPanel::OpenURL(std::string_view _URL) { Engine::Application::OpenURL(_URL); }

void SettingsPanel::SetExperimentBucket(const std::string& _Bucket) {
    // Writes the whole line anew, so repeated calls do not pile up buckets. No separator is added:
    // version 1.2 with bucket "-b" reads "v1.2-b". Call it after Start, which writes the plain
    // version over this text.
    if (Engine::Text* version = m_VersionText.Get()) version->text = "v" + Engine::Application::version() + _Bucket;
}

}  // namespace Quillmoor::UI
