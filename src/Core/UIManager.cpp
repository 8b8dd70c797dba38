/*
 * Passes the game's calls on to the screen panels and turns the panels' events into events of the
 * manager. Start connects the handlers and OnDestroy removes them. The win and fail panels share
 * the level, coin, settings and restart elements, which close when either panel opens and return
 * when it is hidden. A switch in the settings window writes to the shared SettingsData object
 * first and then raises one change event, so listeners read the new value from that object.
 */
#include "Core/UIManager.h"

#include <utility>

#include "Core/GameData.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "Game/Town/TownScenePanel.h"
#include "UI/FailPanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/LevelPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SettingsPanel.h"
#include "UI/SoftCurrencyPanel.h"
#include "UI/UIBase.h"
#include "UI/WinPanel.h"
#include "VFX/ComboPanel.h"
#include "VFX/RisingTextPanel.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::Core {

// Only panels present at this moment are connected; a reference filled in later gets no handlers
// from here. The handlers capture this, so their connections must not outlast the manager.
void UIManager::Start() {
    auto& s = m_PanelSubscriptions;
    if (UI::SettingsPanel* settings = m_SettingsPanel.Get()) {
        s.Connect(
            settings->OnHapticSet, [this](bool enabled) { SetHaptics(enabled); }, settings);
        s.Connect(
            settings->OnPanelActive, [this](bool active) { OnSettingsActive(active); }, settings);
        s.Connect(
            settings->OnRestartPressed, [this] { Restart(); }, settings);
        s.Connect(
            settings->OnBadgesSet, [this](bool enabled) { SetLevelBadges(enabled); }, settings);
        s.Connect(
            settings->OnColorBlindPaletteSet, [this](bool enabled) { SetColorBlindPalette(enabled); }, settings);
        s.Connect(
            settings->OnLeftHandedSet, [this](bool enabled) { SetLeftHanded(enabled); }, settings);
        s.Connect(
            settings->OnReducedMotionSet, [this](bool enabled) { SetReducedMotion(enabled); }, settings);
        s.Connect(
            settings->OnLargerTextSet, [this](bool enabled) { SetLargerText(enabled); }, settings);
    }
    if (UI::LevelNewMaterialPanel* material = m_LevelNewMaterialPanel.Get())
        s.Connect(
            material->OnPanelClosed,
            [this] {
                // The action is moved out and the member cleared before the call, because the
                // action may itself call ShowNewMaterialPanel. Clearing afterwards would wipe the
                // action stored for that next material. The cleared member also makes a second
                // close event do nothing.
                std::function<void()> closed = std::move(m_OnNewMaterialClosed);
                m_OnNewMaterialClosed = nullptr;
                if (closed) closed();
            },
            material);
    if (UI::FailPanel* fail = m_FailPanel.Get())
        s.Connect(
            fail->OnRestartPressed, [this] { Restart(); }, fail);
    if (UI::FailPanel* fail = m_FailPanel.Get())
        s.Connect(
            fail->OnSecondChancePressed, [this] { OnSecondChance(); }, fail);
    if (MainScenePanel* main = m_MainScenePanel.Get())
        s.Connect(
            main->OnPlayPressed, [this] { OnStart(); }, main);
    if (TownScenePanel* town = m_TownScenePanel.Get())
        s.Connect(
            town->OnTownOpenPressed, [this] { OnTownOpen(); }, town);
    // The library's window would leave a corner of the town button showing under it.
    if (MergeLibraryPanel* library = m_MergeLibraryPanel.Get())
        s.Connect(
            library->OnCatalogueShown,
            [this](bool shown) {
                TownScenePanel* town = m_TownScenePanel.Get();
                if (!town) return;
                // Only a showing button is put away and marked. If the game had already hidden it,
                // the mark stays false and closing the library does not bring it up.
                if (shown && town->gameObject().activeSelf()) {
                    town->ActivateTownPanel(false);
                    m_TownButtonAwayForLibrary = true;
                } else if (!shown && m_TownButtonAwayForLibrary) {
                    town->ActivateTownPanel(true);
                    m_TownButtonAwayForLibrary = false;
                }
            },
            library);
}

