#pragma once
#include "engine/Core/Component.h"

namespace Engine {

// Base of the UI controls that take input (buttons, toggles).
class Selectable : public Component {
public:
    // The control's own switch; a control under a non-interactable CanvasGroup ignores input too.
    bool interactable = true;

    // The own switch on, the component active and enabled, and every group above allowing it.
    bool IsInteractable() const;
};

}  // namespace Engine
