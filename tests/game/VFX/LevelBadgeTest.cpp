// Which blocks carry a level badge while a merge plays: the new block, never the blocks that
// merged into it (their pieces are already flying away, so their spots look empty).
#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/GridBlock.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/Scene.h"
#include "support/BoardFixture.h"

namespace {

int Wearing(testing_board::BoardFixture& board, int* total = nullptr) {
    std::vector<GridBlock*> blocks;
    board.world().scene().FindAll<GridBlock>(blocks);
    int n = 0;
    for (GridBlock* b : blocks) n += LevelBadgeLayer::Wears(*b) ? 1 : 0;
    if (total) *total = static_cast<int>(blocks.size());
    return n;
}

TEST(LevelBadges, MergedBlocksLoseTheirBadgesAsTheirPiecesFlyOff) {
    testing_board::BoardFixture board(". . . / W0 . . / W0 . .");
    EXPECT_EQ(Wearing(board), 2);
    board.Drop(1, 0, BlockType::Wood, 0);
    board.world().StepFrames(1);
    int total = 0;
    EXPECT_EQ(Wearing(board, &total), 1) << "only the block the merge makes";
    EXPECT_EQ(total, 4) << "the three merged blocks linger while their pieces fly";
    board.Settle();
    EXPECT_EQ(Wearing(board, &total), 1);
    EXPECT_EQ(total, 1);
}

}  // namespace
