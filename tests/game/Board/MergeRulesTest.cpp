#include <gtest/gtest.h>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "engine/Time/Time.h"
#include "support/BoardFixture.h"

using testing_board::BoardFixture;
using testing_board::MergeReport;

namespace {

struct DropCase {
    const char* name;
    const char* before;
    std::vector<std::tuple<int, int, BlockType, int>> drops;  // one block at a time
    const char* after;
    std::vector<std::pair<int, int>> merges;  // (amount, combo) in order
};

class MergeRules : public ::testing::TestWithParam<DropCase> {};

TEST_P(MergeRules, DropResolves) {
    const DropCase& c = GetParam();
    BoardFixture board(c.before);
    for (const auto& [x, y, t, l] : c.drops) {
        board.Drop(x, y, t, l);
        board.Settle();
    }
    EXPECT_EQ(board.Dump(), c.after);
    EXPECT_EQ(board.mergeRequests, c.merges);
    ASSERT_EQ(board.reports.size(), c.merges.size());
    for (std::size_t i = 0; i < c.merges.size(); ++i) {
        EXPECT_EQ(board.reports[i].amount, c.merges[i].first);
        EXPECT_EQ(board.reports[i].combo, c.merges[i].second);
    }
}

const BlockType W = BlockType::Wood;
const BlockType S = BlockType::Stone;

INSTANTIATE_TEST_SUITE_P(
    Board, MergeRules,
    ::testing::Values(
        // L shape merges; the target is the member nearest the centre (1, 1), first on a tie.
        DropCase{"LShape", ". . . / W0 . . / W0 . .", {{1, 0, W, 0}}, ". . . / W1 . . / . . .", {{3, 1}}},
        DropCase{"DiagonalDoesNot", "W0 . . / . W0 . / . . .", {{2, 0, W, 0}}, "W0 . . / . W0 . / . . W0", {}},
        DropCase{"OtherMaterialDoesNot", ". . . / W0 S0 . / W0 . .", {{1, 0, S, 0}}, ". . . / W0 S0 . / W0 S0 .", {}},
        DropCase{"OtherLevelDoesNot", ". . . / W0 . . / W1 . .", {{1, 0, W, 0}}, ". . . / W0 . . / W1 W0 .", {}},
        // Merge of three W0 beside two W1: the placed block's cell is the target (chain), the new
        // W1 merges again with combo 2 into the member nearest the centre.
        DropCase{"Chain", "W1 W1 . / W0 . . / W0 . .", {{1, 1, W, 0}}, ". . . / . W2 . / . . .", {{3, 1}, {3, 2}}},
        DropCase{"FiveAtOnce", "W0 W0 . / W0 . . / W0 . .", {{1, 1, W, 0}}, ". . . / . W1 . / . . .", {{5, 1}}},
        // A block beside a higher block of its material lands next to it.
        DropCase{"TargetNextToHigher", ". . . / W0 W0 W1 / . . .", {{1, 0, W, 0}}, ". . . / . W1 W1 / . . .", {{3, 1}}},
        // Locked cells take part like any other cell holding a block; obstacles never match.
        DropCase{"ObstacleNeverMatches", "X . . / W0 . . / . . .", {{1, 1, W, 0}}, "X . . / W0 W0 . / . . .", {}}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

TEST(MergeRulesExtra, FinalLevelMergesIntoFinalLevel) {
    BoardFixture board(". . . / W1 . . / W1 . .", /*levels*/ 2);
    board.Drop(1, 0, W, 1);
    board.Settle();
    EXPECT_EQ(board.Dump(), ". . . / W1 . . / . . .");
    EXPECT_EQ(board.lines().GetMaxMergeLevel(W), 1);
}

TEST(MergeRulesExtra, CardEntriesGoLowestFirstAndEachStartsAtComboZero) {
    // Card with W1 and W0: the W0 completes W0 W0 W0 into a W1 beside another W1 and the card's
    // W1, which then completes a second merge at once, both at combo 1.
    BoardFixture board(". . . . / W0 W0 . . / W1 . . .");
    GridBlock* high = board.MakeBlock(W, 1);
    GridBlock* low = board.MakeBlock(W, 0);
    board.grid().InsertBlocks({high, low}, {{1, 0}, {2, 1}});
    board.Settle();
    EXPECT_EQ(board.mergeRequests, (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}}));
}

TEST(MergeRulesExtra, TwoBlockCardSecondEntryMerges) {
    BoardFixture board(". . . / W0 . . / . . .");
    GridBlock* a = board.MakeBlock(W, 0);
    GridBlock* b = board.MakeBlock(W, 0);
    board.grid().InsertBlocks({a, b}, {{1, 1}, {2, 1}});
    EXPECT_EQ(board.mergeRequests.size(), 1u);  // only the second entry finds three
    board.Settle();
    EXPECT_EQ(board.Dump(), ". . . / . W1 . / . . .");
}

TEST(MergeRulesExtra, AMergeOnABlockStillGrowingIsReportedFirst) {
    // The card's W0 completes four W0 into a W1 at (1, 1) beside a W1; the card's own W1 at (2, 0)
    // then merges the three W1 at once, long before the first new block has grown.
    BoardFixture board(". . . . / W0 W0 W1 . / W0 . . .");
    GridBlock* high = board.MakeBlock(W, 1);
    GridBlock* low = board.MakeBlock(W, 0);
    board.grid().InsertBlocks({high, low}, {{2, 0}, {1, 0}});
    board.Settle();
    EXPECT_EQ(board.mergeRequests, (std::vector<std::pair<int, int>>{{4, 1}, {3, 1}}));
    ASSERT_EQ(board.reports.size(), 2u);
    EXPECT_EQ(board.reports[0].level, 1);
    EXPECT_EQ(board.reports[0].amount, 4);
    EXPECT_EQ(board.reports[1].level, 2);
    EXPECT_EQ(board.reports[1].amount, 3);
    EXPECT_EQ(board.grid().CheckBlockOwnership(), "");
}

TEST(MergeTiming, SixPiecesFollowTheClock) {
    // 3 blocks of 2 pieces: flights of 0.083 s, 0.075 s apart; growth reported at 0.583 s and the
    // chain test at 0.733 s (whose own merge reports 0.583 s later).
    BoardFixture board("W1 W1 . / W0 . . / W0 . .");
    const float t0 = Engine::Time::time;
    board.Drop(1, 1, W, 0);
    board.Settle(2.0f);
    ASSERT_EQ(board.reports.size(), 2u);
    const float frame = Engine::Time::kFixedFrame;
    EXPECT_NEAR(board.reports[0].time - t0, 0.583f, frame);
    EXPECT_NEAR(board.reports[1].time - t0, 0.733f + 0.583f, 2 * frame);
    EXPECT_EQ(board.reports[1].combo, 2);
}

TEST(MergeTiming, BoardModelIsFinalAtOnceAndMergedBlocksGoAfterT2) {
    BoardFixture board(". . . / W0 . . / W0 . .");
    board.Drop(1, 0, W, 0);
    EXPECT_EQ(board.Dump(), ". . . / W1 . . / . . .");
    EXPECT_EQ(board.world().scene().FindAll<GridBlock>().size(), 4u);  // three merged + the new one
    board.Settle(0.6f);
    EXPECT_EQ(board.world().scene().FindAll<GridBlock>().size(), 1u);
}

TEST(GridModel, WorldPointToIndexRoundsHalvesToEven) {
    EXPECT_EQ(GridManager::WorldPointToIndex({2.5f, 0, -0.5f}), (Engine::Vector2Int{2, 0}));
    EXPECT_EQ(GridManager::WorldPointToIndex({3.5f, 7, 1.49f}), (Engine::Vector2Int{4, 1}));
    EXPECT_EQ(GridManager::WorldPointToIndex({1.5f, 0, 0.5f}), (Engine::Vector2Int{2, 0}));
}

TEST(GridModel, SnapshotListsColumnsFirstAndOmitsObstacles) {
    BoardFixture board("S2 X / W0 . / . M1");
    const auto data = board.grid().GetCurrentGridData();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0], (GridData{{0, 1}, W, 0}));
    EXPECT_EQ(data[1], (GridData{{0, 2}, S, 2}));
    EXPECT_EQ(data[2], (GridData{{1, 0}, BlockType::Metal, 1}));
    const auto maxLevels = board.grid().GetMaxLevelsFromGrid();
    ASSERT_EQ(maxLevels.size(), 3u);
    EXPECT_EQ(maxLevels[0].first, W);
}

