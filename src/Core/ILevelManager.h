#pragma once

namespace Quillmoor::Core {

// Loads levels by index.
class ILevelManager {
public:
    virtual ~ILevelManager() = default;
    virtual void LoadLevel(int levelIndex) = 0;
    virtual void ReloadLevel() = 0;
};

}  // namespace Quillmoor::Core
