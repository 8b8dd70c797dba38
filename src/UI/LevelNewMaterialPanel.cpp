/*
 * Fills the new-material popup and turns a claim press into an event followed by closing. For each
 * showing SetMaterial must come before InitializePanel, because it clears the button's listeners
 * and InitializePanel adds the one that claims.
 */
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

void LevelNewMaterialPanel::SetMaterial(const std::string& _Name, const Engine::Color& _Colour,
                                        const std::string& _Mark) {
    if (Engine::Image* icon = m_MaterialIcon.Get()) {
        // The swatch's rounding is saved before the first change, since showing a mark sets it to
        // 0 and a later plain swatch needs it back.
        if (!m_SwatchKept) {
            m_SwatchCornerRadius = icon->cornerRadius;
            m_SwatchKept = true;
        }
        icon->color = _Colour;
        icon->sprite = _Mark;
        icon->preserveAspect = !_Mark.empty();
        icon->cornerRadius = _Mark.empty() ? m_SwatchCornerRadius : 0.0f;
    }
    if (Engine::Text* name = m_MaterialName.Get()) name->text = _Name;
    if (UIButton* claim = m_ClaimButton.Get()) {
        // Only this showing's handler: InitializePanel adds one each time it runs.
        claim->RemoveListeners();
        claim->SetInteractibility(true);
    }
}

void LevelNewMaterialPanel::SetMaterialPicture(const std::string& _Sprite) {
    if (Engine::Image* picture = m_MaterialPicture.Get()) {
        picture->sprite = _Sprite;
        picture->gameObject().SetActive(!_Sprite.empty());
    }
}

void LevelNewMaterialPanel::ClaimPressed() {
    // Switched off first, so a second press cannot raise the event again while the panel closes.
    if (UIButton* claim = m_ClaimButton.Get()) claim->SetInteractibility(false);
    OnPanelClosed();
    ClosePanel();
}

}  // namespace Quillmoor::UI
