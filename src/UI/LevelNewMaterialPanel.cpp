#include "UI/LevelNewMaterialPanel.h"

namespace Quillmoor::UI {

void LevelNewMaterialPanel::InitializePanel() {
    if (UIButton* claim = m_ClaimButton.Get()) {
        const Engine::Ref<LevelNewMaterialPanel> self(this);
        claim->AddListener([self] {
            if (self) self->ClaimPressed();
        });
    }
}

void LevelNewMaterialPanel::ClaimPressed() {
    if (UIButton* claim = m_ClaimButton.Get()) claim->SetInteractibility(false);
    OnPanelClosed();
    ClosePanel();
}

}  // namespace Quillmoor::UI
