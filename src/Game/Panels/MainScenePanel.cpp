/*
 * Shows the number of the level to play and passes presses of the play button on as an event.
 */
#include "Game/Panels/MainScenePanel.h"

#include <string>

void MainScenePanel::Start() {
    if (Quillmoor::UI::UIButton* play = m_PlayButton.Get()) {
        // The listener holds a Ref and tests it on each press, so a press after the panel is gone
        // does nothing.
        const Engine::Ref<MainScenePanel> self(this);
        play->AddListener([self] {
            if (self) self->OnPlayPressed();
        });
    }
}

void MainScenePanel::SetLevelText(int _Level) {
    // Levels count from zero: 0 shows as "Level 1".
    if (Engine::Text* t = m_LevelText.Get()) t->text = "Level " + std::to_string(_Level + 1);
}

void MainScenePanel::ActivateMainScenePanel(bool _IsActive) {
    if (Quillmoor::UI::UIButton* play = m_PlayButton.Get()) play->SetInteractibility(_IsActive);
    if (_IsActive)
        OpenPanel();
    else
        ClosePanel();
}
