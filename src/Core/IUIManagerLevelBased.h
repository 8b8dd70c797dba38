#pragma once
#include "Core/IUIManager.h"
#include "engine/Core/Event.h"

namespace Quillmoor::Core {

// Screens of a game played in levels: moving on and the win panel.
class IUIManagerLevelBased : public IUIManager {
public:
    Engine::Event<> OnNextLevel;

    virtual void ShowHideLevelWinPanel(bool show) = 0;
};

}  // namespace Quillmoor::Core