TEST(GridModel, GroupLockAndAvailablePosition) {
    BoardFixture board("# W0 / # W1");
    EXPECT_EQ(board.grid().GetAvailableGridPosition(), Engine::Vector3::zero());
    board.grid().m_CellGroups.resize(2);
    board.grid().m_CellGroups[1].Add(board.grid()(0, 0));
    board.grid().SetGroupLocked(2, false);  // == number of groups: ignored
    board.grid().SetGroupLocked(0, false);  // group 0 never changes
    EXPECT_TRUE(board.grid()(0, 0)->m_IsLocked);
    board.grid().SetGroupLocked(1, false);
    EXPECT_FALSE(board.grid()(0, 0)->m_IsLocked);
}

TEST(GridModel, MergeAreaRevealStaggersColumnByColumn) {
    BoardFixture board(". . . / . . . / . . . / . . .");  // 3 x 4
    board.grid().ActivateMergeAreaGrids(false);
    const float frame = Engine::Time::kFixedFrame;
    board.world().Step(0.55f - frame);
    EXPECT_EQ(board.grid()(2, 3)->transform().localScale().x, 1.0f);  // the twelfth waits 0.55 s
    EXPECT_LT(board.grid()(0, 0)->transform().localScale().x, 1.0f);
    board.world().StepFrames(3);
    EXPECT_LT(board.grid()(2, 3)->transform().localScale().x, 1.0f);
    board.world().Step(0.4f);
    EXPECT_EQ(board.grid()(2, 3)->transform().localScale().x, 0.0f);
}

