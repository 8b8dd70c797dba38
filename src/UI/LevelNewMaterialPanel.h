#pragma once
#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::UI {

// The popup a level shows when it introduces a material; the claim button closes it.
class LevelNewMaterialPanel : public UIPanel {
public:
    Engine::Ref<UIButton> m_ClaimButton;

    // The claim button was pressed; the panel closes right after.
    Engine::Event<> OnPanelClosed;

    // Hooks ClaimPressed up to the claim button (each call adds it again).
    void InitializePanel();
    // The claim button goes non-interactable, OnPanelClosed is raised, then the panel closes.
    void ClaimPressed();
};

}  // namespace Quillmoor::UI
