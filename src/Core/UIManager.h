#pragma once
#include <memory>

#include "Core/GameData.h"
#include "Core/Manager.h"
#include "Core/SettingsData.h"
#include "engine/Core/Event.h"

namespace Quillmoor::Core {

// The one entry point between the game logic and the screen panels; the panels' buttons reach
// the game through its events. Only the events and the operations the game manager uses exist
// so far; the panels are wired in later.
class UIManager : public Manager<UIManager> {
public:
    Engine::Event<> OnStart;
    Engine::Event<> OnRestart;
    Engine::Event<bool> OnSettingsActive;
    // The misspelt name is deliberate: every subscriber uses it as written.
    Engine::Event<std::shared_ptr<SettingsData>> OnSettignsChanged;
    Engine::Event<> OnNextLevel;
    Engine::Event<> OnTownOpen;

    virtual void Initialize(bool showTutorial, const GameData& gameData);
    // Keeps the record's own settings object, so a switch in the panel changes the record.
    void SetSettingsData(std::shared_ptr<SettingsData> settingsData);
    void SetLevelText(int index);
    void SetLevelSoftCurrency(int coin);
    virtual void ShowHideLevelWinPanel(bool show);
    virtual void ShowHideLevelFailPanel(bool show);

    const std::shared_ptr<SettingsData>& settingsData() const { return m_SettingsData; }

protected:
    std::shared_ptr<SettingsData> m_SettingsData;
};

}  // namespace Quillmoor::Core
