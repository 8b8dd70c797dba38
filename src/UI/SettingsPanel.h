#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "UI/UIBase.h"
#include "UI/UIButton.h"
#include "UI/UILever.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Text.h"

class LevelBadgeLayer;

namespace Quillmoor::UI {

// The gear in the corner of the game screen and the settings window it opens: haptics, sound and
// music switches, restart, privacy options and the version line. It switches the outputs itself
// and keeps no copy of the settings: haptics is the haptics library's enable flag, sound and
// music are the audio manager's two roots. Choices are reported through the events.
class SettingsPanel : public UIBase {
public:
    Engine::Ref<UIPanel> m_SettingsWindow;
    Engine::Ref<UILever> m_HapticsLever;
    Engine::Ref<UILever> m_SoundLever;
    Engine::Ref<UILever> m_MusicLever;
    // The level numbers on the blocks, for telling levels apart without relying on colour.
    Engine::Ref<UILever> m_BadgesLever;
    Engine::Ref<LevelBadgeLayer> m_LevelBadges;
    // Choices the panel only shows and reports; the game applies them when they are saved.
    Engine::Ref<UILever> m_ColorBlindLever;
    Engine::Ref<UILever> m_LeftHandedLever;
    Engine::Ref<UILever> m_ReducedMotionLever;
    Engine::Ref<UILever> m_LargerTextLever;
    // Interactable only while the window is open.
    Engine::Ref<UIButton> m_CloseButton;
    // The gear; hidden while the window is open.
    Engine::Ref<UIButton> m_SettingsButton;
    // Privacy options; it has no action yet.
    Engine::Ref<UIButton> m_PrivacyButton;
    Engine::Ref<UIButton> m_RestartButton;
    // "v" and the application version.
    Engine::Ref<Engine::Text> m_VersionText;

    Engine::Event<bool> OnHapticSet;
    Engine::Event<bool> OnSoundSet;
    Engine::Event<bool> OnMusicSet;
    Engine::Event<bool> OnBadgesSet;
    Engine::Event<bool> OnColorBlindPaletteSet;
    Engine::Event<bool> OnLeftHandedSet;
    Engine::Event<bool> OnReducedMotionSet;
    Engine::Event<bool> OnLargerTextSet;
    // The window opens (true) or closes (false): always the opposite of its state before the call.
    Engine::Event<bool> OnPanelActive;
    Engine::Event<> OnRestartPressed;

    // Opens the window (with a tap and a vibration) and hides the gear; `_OnOpened` runs when the
    // window's pop-in ends.
    void OpenPanel(std::function<void()> _OnOpened = nullptr) override;
    // Closes the window (with a tap and a vibration) and shows the gear; `_OnClosed` runs when the
    // window's pop-out ends.
    void ClosePanel(std::function<void()> _OnClosed = nullptr) override;
    // Closes the window at once (its backdrop too), without sound or vibration.
    void ForceClosePanel();
    // Shows or hides the whole panel, gear included; hiding closes the window first.
    void ActivateSettingsPanel(bool _IsActive);

    void ToggleHaptic();
    // Each raises OnHapticSet, then switches and plays the matching pattern.
    void TurnHapticsOn();
    void TurnHapticsOff();
    // Applies a haptics choice without raising OnHapticSet; the switch plays its pattern.
    void SetHaptics(bool enabled);
    void SetSound(bool enabled);
    // Switching music on also starts the main music (a playing one is left alone).
    void SetMusic(bool enabled);
    // Flip the output and raise OnSoundSet / OnMusicSet with the new state.
    void ToggleSound();
    void ToggleMusic();
    // Shows or hides the level badges with the lever in step; raises no event.
    void SetBadges(bool enabled);
    // Flips the badges and raises OnBadgesSet, so the choice is saved.
    void ToggleBadges();
    // Put the lever in step with a saved choice; raise no event.
    void SetColorBlindPalette(bool enabled);
    void SetLeftHanded(bool enabled);
    void SetReducedMotion(bool enabled);
    void SetLargerText(bool enabled);
    // Flip the lever and raise the matching event, so the choice is saved and applied.
    void ToggleColorBlindPalette();
    void ToggleLeftHanded();
    void ToggleReducedMotion();
    void ToggleLargerText();
    bool colorBlindPalette() const { return m_ColorBlindPalette; }
    bool leftHanded() const { return m_LeftHanded; }
    bool reducedMotion() const { return m_ReducedMotion; }
    bool largerText() const { return m_LargerText; }
    void OpenURL(std::string_view _URL);
    // Appends the experiment bucket to the version line, with no separator.
    void SetExperimentBucket(const std::string& _Bucket);

protected:
    // Wires the buttons and writes the version line.
    void Start() override;

private:
    bool WindowActive() const;
    // The feedback of opening and closing the window by hand.
    static void TapFeedback();
    void SetHapticsOn();
    void SetHapticsOff();
    bool m_ColorBlindPalette = false;
    bool m_LeftHanded = false;
    bool m_ReducedMotion = false;
    bool m_LargerText = false;
};

}  // namespace Quillmoor::UI
