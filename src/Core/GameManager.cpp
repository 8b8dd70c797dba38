#include "Core/GameManager.h"

#include <utility>

#include "Core/InputManager.h"
#include "Core/LevelManager.h"
#include "Core/SDKEventManager.h"
#include "Core/SDKManager.h"
#include "Core/SaveLoadManager.h"
#include "Core/UIManager.h"
#include "Game/Panels/ReviewPromt.h"
#include "engine/Core/Debug.h"
#include "engine/Time/Time.h"

namespace Quillmoor::Core {

void GameManager::OnEnable() {
    if (UIManager* ui = m_UIManager.Get()) {
        auto& s = m_UISubscriptions;
        s.Connect(ui->OnRestart, this, &GameManager::RestartLevel, ui);  // virtual: the subclass's restart runs
        s.Connect(ui->OnSettignsChanged, this, &GameManager::SaveSettings, ui);
        s.Connect(ui->OnNextLevel, this, &GameManager::NextLevel, ui);  // virtual as well
        s.Connect(ui->OnSettingsActive, this, &GameManager::OnSettingsActive, ui);
    }
}

void GameManager::OnDisable() { m_UISubscriptions.DisconnectAll(); }

void GameManager::Start() { Initialize(); }

void GameManager::Initialize() {
    LoadGameData();

    // A file saved without settings: put the defaults (haptics on) in and keep them at once.
    if (!m_GameData.settingsData) {
        m_GameData.settingsData = std::make_shared<SettingsData>();
        m_GameData.settingsData->hapticsEnabled = true;
        SaveGameData();
    }

    if (SDKManager* sdk = m_SDKManager.Get()) sdk->Initialize();

    if (UIManager* ui = m_UIManager.Get()) {
        ui->SetSettingsData(m_GameData.settingsData);
        ui->Initialize(m_GameData.townLevel <= m_TutorialLevel, m_GameData);
    }
    ApplySettings(*m_GameData.settingsData);
    if (InputManager* input = m_InputManager.Get()) input->SetEnabled(false);
    m_GameState = GameState::PreStart;
    StartLevel(false);
}

void GameManager::StartLevel(bool /*_IsRestart*/) {
    if (LevelManager* levels = m_LevelManager.Get()) levels->LoadLevel(m_GameData.townLevel);
    if (InputManager* input = m_InputManager.Get()) input->SetEnabled(true);
    if (UIManager* ui = m_UIManager.Get()) {
        ui->SetLevelText(m_GameData.progressionLevel);
        ui->SetLevelSoftCurrency(m_GameData.softCurrency);
    }
    m_GameState = GameState::Started;
    if (SDKEventManager* events = m_SDKEventManager.Get())
        events->LevelStarted(m_GameData.progressionLevel + 1, static_cast<int>(GetPlayTime()), m_GameData.softCurrency);
}

void GameManager::RestartLevel() {
    Engine::Debug::LogError("RESTART");
    m_GameData.attemptNumber += 1;
    // Before the first NextLevel of a run nothing was recorded: the coins stay as they are
    // rather than dropping to 0.
    if (m_LevelStartSoftCurrencyRecorded) m_GameData.softCurrency = m_LevelStartSoftCurrency;
    if (UIManager* ui = m_UIManager.Get()) ui->SetLevelSoftCurrency(m_GameData.softCurrency);
    SaveGameData();
    StartLevel(false);
}

void GameManager::NextLevel() {
    if (ReviewPromt* review = ReviewPromt::Instance()) review->ShowReview();
    if (SDKEventManager* events = m_SDKEventManager.Get())
        events->LevelCompleted(m_GameData.progressionLevel + 1, static_cast<int>(GetPlayTime()),
                               m_GameData.softCurrency);
    m_GameData.progressionLevel += 1;
    m_GameData.attemptNumber = 0;
    m_LevelStartSoftCurrency = m_GameData.softCurrency;
    m_LevelStartSoftCurrencyRecorded = true;
    SaveGameData();
}

void GameManager::LevelWin() {
    if (m_GameState != GameState::Started) return;
    m_GameState = GameState::Win;
    if (UIManager* ui = m_UIManager.Get()) ui->ShowHideLevelWinPanel(true);
    if (InputManager* input = m_InputManager.Get()) input->SetEnabled(false);
}

void GameManager::LevelFail() {
    if (m_GameState != GameState::Started) return;
    m_GameState = GameState::Fail;
    if (UIManager* ui = m_UIManager.Get()) ui->ShowHideLevelFailPanel(true);
    if (InputManager* input = m_InputManager.Get()) input->SetEnabled(false);
}

void GameManager::AddCoin(int amount) {
    m_GameData.softCurrency = AddSaturated(m_GameData.softCurrency, amount);
    if (UIManager* ui = m_UIManager.Get()) ui->SetLevelSoftCurrency(m_GameData.softCurrency);
}

void GameManager::LoadGameData() {
    if (SaveLoadManager* saves = m_SaveLoadManager.Get()) {
        m_GameData = saves->LoadGameData();
        return;
    }
    Engine::Debug::LogWarning("GameManager: no save/load manager; the game starts from defaults and is not saved");
}

void GameManager::SaveGameData() {
    if (SaveLoadManager* saves = m_SaveLoadManager.Get()) saves->SaveGameData(m_GameData);
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    const float now = Engine::Time::time;
    if (hasFocus) {
        m_FocusTime = now;
        return;
    }
    // Leaving the game: the one save point that catches the player quitting.
    m_GameData.playTime += now - m_FocusTime;
    SaveGameData();
}

float GameManager::GetPlayTime() const { return m_GameData.playTime + Engine::Time::time - m_FocusTime; }

void GameManager::OnSettingsActive(bool active) {
    // The settings window pauses play and resumes it. Hiding the panel for a win or a loss reports
    // the window opening: that must not turn the win or the loss into a pause, nor a later close
    // into play in the middle of either.
    if (active && m_GameState == GameState::Started)
        m_GameState = GameState::Paused;
    else if (!active && m_GameState == GameState::Paused)
        m_GameState = GameState::Started;
}

void GameManager::SaveSettings(std::shared_ptr<SettingsData> settingsData) {
    m_GameData.settingsData = std::move(settingsData);
    SaveGameData();
    if (m_GameData.settingsData) ApplySettings(*m_GameData.settingsData);
}

void GameManager::ApplySettings(const SettingsData& /*settings*/) {}

}  // namespace Quillmoor::Core