TEST(GridModel, ABlockDroppedOnACellStillPoppingInHasTheCellsSize) {
    BoardFixture board(". . . / . . . / . . .");
    GridManager& grid = board.grid();
    grid.Initialize();  // every cell hidden, as at a level start
    GridBlock* restored = board.MakeBlock(W, 1);
    grid.InsertBlock(restored, {1, 1});
    EXPECT_EQ(restored->transform().lossyScale().x, 0.0f) << "a restored block appears with its cell";
    grid.ActivateMergeAreaGrids(true);
    board.world().Step(0.45f);
    const float cell = grid(2, 2)->transform().localScale().x;
    ASSERT_GT(cell, 0.0f);
    ASSERT_LT(cell, 0.5f) << "the last cell is still popping in";
    GridBlock* dropped = board.MakeBlock(W, 0);
    dropped->transform().SetLocalScale(0.74f);  // its card still scaling in
    grid.InsertBlocks({dropped}, {{2, 2}});
    EXPECT_NEAR(dropped->transform().lossyScale().x, 1.0f, 1e-4f);
    board.Settle(2.0f);
    EXPECT_NEAR(dropped->transform().lossyScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(restored->transform().lossyScale().x, 1.0f, 1e-4f);
}

TEST(GridModel, TheOwnershipCheckNamesEachFault) {
    struct Case {
        const char* name;
        void (*spoil)(BoardFixture&);
        const char* finds;
    };
    const Case cases[] = {
        {"sound", [](BoardFixture&) {}, ""},
        {"two in one cell",
         [](BoardFixture& b) { b.MakeBlock(W, 1)->transform().SetParent(&b.grid()(0, 1)->transform(), false); },
         "two blocks in (0, 1)"},
        {"owned by no cell", [](BoardFixture& b) { b.MakeBlock(W, 1)->transform().SetParent(&b.grid().transform()); },
         "owned by no cell"},
        {"giant", [](BoardFixture& b) { b.grid()(0, 1)->m_Block->transform().SetLocalScale(3.0f); },
         "times its cell's size"},
    };
    for (const Case& c : cases) {
        BoardFixture board("W0 . / . .");
        c.spoil(board);
        const std::string found = board.grid().CheckBlockOwnership();
        if (*c.finds)
            EXPECT_NE(found.find(c.finds), std::string::npos) << c.name << ": " << found;
        else
            EXPECT_EQ(found, "") << c.name;
    }
}

TEST(GridRules, IsCellAvaliable) {
    BoardFixture board("W0 . / # .");
    using Cells = std::vector<Engine::Vector2Int>;
    const std::pair<Cells, bool> cases[] = {
        {{}, true},
        {{{1, 0}, {1, 1}}, true},
        {{{0, 1}}, false},          // holds a block
        {{{0, 0}}, false},          // locked
        {{{2, 0}}, false},          // outside
        {{{1, 0}, {1, 0}}, false},  // two blocks never share a cell
    };
    for (const auto& [cells, free] : cases) EXPECT_EQ(board.grid().IsCellAvaliable(cells), free) << cells.size();
}

struct FullCase {
    const char* board;
    std::vector<int> sizes;
    bool full;
};

TEST(GridRules, IsGridFull) {
    const FullCase cases[] = {
        {"W0 . W1 / . S0 . / W2 . M1", {2}, true},  // free cells all isolated
        {"W0 . W1 / S1 S0 S2 / W2 M2 M1", {2, 1}, false},
        {"W0 . . / S1 S0 S2 / W2 M2 M1", {2}, false},  // a pair lies side by side
        {"W0 . . / S1 S0 S2 / W2 M2 M1", {}, true},    // no cards: full
        {"W0 # / S1 S0", {1}, true},                   // locked cells never count
        {"W0 . / S1 S0", {3}, true},                   // no other size fits
    };
    for (const FullCase& c : cases) {
        BoardFixture board(c.board);
        EXPECT_EQ(board.grid().IsGridFull(c.sizes), c.full) << c.board;
    }
}

// Each reason agrees with IsGridFull and names what the card needs and what the board lacks.
TEST(GridRules, NoFitReason) {
    struct ReasonCase {
        const char* board;
        int size;
        std::string reason;
    };
    const ReasonCase cases[] = {
        {"W0 . W1 / . S0 . / W2 . M1", 2, "needs two free cells side by side; the 4 free cells are all apart"},
        {"W0 . W1 / . S0 . / W2 . M1", 1, ""},
        {"W0 . / S1 S0", 2, "needs two free cells side by side; the one free cell is alone"},
        {"W0 W1 / S1 S0", 2, "needs two free cells side by side; none is left"},
        {"W0 W1 / S1 S0", 1, "needs one free cell; none is left"},
        {"W0 # / S1 S0", 1, "needs one free cell; none is left"},  // a locked cell is no room
        {"W0 . . / S1 S0 S2", 2, ""},
    };
    for (const ReasonCase& c : cases) {
        BoardFixture board(c.board);
        EXPECT_EQ(board.grid().NoFitReason(c.size), c.reason) << c.board << " size " << c.size;
        EXPECT_EQ(c.reason.empty(), !board.grid().IsGridFull({c.size})) << c.board;
    }
    BoardFixture board("W0 . W1 / . S0 #");  // the first row is the top one
    EXPECT_EQ(board.grid().GetFreeCells(), (std::vector<GridManager::Index>{{0, 0}, {1, 1}}));
    EXPECT_EQ(board.grid().GetLockedCells(), (std::vector<GridManager::Index>{{2, 0}}));
}

TEST(GridRules, AssistedBlocks) {
    BoardFixture board("W0 . . / W0 S1 . / M0 M1 .");  // four free cells
    auto& assist = board.progression().m_Levels[0].m_AssistParameter;
    assist.assistProbability = 1.0f;
    EXPECT_TRUE(board.grid().GetAssistedBlocks(0).empty());

    BoardFixture tight("W0 . S1 / W0 S1 S2 / M0 M1 .");  // two free cells
    auto& a = tight.progression().m_Levels[0].m_AssistParameter;
    a.assistProbability = 1.0f;
    const auto one = tight.grid().GetAssistedBlocks(0);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 1u);
    // (1,2) is free beside W0 which already has an equal neighbour: a chain candidate.
    EXPECT_EQ(one[0][0], (BlockData{W, 0}));
    a.isDoubleAssist = true;
    const auto two = tight.grid().GetAssistedBlocks(0);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(two[1].size(), 1u);
    EXPECT_NE(two[0][0], two[1][0]);  // the second search proposes another block
    a.assistProbability = 0.0f;
    EXPECT_TRUE(tight.grid().GetAssistedBlocks(0).empty());
}

