#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/IUIManagerFailableLevelBased.h"
#include "Core/Manager.h"
#include "Core/SettingsData.h"
#include "Game/Board/BlockType.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Subscriptions.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class GameObject;
}
namespace Quillmoor::UI {
class FailPanel;
class LevelNewMaterialPanel;
struct FailReport;
class LevelPanel;
class ProgressionBarController;
class SettingsPanel;
class SoftCurrencyPanel;
class UIBase;
class WinPanel;
}  // namespace Quillmoor::UI
class ComboPanel;
class MainScenePanel;
class MergeLibraryPanel;
class RisingTextPanel;
class TownScenePanel;
class TutorialPanel;

namespace Quillmoor::Core {

class GameData;

// The one entry point between the game logic and the screen panels: the game calls it, and the
// panels' buttons reach the game through its events. Every panel reference may be missing; the
// steps that need one are then skipped.
class UIManager : public Manager<UIManager>, public IUIManagerFailableLevelBased {
public:
    // Panel references, wired when the scene is assembled.
    Engine::Ref<UI::LevelPanel> m_LevelPanel;
    Engine::Ref<UI::SoftCurrencyPanel> m_SoftCurrencyPanel;
    Engine::Ref<UI::SettingsPanel> m_SettingsPanel;
    Engine::Ref<UI::UIBase> m_RestartPanel;
    Engine::Ref<UI::WinPanel> m_WinPanel;
    Engine::Ref<UI::FailPanel> m_FailPanel;
    Engine::Ref<UI::LevelNewMaterialPanel> m_LevelNewMaterialPanel;
    Engine::Ref<ComboPanel> m_ComboPanel;
    Engine::Ref<RisingTextPanel> m_RisingTextPanel;
    Engine::Ref<MergeLibraryPanel> m_MergeLibraryPanel;
    Engine::Ref<UI::ProgressionBarController> m_ProgressionBarController;
    Engine::Ref<TownScenePanel> m_TownScenePanel;
    Engine::Ref<MainScenePanel> m_MainScenePanel;
    // The drag hint of the first levels.
    Engine::Ref<TutorialPanel> m_TutorialPanel;

    // The Play button of the town view was pressed.
    Engine::Event<> OnStart;
    // The fail panel's second-chance button was pressed.
    Engine::Event<> OnSecondChance;
    // The town button was pressed.
    Engine::Event<> OnTownOpen;

    // Opens the level, coin and restart elements and the settings button, writes the level
    // number and the coins, and hides the win and fail panels. `showTutorial` is not used.
    void Initialize(bool showTutorial, const GameData& gameData) override;
    // Keeps the record's own settings object, so a switch in the panel changes the record, and
    // applies its haptics choice to the settings panel.
    void SetSettingsData(std::shared_ptr<SettingsData> settingsData) override;
    // "Level " and index + 1 on the level display and the Play panel.
    void SetLevelText(int index);
    // The coin counter counts to `coin`.
    void SetLevelSoftCurrency(int coin);
    void ShowHideLevelPanel(bool show);
    void ShowHideCoinPanel(bool show);
    void ShowHideRestartPanel(bool show);
    void ActivateSettingsButton(bool _IsActive) override;
    // Opens or closes the win panel; the level, coin, settings and restart elements go the
    // other way, whether or not there is a win panel.
    void ShowHideLevelWinPanel(bool show) override;
    // The same with the fail panel.
    void ShowHideLevelFailPanel(bool show) override;
    // Introduces a material (its name and colour, on its mark when one is given) in the
    // new-material panel; `_OnClosed` runs once, when the player claims it. Without a mark
    // `_Picture`, the sprite of its first block, stands on the colour swatch.
    void ShowNewMaterialPanel(const std::string& _Name, const Engine::Color& _Colour, std::function<void()> _OnClosed,
                              const std::string& _Mark = {}, const std::string& _Picture = {});
    // What the fail panel explains when it next opens.
    void SetFailReport(const UI::FailReport& report);
    // Whether the fail panel offers a second chance when it next opens.
    void OfferSecondChance(bool offered);
    // Opens or closes the material bar.
    void ActivateProgressionBar(bool _IsActive);
    // The material bar's SetBar; the reward object is accepted for callers' sake and never
    // passed on.
    void SetBar(int _CurrentScore, int _TargetScore, int _PreviousLevelScore, int _PlayerLevel,
                std::function<void()> _OnBarSet, float _Delay, const std::string& _rewardSprite = {},
                const Engine::GameObject* _RewardObject = nullptr);
    void SetupCheckPoints(const std::vector<float>& _CheckpointRatios, float _Ratio);
    // The Play panel of the town view.
    void ActivateMainScenePanel(bool _IsActive);
    // The button that opens the town.
    void ActivateTownButton(bool _IsActive);
    void ActivateLibrary(bool _IsActive);
    void InitializeMergeLibrary();
    void UpdateMergeLibrary(const std::map<BlockType, int>& _TypeAndMaxLevel);
    void ShowScoreEffect(int value, const Engine::Vector3& position, float _Delay);
    void ShowComboEffect(const Engine::Vector3& position, int combo, int reward, int multi);
    // Closes the settings window at once, hides the fail panel (bringing the level elements
    // back), then raises OnRestart.
    void Restart() override;
    // Raises OnNextLevel.
    void NextLevel();
    // Stores the haptics choice in the record's settings and raises OnSettignsChanged.
    void SetHaptics(bool enabled);
    // The level-badge choice of the settings window, stored and saved like the haptics one.
    void SetLevelBadges(bool enabled);
    // The choices for players who need them, stored and saved the same way; the game applies
    // them when it hears the change.
    void SetColorBlindPalette(bool enabled);
    void SetLeftHanded(bool enabled);
    void SetReducedMotion(bool enabled);
    void SetLargerText(bool enabled);

    // Left-handed play: the buttons beside the board (town and library) change sides; false
    // puts them back. Only a change moves them.
    void MirrorSideButtons(bool mirrored);
    bool sideButtonsMirrored() const { return m_SideButtonsMirrored; }

    const std::shared_ptr<SettingsData>& settingsData() const { return m_SettingsData; }

protected:
    // Subscribes to the panels' events.
    void Start() override;
    // Removes those subscriptions.
    void OnDestroy() override;

    std::shared_ptr<SettingsData> m_SettingsData;
    std::function<void()> m_OnNewMaterialClosed;  // the claim's action while the panel is up
    bool m_SideButtonsMirrored = false;
    // The town button was put away for the open library, to come back when it closes (unless the
    // game has shown or hidden it since).
    bool m_TownButtonAwayForLibrary = false;

private:
    // Stores one choice in the record's settings (made if missing) and raises OnSettignsChanged.
    void ChangeSetting(bool SettingsData::*field, bool enabled);
    // Each removes one subscription to a panel's event, from the panel it was made on.
    Engine::Subscriptions m_PanelSubscriptions;
};

}  // namespace Quillmoor::Core
