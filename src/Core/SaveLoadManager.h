#pragma once
#include <memory>
#include <string>

#include "Core/GameData.h"
#include "Core/ISaveLoadManager.h"
#include "Core/Manager.h"

namespace Engine {
class SaveFile;
}

namespace Quillmoor::Core {

// Keeps the record in "GameData.json" in the persistent data folder: one named value per
// field, nested records member by member, maps keyed by material name so the file reads well.
class SaveLoadManager : public Manager<SaveLoadManager>, public ISaveLoadManager {
public:
    static constexpr const char* kSaveName = "GameData";

    SaveLoadManager();
    ~SaveLoadManager() override;

    void SaveGameData(const GameData& gameData) override;
    GameData LoadGameData() override;
    void ClearGameData() override;

    // Where the record is kept.
    static std::string SaveFilePath();

private:
    struct Kept;

    // What the saves keep for the current data folder, made anew when the folder changes.
    Kept& KeptForFolder();
    // Takes the members of the file that this version does not know, to write them back.
    void KeepUnknownMembers(const Engine::SaveFile& file);

    std::unique_ptr<Kept> m_Kept;
};

}  // namespace Quillmoor::Core
