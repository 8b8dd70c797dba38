#pragma once
#include "UI/UIBase.h"
#include "UI/UIButton.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Text.h"

// The Play panel of the town view: the level about to be played and the button that starts it.
class MainScenePanel : public Quillmoor::UI::UIBase {
public:
    Engine::Ref<Quillmoor::UI::UIButton> m_PlayButton;
    Engine::Ref<Engine::Text> m_LevelText;

    // The play button was pressed.
    Engine::Event<> OnPlayPressed;

    // "Level " and _Level + 1.
    void SetLevelText(int _Level);
    // Shown: the play button becomes interactable and the panel pops in; hidden: the reverse.
    void ActivateMainScenePanel(bool _IsActive);

protected:
    // Hooks the play button up, once.
    void Start() override;
};
