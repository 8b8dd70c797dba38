// The shipped progression table stays sound as designers retune it (docs/balance.md).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "Game/Level/ProgressionSO.h"
#include "Scene/JsonReader.h"

namespace {

// Each test builds its own copy, so both files are read anew. The paths are relative, so the
// result depends on the directory the tests run from.
struct Shipped {
    ProgressionSO table = ProgressionSO::Load("data/progression.json");
    nlohmann::json level = JsonReader::LoadFile("data/level.json");
    // Taken from the shipped level, so the limit on assistance follows a resized board; a size of
    // 5 by 6 gives 30.
    int Cells() const { return level.at("m_Size").at(0).get<int>() * level.at("m_Size").at(1).get<int>(); }
};

TEST(ProgressionContent, TotalsAreRunningSumsOfPositiveTargets) {
    const Shipped s;
    ASSERT_GE(s.table.m_Levels.size(), 45u);
    int sum = 0;
    for (std::size_t i = 0; i < s.table.m_Levels.size(); ++i) {
        const ProgressionLevel& l = s.table.m_Levels[i];
        EXPECT_GT(l.m_ProgressionValue, 0) << "level " << i + 1;
        // Targets of 100, 200 and 300 need totals of 100, 300 and 600, so retuning one target
        // shifts its own total and all later ones.
        sum += l.m_ProgressionValue;
        EXPECT_EQ(l.m_TotalScoreAtTarget, sum) << "level " << i + 1 << " (" << l.m_Name << ")";
    }
}

TEST(ProgressionContent, AssistanceStaysWithinItsRanges) {
    const Shipped s;
    for (std::size_t i = 0; i < s.table.m_Levels.size(); ++i) {
        const AssistParameter& a = s.table.m_Levels[i].m_AssistParameter;
        // Assistance starts when at most this many cells are free: 0 .. every cell of the board.
        EXPECT_GE(a.emptyGridAmountToKickIn, 0) << "level " << i + 1;
        EXPECT_LE(a.emptyGridAmountToKickIn, s.Cells()) << "level " << i + 1;
        EXPECT_GE(a.assistProbability, 0.0f) << "level " << i + 1;
        EXPECT_LE(a.assistProbability, 1.0f) << "level " << i + 1;
    }
}

TEST(ProgressionContent, EachMaterialArrivesOnceWithinFifteenLevelsAndEasesItsLevel) {
    const Shipped s;
    std::map<BlockType, std::size_t> arrival;
    for (std::size_t i = 0; i < s.table.m_Levels.size(); ++i)
        for (BlockType t : s.table.m_Levels[i].m_NewBlockTypesAvailableInLevel) {
            // A repeat is reported here, and emplace keeps the first arrival, so the checks below
            // still use the earliest level.
            EXPECT_FALSE(arrival.contains(t)) << BlockTypeName(t) << " arrives again at level " << i + 1;
            arrival.emplace(t, i);
        }
    EXPECT_EQ(arrival[BlockType::Wood], 0u);
    for (BlockType t : kMaterials) {
        ASSERT_TRUE(arrival.contains(t)) << BlockTypeName(t) << " never arrives";
        EXPECT_LT(arrival[t], 15u) << BlockTypeName(t);
        const std::size_t i = arrival[t];
        // The first level has nothing before it to compare with, and i - 1 would wrap round on an
        // unsigned index.
        if (i == 0) continue;
        // A new material makes a level harder: its level gives more help or asks for less.
        const ProgressionLevel& before = s.table.m_Levels[i - 1];
        const ProgressionLevel& with = s.table.m_Levels[i];
        // One kind of help going up is enough, even if another goes down: a probability raised
        // from 0.2 to 0.3 passes by itself. With none of the three, the target must be strictly
        // lower.
        const bool moreHelp =
            with.m_AssistParameter.assistProbability > before.m_AssistParameter.assistProbability ||
            with.m_AssistParameter.emptyGridAmountToKickIn > before.m_AssistParameter.emptyGridAmountToKickIn ||
            (with.m_AssistParameter.isDoubleAssist && !before.m_AssistParameter.isDoubleAssist);
        EXPECT_TRUE(moreHelp || with.m_ProgressionValue < before.m_ProgressionValue)
            << BlockTypeName(t) << " at level " << i + 1;
    }
}

}  // namespace