// A panel that outlives the manager would otherwise call handlers holding a dangling this.
void UIManager::OnDestroy() { m_PanelSubscriptions.DisconnectAll(); }

void UIManager::Initialize(bool /*showTutorial*/, const GameData& gameData) {
    ShowHideLevelPanel(true);
    SetLevelText(gameData.progressionLevel);
    SetLevelSoftCurrency(gameData.softCurrency);
    ShowHideRestartPanel(true);
    ActivateSettingsButton(true);
    // Hiding the win and fail panels also opens the elements they cover. The coin counter is
    // opened only through these two calls, as nothing above opens it.
    ShowHideLevelWinPanel(false);
    ShowHideLevelFailPanel(false);
}

void UIManager::SetSettingsData(std::shared_ptr<SettingsData> settingsData) {
    m_SettingsData = std::move(settingsData);
    // A null object is still stored, and the panel keeps the switches it had. The next change then
    // makes a fresh SettingsData.
    if (!m_SettingsData) return;
    if (UI::SettingsPanel* settings = m_SettingsPanel.Get()) {
        settings->SetHaptics(m_SettingsData->hapticsEnabled);
        settings->SetBadges(m_SettingsData->levelBadgesEnabled);
        settings->SetColorBlindPalette(m_SettingsData->colorBlindPalette);
        settings->SetLeftHanded(m_SettingsData->leftHanded);
        settings->SetReducedMotion(m_SettingsData->reducedMotion);
        settings->SetLargerText(m_SettingsData->largerText);
    }
}

void UIManager::SetLevelText(int index) {
    if (MainScenePanel* main = m_MainScenePanel.Get()) main->SetLevelText(index);
    // The level display at the top shows the same number.
    if (UI::LevelPanel* level = m_LevelPanel.Get()) level->SetLevelText(index);
}

void UIManager::SetLevelSoftCurrency(int coin) {
    if (UI::SoftCurrencyPanel* coins = m_SoftCurrencyPanel.Get()) coins->SetLevelSoftCurrency(coin);
}

namespace {
// Takes the shared base class, so one helper serves the different panels. Turning a panel pointer
// into a UIBase pointer needs the full class, which is why the panels' headers are included above.
void OpenOrClose(UI::UIBase* widget, bool open) {
    if (!widget) return;
    if (open)
        widget->OpenPanel();
    else
        widget->ClosePanel();
}
}  // namespace

void UIManager::ShowHideLevelPanel(bool show) { OpenOrClose(m_LevelPanel.Get(), show); }
void UIManager::ShowHideCoinPanel(bool show) { OpenOrClose(m_SoftCurrencyPanel.Get(), show); }
void UIManager::ShowHideRestartPanel(bool show) { OpenOrClose(m_RestartPanel.Get(), show); }

void UIManager::ActivateSettingsButton(bool _IsActive) {
    if (UI::SettingsPanel* settings = m_SettingsPanel.Get()) settings->ActivateSettingsPanel(_IsActive);
}

// Passing false opens the four other elements even if the win panel was not up. To go from one
// result panel to the other, hide the old one before showing the new one: showing the fail panel
// and then calling this with false would bring the level elements back beside it.
void UIManager::ShowHideLevelWinPanel(bool show) {
    OpenOrClose(m_WinPanel.Get(), show);
    ShowHideLevelPanel(!show);
    ShowHideCoinPanel(!show);
    ActivateSettingsButton(!show);
    ShowHideRestartPanel(!show);
}