TEST(GridRules, PreviewHighlightsGroupAndMarksTarget) {
    BoardFixture board(". . . / W0 . . / W0 . .");
    GridBlock* dragged = board.MakeBlock(W, 0);
    board.grid().BlockOverCell(dragged, {1, 0});
    EXPECT_TRUE(dragged->IsGlowing());
    EXPECT_TRUE(board.grid()(0, 0)->m_Block->IsGlowing());
    EXPECT_TRUE(board.grid()(0, 1)->m_Block->IsGlowing());
    ASSERT_TRUE(board.marker());
    EXPECT_TRUE(board.marker()->activeSelf());
    EXPECT_EQ(board.marker()->transform().position(), (Engine::Vector3{0, 0, 1}));  // nearest the centre
    board.world().StepFrames(1);
    EXPECT_FALSE(board.grid()(0, 0)->m_Block->IsGlowing());  // expires one frame later
    board.grid().BlockOverCell(dragged, {5, 0});             // outside: nothing
    EXPECT_FALSE(dragged->IsGlowing());
}

}  // namespace

#include "Game/Board/GroupDictionary.h"

namespace {
TEST(GroupDictionaryTest, HoldsCellGroupsById) {
    GroupDictionary groups;
    CellGroup locked;
    locked.m_IsLocked = true;
    groups.Add(1, locked);
    groups.Add(0, CellGroup{});
    CellGroup out;
    ASSERT_TRUE(groups.TryGetValue(1, out));
    EXPECT_TRUE(out.m_IsLocked);
    EXPECT_EQ(groups.Count(), 2);
}
}  // namespace
