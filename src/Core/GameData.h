#pragma once
#include <map>
#include <memory>
#include <vector>

#include "Core/GridData.h"
#include "Core/HandData.h"
#include "Core/SettingsData.h"
#include "Game/Board/BlockType.h"

namespace Quillmoor::Core {

// The one saved record: everything the game keeps between runs. The game manager owns it for
// the whole run; other components are handed this same object. Fields are saved under their
// names, in this order.
//
// The settings and the two merge-level maps are shared objects on purpose: the UI edits the
// record's settings object itself, and the level start may point the global map at the current
// one so that both change together until the next launch.
class GameData {
public:
    using BlockLevels = std::map<BlockType, int>;

    // Null only when a saved file held no settings; Initialize repairs it.
    std::shared_ptr<SettingsData> settingsData = std::make_shared<SettingsData>();
    float playTime = 0.0f;
    int townLevel = 0;
    int progressionLevel = 0;
    int attemptNumber = 0;
    int softCurrency = 0;
    int hardCurrency = 0;
    int tutorialStep = 0;
    std::vector<GridData> gridData;
    std::vector<HandData> handData;
    int materialScore = 0;
    std::shared_ptr<BlockLevels> currentMaxMergeLevelsData = std::make_shared<BlockLevels>();
    std::shared_ptr<BlockLevels> globalMaxMergeLevelsData = std::make_shared<BlockLevels>();
    std::map<int, int> slotData;

    // The saved names of the fields, in declaration order.
    static constexpr const char* kFieldNames[] = {"settingsData",
                                                  "playTime",
                                                  "townLevel",
                                                  "progressionLevel",
                                                  "attemptNumber",
                                                  "softCurrency",
                                                  "hardCurrency",
                                                  "tutorialStep",
                                                  "gridData",
                                                  "handData",
                                                  "materialScore",
                                                  "currentMaxMergeLevelsData",
                                                  "globalMaxMergeLevelsData",
                                                  "slotData"};

    // Compares values, not identities: two records that would save the same file are equal
    // (a missing settings object equals only another missing one).
    bool operator==(const GameData& o) const;
};

}  // namespace Quillmoor::Core
