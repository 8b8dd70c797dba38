/*
 * Answers whether a control takes input, asking the canvas groups only after its own checks pass.
 */
#include "engine/UI/Selectable.h"

#include "engine/Core/Transform.h"
#include "engine/UI/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(transform());
}

}  // namespace Engine
