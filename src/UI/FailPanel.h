#pragma once
#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

// The level-lost popup with its restart button.
class FailPanel : public UIPanel {
public:
    Engine::Ref<Engine::RectTransform> m_FailTextHolder;
    Engine::Ref<UIButton> m_RestartButton;

    // The restart button was pressed.
    Engine::Event<> OnRestartPressed;

    // Pops the title in (0 to 1 over 0.3 s, OutBack).
    void InitTextHolder();

protected:
    // Hooks the restart button up, once.
    void Start() override;
};

}  // namespace Quillmoor::UI
