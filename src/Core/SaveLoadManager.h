#pragma once
#include <string>

#include "Core/GameData.h"
#include "Core/ISaveLoadManager.h"
#include "Core/Manager.h"

namespace Quillmoor::Core {

// Keeps the record in "GameData.json" in the persistent data folder: one named value per
// field, nested records member by member, maps keyed by material name so the file reads well.
class SaveLoadManager : public Manager<SaveLoadManager>, public ISaveLoadManager {
public:
    static constexpr const char* kSaveName = "GameData";

    void SaveGameData(const GameData& gameData) override;
    GameData LoadGameData() override;
    void ClearGameData() override;

    // Where the record is kept.
    static std::string SaveFilePath();
};

}  // namespace Quillmoor::Core
