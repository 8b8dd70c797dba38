#pragma once
#include <memory>

#include "Core/SettingsData.h"
#include "engine/Core/Event.h"

namespace Quillmoor::Core {

class GameData;

// What the game manager needs of the screens: restarting, the settings window and the
// settings themselves. The events live here so that whoever holds the interface can subscribe.
class IUIManager {
public:
    virtual ~IUIManager() = default;

    Engine::Event<> OnRestart;
    // The settings window opened (true) or closed (false).
    Engine::Event<bool> OnSettingsActive;
    // The settings changed; the object is the record's own. The name keeps its historical spelling.
    Engine::Event<std::shared_ptr<SettingsData>> OnSettignsChanged;

    virtual void Initialize(bool showTutorial, const GameData& gameData) = 0;
    virtual void SetSettingsData(std::shared_ptr<SettingsData> settings) = 0;
    virtual void Restart() = 0;
    virtual void ActivateSettingsButton(bool _IsActive) = 0;

protected:
    IUIManager() = default;
    IUIManager(const IUIManager&) = default;
    IUIManager& operator=(const IUIManager&) = default;
};

}  // namespace Quillmoor::Core
