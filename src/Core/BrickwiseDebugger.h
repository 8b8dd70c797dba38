#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"

namespace Engine {
class Toggle;
}
namespace Quillmoor::UI {
class UIButton;
}

namespace Quillmoor::Core {

class GameData;

// The developer panel: next level, previous level and the two-block cards switch. It only raises
// events; the level orchestrator handles them. The level buttons work only when the panel is
// forced on (m_ForceDebugger, the --debug option).
class BrickwiseDebugger : public Engine::Component {
public:
    GameData* m_GameData = nullptr;  // the record, handed over by Initialize
    Engine::Ref<UI::UIButton> m_NextLevelButton;
    Engine::Ref<UI::UIButton> m_PreviousLevelButton;
    Engine::Ref<Engine::Toggle> m_DoubleBLockToggle;

    static inline Engine::Event<> OnDebugNextLevel;
    static inline Engine::Event<> OnDebugPreviousLevel;
    static inline Engine::Event<bool> OnDebugDoubleBlockStatusChanged;

    bool m_ForceDebugger = false;

    // Called once by the orchestrator with the loaded record; wires the level buttons when forced.
    void Initialize(GameData& _GameData);
    // Bound to the toggle's value change.
    void DoubleBlockChanged();

private:
    void Initialize();
};

}  // namespace Quillmoor::Core
