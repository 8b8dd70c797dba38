/*
 * Forwards the town button's press to OnTownOpenPressed; the listener holds a Ref back to the
 * panel and checks it, so a press after the panel is gone does nothing.
 */
#include "Game/Town/TownScenePanel.h"

void TownScenePanel::Start() {
    if (Quillmoor::UI::UIButton* button = m_TownButton.Get()) {
        const Engine::Ref<TownScenePanel> self(this);
        button->AddListener([self] {
            if (self) self->TownButtonPressed();
        });
    }
}

void TownScenePanel::TownButtonPressed() { OnTownOpenPressed(); }

void TownScenePanel::ActivateTownPanel(bool _IsActive) {
    if (Quillmoor::UI::UIButton* button = m_TownButton.Get()) button->SetInteractibility(_IsActive);
    if (_IsActive)
        OpenPanel();
    else
        ClosePanel();
}
