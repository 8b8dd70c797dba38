/*
 * Checks how the progression table answers for score targets, available materials and assistance,
 * first on a small hand-made table and then on the shipped one. The hand-made table puts the edges
 * within easy reach: a negative level, the last row and levels beyond it. The shipped table is
 * loaded from disk and checked for running totals and its overall trend, and malformed tables must
 * be refused with a message that names the broken rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Game/Level/ProgressionSO.h"
#include "support/BrokenData.h"

namespace {

// Rows a and b leave assistance at its defaults, and row c names Wood a second time, so fallback
// values and duplicates are covered too.
ProgressionSO ThreeLevels() {
    ProgressionSO so;
    so.m_Levels = {{"a", 100, 100, {}, {BlockType::Wood}},
                   {"b", 200, 300, {}, {}},
                   {"c", 300, 600, {5, 0.5f, true}, {BlockType::Stone, BlockType::Wood}}};
    return so;
}

TEST(ProgressionSOTest, TargetsUseTheFinalRowPastTheTable) {
    const ProgressionSO so = ThreeLevels();
    EXPECT_EQ(so.GetTotalTargetScore(-1), 0);
    EXPECT_EQ(so.GetTotalTargetScore(0), 100);
    EXPECT_FALSE(so.IsScoreTargetAchieved(299, 1));
    EXPECT_TRUE(so.IsScoreTargetAchieved(300, 1));
    // Level 5 lies three past the last row, so its total is 600 + 3 * 300 = 1500, and 1499 just
    // misses it.
    EXPECT_FALSE(so.IsScoreTargetAchieved(1499, 5));
    EXPECT_TRUE(so.IsScoreTargetAchieved(1500, 5));
    // Past the table the totals keep growing by the final value, in step with the win test.
    EXPECT_EQ(so.GetTotalTargetScore(5), 1500);
    EXPECT_EQ(so.GetTotalTargetScore(4), 1200);
    EXPECT_GT(so.GetTotalTargetScore(5) - so.GetTotalTargetScore(4), 0);
}

TEST(ProgressionSOTest, MaterialsAndAssistance) {
    const ProgressionSO so = ThreeLevels();
    // Wood comes first because it arrives in level 0, and its second mention in level 2 adds no
    // duplicate.
    EXPECT_EQ(so.GetBlockTypesAvailableInLevel(2), (std::vector<BlockType>{BlockType::Wood, BlockType::Stone}));
    EXPECT_TRUE(so.GetBlockTypesAvailableInLevel(-1).empty());
    EXPECT_EQ(so.GetBlockTypesAvailableInLevel(9).size(), 2u);  // levels past the table add nothing
    // Row a sets no assistance, so this 3 is the default.
    EXPECT_EQ(so.GetAssistParameter(0).emptyGridAmountToKickIn, 3);
    EXPECT_TRUE(so.GetAssistParameter(7).isDoubleAssist);
}

// The level flow refills one kept list: a level with fewer materials than the last one asked
// leaves nothing of it behind, and the membership test agrees with the list at every level.
TEST(ProgressionSOTest, AKeptListIsRefilledAndMembershipAgrees) {
    const ProgressionSO so = ThreeLevels();
    std::vector<BlockType> kept;
    so.GetBlockTypesAvailableInLevel(2, kept);
    EXPECT_EQ(kept, (std::vector<BlockType>{BlockType::Wood, BlockType::Stone}));
    so.GetBlockTypesAvailableInLevel(0, kept);
    EXPECT_EQ(kept, std::vector<BlockType>{BlockType::Wood});
    so.GetBlockTypesAvailableInLevel(-1, kept);
    EXPECT_TRUE(kept.empty());
    // Runs from below the first level to two past the last row, so both edges are compared.
    for (int level = -1; level <= 4; ++level) {
        const std::vector<BlockType> available = so.GetBlockTypesAvailableInLevel(level);
        for (BlockType t : kMaterials)
            EXPECT_EQ(so.IsBlockTypeAvailableInLevel(t, level),
                      std::find(available.begin(), available.end(), t) != available.end())
                << BlockTypeName(t) << " at level " << level;
    }
}

TEST(ProgressionSOTest, TheShippedTableIsConsistent) {
    const ProgressionSO so = ProgressionSO::Load("data/progression.json");
    // This must stop the test when it fails, because rows up to index 30 are read directly below.
    ASSERT_GE(so.m_Levels.size(), 40u);
    int sum = 0;
    for (std::size_t i = 0; i < so.m_Levels.size(); ++i) {
        sum += so.m_Levels[i].m_ProgressionValue;
        EXPECT_EQ(so.m_Levels[i].m_TotalScoreAtTarget, sum) << "level " << i;
    }
    EXPECT_EQ(so.GetBlockTypesAvailableInLevel(0), std::vector<BlockType>{BlockType::Wood});
    EXPECT_EQ(so.GetBlockTypesAvailableInLevel(14).size(), 5u);  // every material within 15 levels
    EXPECT_LT(so.m_Levels[1].m_ProgressionValue, so.m_Levels[30].m_ProgressionValue);
    EXPECT_GE(so.GetAssistParameter(0).assistProbability, so.GetAssistParameter(35).assistProbability);
}

// The three cases fail on different rules: an empty list, a string where an integer belongs, and
// an unknown material in a row whose numbers are valid.
TEST(ProgressionSOTest, BadTablesAreRejectedWithTheEntry) {
    const struct {
        const char* text;
        const char* rule;
    } cases[] = {
        {R"({"m_Levels": []})", "'m_Levels' must have 1 to 10000 elements"},
        {R"({"m_Levels": [{"m_ProgressionValue": "x", "m_TotalScoreAtTarget": 1}]})",
         "'m_ProgressionValue' must be an integer"},
        {R"({"m_Levels": [{"m_ProgressionValue": 10, "m_TotalScoreAtTarget": 10, "m_NewBlockTypesAvailableInLevel": ["Clay"]}]})",
         "unknown material 'Clay'"},
    };
    for (const auto& c : cases)
        testing_files::ExpectBrokenFile(
            "progression.json", c.text, [](const std::string& path) { ProgressionSO::Load(path); }, c.rule);
}

}  // namespace
