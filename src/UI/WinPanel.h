#pragma once
#include "UI/UIPanel.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

// The level-won popup.
class WinPanel : public UIPanel {
public:
    Engine::Ref<Engine::RectTransform> m_WinTextHolder;

    // Pops the title in (0 to 1 over 0.3 s, OutBack).
    void InitTextHolder();
};

}  // namespace Quillmoor::UI
