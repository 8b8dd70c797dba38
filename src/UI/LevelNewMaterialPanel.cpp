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

void LevelNewMaterialPanel::SetMaterial(const std::string& _Name, const Engine::Color& _Colour) {
    if (Engine::Image* icon = m_MaterialIcon.Get()) icon->color = _Colour;
    if (Engine::Text* name = m_MaterialName.Get()) name->text = _Name;
    if (UIButton* claim = m_ClaimButton.Get()) {
        // Only this showing's handler: InitializePanel adds one each time it runs.
        claim->RemoveListeners();
        claim->SetInteractibility(true);
    }
}

void LevelNewMaterialPanel::ClaimPressed() {
    if (UIButton* claim = m_ClaimButton.Get()) claim->SetInteractibility(false);
    OnPanelClosed();
    ClosePanel();
}

}  // namespace Quillmoor::UI
