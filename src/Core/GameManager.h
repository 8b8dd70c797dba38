#pragma once
#include <cstdint>
#include <memory>

#include "Core/GameData.h"
#include "Core/Manager.h"
#include "Core/SettingsData.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Subscriptions.h"

namespace Quillmoor::Core {

class InputManager;
class LevelManager;
class SaveLoadManager;
class SDKEventManager;
class SDKManager;
class UIManager;

// Owns the saved record and the level lifecycle and drives the game state. The game derives its
// own orchestrator from it and overrides most hooks; the defaults here are what it inherits or
// calls into. Abstract: only a derived class is ever added to the scene.
class GameManager : public Manager<GameManager> {
public:
    enum class GameState : std::int32_t { PreStart = 0, Started = 1, Fail = 2, Win = 3, Paused = 4 };

    // Wired when the scene is assembled, before the components wake; the code never assigns
    // them. Any may be missing: the steps that need one are then skipped.
    Engine::Ref<LevelManager> m_LevelManager;
    Engine::Ref<UIManager> m_UIManager;
    Engine::Ref<SaveLoadManager> m_SaveLoadManager;
    Engine::Ref<InputManager> m_InputManager;
    Engine::Ref<SDKEventManager> m_SDKEventManager;
    Engine::Ref<SDKManager> m_SDKManager;

protected:
    // The saved record, owned for the whole run; others are handed this same object.
    GameData m_GameData;
    // Game time at which the application last gained focus.
    float m_FocusTime = 0.0f;
    // Soft currency when the player advanced to the current level (set by NextLevel only).
    int m_LevelStartSoftCurrency = 0;

public:
    // Levels up to this one show the tutorial; configured in the scene.
    int m_TutorialLevel = 0;

protected:
    GameState m_GameState = GameState::PreStart;
    // Whether NextLevel has recorded m_LevelStartSoftCurrency since launch.
    bool m_LevelStartSoftCurrencyRecorded = false;

    GameManager() = default;
    // The UI hub's handlers, connected while enabled.
    Engine::Subscriptions m_UISubscriptions;

    // Subscribes to the UI hub's four events (and OnDisable removes the same four). A subclass
    // that overrides these makes its own subscriptions first, then calls the base.
    void OnEnable() override;
    void OnDisable() override;
    // Loads the record, repairs missing settings, prepares the interface, then StartLevel(false).
    virtual void Initialize();
    // Loads the level, enables input, shows level and coins, state Started. The flag is not read.
    virtual void StartLevel(bool _IsRestart);
    // Counts the attempt, puts the soft currency back to the level's start, saves, starts again.
    virtual void RestartLevel();
    // Raises the level, records the level-start currency and saves; does not start the level.
    virtual void NextLevel();
    // Only while Started: state Win / Fail, the matching panel, input off.
    virtual void LevelWin();
    virtual void LevelFail();
    // Adds coins and refreshes the display; saved at the next save point only.
    virtual void AddCoin(int amount);

    // Runs Initialize once, before the first frame.
    void Start() final;
    void LoadGameData();
    void SaveGameData();
    // Losing focus adds the play time since the last gain and saves; gaining focus restarts the count.
    void OnApplicationFocus(bool hasFocus) final;
    float GetPlayTime() const;
    // The settings panel opened (Started to Paused) or closed (Paused to Started); a win or a loss
    // keeps its state.
    void OnSettingsActive(bool active);
    // Puts the settings into effect everywhere they show: called once the record is loaded and
    // again after every change, so each choice changes the screen at once. A subclass applies
    // what it owns and calls the base.
    virtual void ApplySettings(const SettingsData& settings);

public:
    // Makes these settings the record's, saves and applies them.
    void SaveSettings(std::shared_ptr<SettingsData> settingsData);

    GameState gameState() const { return m_GameState; }
    GameData& gameData() { return m_GameData; }
    const GameData& gameData() const { return m_GameData; }
};

}  // namespace Quillmoor::Core
