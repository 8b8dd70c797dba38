/*
 * Forwards the panel's buttons and toggle to static events that other code subscribes to.
 */
#include "Core/BrickwiseDebugger.h"

#include "UI/UIButton.h"
#include "engine/UI/Toggle.h"

namespace Quillmoor::Core {

void BrickwiseDebugger::Initialize(GameData& _GameData) {
    m_GameData = &_GameData;
    if (m_ForceDebugger) Initialize();
}

void BrickwiseDebugger::Initialize() {
    // The lambdas capture nothing, since the events are static. Each run adds listeners again, so
    // a second one would raise every event twice.
    if (UI::UIButton* next = m_NextLevelButton.Get()) next->AddListener([] { OnDebugNextLevel(); });
    if (UI::UIButton* previous = m_PreviousLevelButton.Get()) previous->AddListener([] { OnDebugPreviousLevel(); });
}

void BrickwiseDebugger::DoubleBlockChanged() {
    if (Engine::Toggle* toggle = m_DoubleBLockToggle.Get()) OnDebugDoubleBlockStatusChanged(toggle->isOn());
}

}  // namespace Quillmoor::Core
