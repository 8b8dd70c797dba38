#pragma once
#include "Core/GameData.h"

namespace Quillmoor::Core {

// Reads and writes the saved record.
class ISaveLoadManager {
public:
    virtual ~ISaveLoadManager() = default;
    virtual void SaveGameData(const GameData& gameData) = 0;
    // Always a complete record: missing or unreadable values keep their defaults.
    virtual GameData LoadGameData() = 0;
    // Deletes everything kept in the persistent data folder (for tools).
    virtual void ClearGameData() = 0;
};

}  // namespace Quillmoor::Core