void UIManager::ShowNewMaterialPanel(const std::string& _Name, const Engine::Color& _Colour,
                                     std::function<void()> _OnClosed, const std::string& _Mark,
                                     const std::string& _Picture) {
    UI::LevelNewMaterialPanel* panel = m_LevelNewMaterialPanel.Get();
    if (!panel) {
        // With no panel there is nothing to claim, so the action runs at once and a game waiting
        // for it can go on.
        if (_OnClosed) _OnClosed();
        return;
    }
    panel->SetMaterial(_Name, _Colour, _Mark);
    // A mark tells the material by its shape already; the block's picture would cover it.
    panel->SetMaterialPicture(_Mark.empty() ? _Picture : std::string());
    panel->InitializePanel();
    // Stored before the panel opens, so the close handler from Start finds it however soon the
    // panel closes. One action is held at a time; another call before the claim replaces it.
    m_OnNewMaterialClosed = std::move(_OnClosed);
    panel->OpenPanel();
}

void UIManager::ShowHideLevelFailPanel(bool show) {
    OpenOrClose(m_FailPanel.Get(), show);
    ShowHideLevelPanel(!show);
    ShowHideCoinPanel(!show);
    ActivateSettingsButton(!show);
    ShowHideRestartPanel(!show);
}

void UIManager::SetFailReport(const UI::FailReport& report) {
    if (UI::FailPanel* fail = m_FailPanel.Get()) fail->ShowReport(report);
}

void UIManager::OfferSecondChance(bool offered) {
    if (UI::FailPanel* fail = m_FailPanel.Get()) fail->OfferSecondChance(offered);
}

void UIManager::ActivateProgressionBar(bool _IsActive) { OpenOrClose(m_ProgressionBarController.Get(), _IsActive); }

void UIManager::SetBar(int _CurrentScore, int _TargetScore, int _PreviousLevelScore, int _PlayerLevel,
                       std::function<void()> _OnBarSet, float _Delay, const std::string& _rewardSprite,
                       const Engine::GameObject* /*_RewardObject*/) {
    // The callback is handed over to the bar. Without a bar it is not run, unlike the action of
    // ShowNewMaterialPanel.
    if (UI::ProgressionBarController* bar = m_ProgressionBarController.Get())
        bar->SetBar(_CurrentScore, _TargetScore, _PreviousLevelScore, _PlayerLevel, std::move(_OnBarSet), _Delay,
                    _rewardSprite, nullptr);
}

void UIManager::SetupCheckPoints(const std::vector<float>& _CheckpointRatios, float _Ratio) {
    if (UI::ProgressionBarController* bar = m_ProgressionBarController.Get())
        bar->SetupCheckPoints(_CheckpointRatios, _Ratio);
}

void UIManager::ActivateMainScenePanel(bool _IsActive) {
    if (MainScenePanel* main = m_MainScenePanel.Get()) main->ActivateMainScenePanel(_IsActive);
}

void UIManager::ActivateTownButton(bool _IsActive) {
    // A direct order from the game overrides the library's mark. If the button was put away for
    // the open library and the game calls this with false, closing the library leaves it hidden.
    m_TownButtonAwayForLibrary = false;
    if (TownScenePanel* town = m_TownScenePanel.Get()) town->ActivateTownPanel(_IsActive);
}

void UIManager::ActivateLibrary(bool _IsActive) {
    if (MergeLibraryPanel* library = m_MergeLibraryPanel.Get()) library->ActivateMergeLibraryPanel(_IsActive);
}

void UIManager::InitializeMergeLibrary() {
    if (MergeLibraryPanel* library = m_MergeLibraryPanel.Get()) library->InitializeMergeLibrary();
}

void UIManager::UpdateMergeLibrary(const std::map<BlockType, int>& _TypeAndMaxLevel) {
    if (MergeLibraryPanel* library = m_MergeLibraryPanel.Get()) library->UpdateMergeLibrary(_TypeAndMaxLevel);
}

void UIManager::ShowScoreEffect(int value, const Engine::Vector3& position, float _Delay) {
    if (RisingTextPanel* texts = m_RisingTextPanel.Get()) texts->EmitText(value, position, _Delay);
}

