#include "Core/UIManager.h"

#include <utility>

namespace Quillmoor::Core {

// The panels do not exist yet: these forward to nothing until they are wired in.
void UIManager::Initialize(bool /*showTutorial*/, const GameData& /*gameData*/) {}

void UIManager::SetSettingsData(std::shared_ptr<SettingsData> settingsData) {
    m_SettingsData = std::move(settingsData);
}

void UIManager::SetLevelText(int /*index*/) {}
void UIManager::SetLevelSoftCurrency(int /*coin*/) {}
void UIManager::ShowHideLevelWinPanel(bool /*show*/) {}
void UIManager::ShowHideLevelFailPanel(bool /*show*/) {}

}  // namespace Quillmoor::Core
