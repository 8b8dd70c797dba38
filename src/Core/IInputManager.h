#pragma once

namespace Quillmoor::Core {

// Something that reads the player's touches and can be switched off.
class IInputManager {
public:
    virtual ~IInputManager() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace Quillmoor::Core