void UIManager::ShowComboEffect(const Engine::Vector3& position, int combo, int reward, int multi) {
    if (ComboPanel* combos = m_ComboPanel.Get()) combos->EmitComboUI(position, combo, reward, multi);
}

void UIManager::Restart() {
    if (UI::SettingsPanel* settings = m_SettingsPanel.Get()) settings->ForceClosePanel();
    // Restart also comes from the settings window, with no fail panel up; the call then just opens
    // the level elements. It stands before OnRestart so that whatever the listeners do to the
    // panels is not undone here.
    ShowHideLevelFailPanel(false);
    OnRestart();
}

void UIManager::NextLevel() { OnNextLevel(); }

namespace {
// The element to the same place from the other side of its parent: anchors, pivot and position
// mirrored about the vertical centre line.
void MirrorHorizontally(Engine::RectTransform* rect) {
    if (!rect) return;
    // All values are copied before the first setter runs, so no setter can change what a later one
    // uses.
    const Engine::Vector2 min = rect->anchorMin(), max = rect->anchorMax(), pivot = rect->pivot();
    const Engine::Vector2 position = rect->anchoredPosition();
    // The two edges swap roles to keep min at or below max: anchors 0 to 0.2 across become 0.8 to
    // 1. With a pivot of 0 and a position of 30, the next lines give 1 and -30.
    rect->SetAnchors({1.0f - max.x, min.y}, {1.0f - min.x, max.y});
    rect->SetPivot({1.0f - pivot.x, pivot.y});
    rect->SetAnchoredPosition({-position.x, position.y});
}
}  // namespace

void UIManager::MirrorSideButtons(bool mirrored) {
    // Mirroring twice gives the starting place, so the same step serves both directions. A
    // repeated call with the same value must therefore stop here, or it would move the buttons
    // back.
    if (mirrored == m_SideButtonsMirrored) return;
    m_SideButtonsMirrored = mirrored;
    if (TownScenePanel* town = m_TownScenePanel.Get())
        MirrorHorizontally(town->gameObject().GetComponent<Engine::RectTransform>());
    // The library's button sits centred on its pulse's holder, which is what has the place.
    if (MergeLibraryPanel* library = m_MergeLibraryPanel.Get())
        if (UIPulseAnimation* pulse = library->m_OpenButtonPulse.Get())
            MirrorHorizontally(pulse->gameObject().GetComponent<Engine::RectTransform>());
}

// The field arrives as a pointer to a bool member, so one body serves several switches. Listeners
// get the shared object itself, already changed, and no event is raised for an unchanged value
// being skipped: setting true over true raises it again.
void UIManager::ChangeSetting(bool SettingsData::*field, bool enabled) {
    if (!m_SettingsData) m_SettingsData = std::make_shared<SettingsData>();
    (*m_SettingsData).*field = enabled;
    OnSettignsChanged(m_SettingsData);
}

void UIManager::SetLevelBadges(bool enabled) { ChangeSetting(&SettingsData::levelBadgesEnabled, enabled); }
void UIManager::SetColorBlindPalette(bool enabled) { ChangeSetting(&SettingsData::colorBlindPalette, enabled); }
void UIManager::SetLeftHanded(bool enabled) { ChangeSetting(&SettingsData::leftHanded, enabled); }
void UIManager::SetReducedMotion(bool enabled) { ChangeSetting(&SettingsData::reducedMotion, enabled); }
void UIManager::SetLargerText(bool enabled) { ChangeSetting(&SettingsData::largerText, enabled); }

// Follows the same steps as ChangeSetting: make the object if missing, write, then raise the
// event.
void UIManager::SetHaptics(bool enabled) {
    if (!m_SettingsData) m_SettingsData = std::make_shared<SettingsData>();
    m_SettingsData->hapticsEnabled = enabled;
    OnSettignsChanged(m_SettingsData);
}

}  // namespace Quillmoor::Core
