#pragma once
#include "UI/UIBase.h"
#include "UI/UIButton.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"

// The button of the gameplay view that opens the town.
class TownScenePanel : public Quillmoor::UI::UIBase {
public:
    Engine::Ref<Quillmoor::UI::UIButton> m_TownButton;

    // The town button was pressed.
    Engine::Event<> OnTownOpenPressed;

    void TownButtonPressed();
    // Sets the button's interactivity, then pops the panel in or out.
    void ActivateTownPanel(bool _IsActive);

protected:
    // Hooks the town button up, once.
    void Start() override;
};
