/*
 * Forwards the switch to the component; the qualified call prevents endless recursion.
 */
#include "Core/InputManager.h"

namespace Quillmoor::Core {

void InputManager::SetEnabled(bool enabled) { Engine::Component::SetEnabled(enabled); }

}  // namespace Quillmoor::Core
