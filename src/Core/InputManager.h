#pragma once
#include "Core/IInputManager.h"
#include "Core/Manager.h"

namespace Quillmoor::Core {

// Base of the game's input manager. Switching it off switches the component itself off, so it
// gets no per-frame calls and reacts to no touches.
class InputManager : public Manager<InputManager>, public IInputManager {
public:
    void SetEnabled(bool enabled) override;

protected:
    InputManager() = default;  // abstract: the game derives its own
};

}  // namespace Quillmoor::Core
