#pragma once
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/GridData.h"
#include "Core/HandData.h"
#include "Core/RecordField.h"
#include "Core/SettingsData.h"
#include "Game/Board/BlockType.h"

namespace Quillmoor::Core {

// The one saved record: everything the game keeps between runs. The game manager owns it for
// the whole run; other components are handed this same object. Fields are saved under their
// names, in the order of ForEachField.
//
// The settings and the two merge-level maps are shared objects on purpose: the UI edits the
// record's settings object itself, and the level start may point the global map at the current
// one so that both change together until the next launch.
class GameData {
public:
    using BlockLevels = std::map<BlockType, int>;

    // Ranges a value read back is held to. They lie far beyond anything play reaches (a level a
    // minute for a week stays below kMaxLevel) and keep the sums over levels inside an int.
    static constexpr int kMaxLevel = 9999;
    static constexpr int kMaxCount = 1'000'000'000;
    static constexpr int kMaxAmount = std::numeric_limits<int>::max();
    static constexpr float kMaxPlayTime = 1.0e9f;  // seconds, about 31 years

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

    // Every saved field, once, in declaration order: its saved name, its member and, for
    // numbers, the range a loaded value is held to (see RecordField). A new field goes here and
    // nowhere else to be saved, loaded and compared.
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        using G = GameData;
        visit(RecordField<G, std::shared_ptr<SettingsData>>{"settingsData", &G::settingsData});
        visit(RecordNumber<G, float>{"playTime", &G::playTime, 0.0f, kMaxPlayTime});
        visit(RecordNumber<G, int>{"townLevel", &G::townLevel, 0, kMaxLevel});
        visit(RecordNumber<G, int>{"progressionLevel", &G::progressionLevel, 0, kMaxLevel});
        visit(RecordNumber<G, int>{"attemptNumber", &G::attemptNumber, 0, kMaxCount});
        visit(RecordNumber<G, int>{"softCurrency", &G::softCurrency, 0, kMaxAmount});
        visit(RecordNumber<G, int>{"hardCurrency", &G::hardCurrency, 0, kMaxAmount});
        visit(RecordNumber<G, int>{"tutorialStep", &G::tutorialStep, 0, kMaxCount});
        visit(RecordField<G, std::vector<GridData>>{"gridData", &G::gridData});
        visit(RecordField<G, std::vector<HandData>>{"handData", &G::handData});
        visit(RecordNumber<G, int>{"materialScore", &G::materialScore, 0, kMaxAmount});
        visit(RecordField<G, std::shared_ptr<BlockLevels>>{"currentMaxMergeLevelsData", &G::currentMaxMergeLevelsData});
        visit(RecordField<G, std::shared_ptr<BlockLevels>>{"globalMaxMergeLevelsData", &G::globalMaxMergeLevelsData});
        visit(RecordField<G, std::map<int, int>>{"slotData", &G::slotData});
    }

    // The saved names, in order.
    static std::vector<std::string> FieldNames();

    // Compares values, not identities: two records that would save the same file are equal
    // (a missing settings object equals only another missing one).
    bool operator==(const GameData& o) const;
};

// total + amount, held at the ends of int: a sum that would pass them stays there instead of
// wrapping round (and being saved wrapped).
int AddSaturated(int total, int amount);

}  // namespace Quillmoor::Core
