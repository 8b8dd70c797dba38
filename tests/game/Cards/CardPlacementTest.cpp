/*
 * Carries cards from the hand to the board with simulated touches and checks what the grid
 * receives, what the pile keeps and in which order events fire. World x is the column and world z
 * the row, which an index holds as its y. Boards are written top row first, so the last row of a
 * dump is y = 0. A drop reports its cells in `inserted` at once, while merges and card flights
 * need the world to be stepped before their results can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardInput.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/PointerEventData.h"
#include "support/CardsFixture.h"

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;
using testing_cards::CardsFixture;

namespace {

const BlockData W0{BlockType::Wood, 0};
const BlockData W1{BlockType::Wood, 1};

// Works on its own copy, so the fixture's log stays whole. It lets a test compare the order of the
// remaining events without counting how many times a dragged card was previewed.
std::vector<std::string> Without(std::vector<std::string> log, const std::string& what) {
    std::erase(log, what);
    return log;
}

// Drops that must send the card back to the hand: nothing reaches the board.
struct ReturnCase {
    const char* name;
    const char* board;
    std::vector<BlockData> blocks;
    // For a pair this is the midpoint: at x = 4.5 an unturned pair has its blocks over columns 4
    // and 5.
    Vector3 over;              // where the card's centre is carried
    bool releaseAtBottomEdge;  // the finger moves onto the screen's bottom edge before letting go
};

class CardReturns : public ::testing::TestWithParam<ReturnCase> {};

// The hand's state must be restored right at the release; only the card's position takes time to
// follow, so that is checked after the move has run.
TEST_P(CardReturns, ToItsHolder) {
    const ReturnCase& c = GetParam();
    CardsFixture f(c.board);
    const std::string before = f.board().Dump();
    // A second card is dealt so that the hand never runs empty; a count of 2 after the release
    // then shows that the card went back.
    Card* card = f.Deal({c.blocks, {W0}})[0];
    const Vector3 home = card->transform().position();
    f.PickUp(*card);
    f.Move(f.PointerFor(c.over));
    if (c.releaseAtBottomEdge) {
        EXPECT_TRUE(f.input().m_IsSnapped) << "over free cells before the finger reaches the edge";
        const Vector3 held = card->transform().position();
        // Screen y counts from the bottom, so this is 0.5% of the height: 10 pixels on a screen
        // 2000 high. Only y changes, which makes the edge alone responsible for losing the snap.
        f.Move({f.PointerFor(c.over).x, 0.005f * static_cast<float>(Engine::Screen::height())});
        EXPECT_FALSE(f.input().m_IsSnapped);
        EXPECT_EQ(card->transform().position(), held) << "the card does not move on the edge";
        f.Release({f.PointerFor(c.over).x, 10.0f});
    } else {
        f.Release(f.PointerFor(c.over));
    }
    EXPECT_TRUE(f.inserted.empty());
    EXPECT_EQ(f.pile().Count(), 2);
    EXPECT_FALSE(f.input().m_Selected);
    EXPECT_EQ(f.input().m_InputTouchCorrection, Vector3::zero());
    f.world().Step(f.pile().moveDuration);
    EXPECT_LT(Vector3::Distance(card->transform().position(), home), 1e-4f);
    EXPECT_EQ(f.board().Dump(), before);
}

const char* const kFree = ". . . . . / . . . . . / . . . . . / . . . . . / . . . . . / . . . . .";

// In the last two cases the blocking cell is in the fifth of six rows, third column, which is
// index (2, 1), right under the carried centre (2, 0, 1).
INSTANTIATE_TEST_SUITE_P(Cards, CardReturns,
                         ::testing::Values(
                             // Blocks at x 4 and 5: the second one is off the grid.
                             ReturnCase{"OneBlockOutsideTheGrid", kFree, {W0, W1}, {4.5f, 0, 2}, false},
                             ReturnCase{"ReleasedOnTheBottomEdge", kFree, {W0}, {2, 0, 1}, true},
                             ReturnCase{"OverAnOccupiedCell",
                                        ". . . . . / . . . . . / . . . . . / . . . . . / . . S3 . . / . . . . .",
                                        {W0},
                                        {2, 0, 1},
                                        false},
                             ReturnCase{"OverALockedCell",
                                        ". . . . . / . . . . . / . . . . . / . . . . . / . . # . . / . . . . .",
                                        {W0},
                                        {2, 0, 1},
                                        false}),
                         [](const ::testing::TestParamInfo<ReturnCase>& i) { return std::string(i.param.name); });

TEST(CardPlacement, ACardDroppedOnFreeCellsLandsItsBlocksAndTheMergeFollows) {
    // Two wood blocks wait for a third; the chest deals it as the assisted block of the first card.
    CardsFixture f(". . . . . / . . . . . / . . . . . / . . . . . / W0 W0 . . . / . . . . .");
    f.board().lines().SetMaxMergeLevels({{BlockType::Wood, 1}});
    // Asks the chest directly instead of using the fixture's deal, because the last argument, the
    // assisted blocks, is what puts W0 on the first card.
    const std::vector<Card*> hand = f.chest().GetCards(f.chest().cardRoot(), 3, {BlockType::Wood}, 0, {{W0}});
    f.manager().AddCards(hand);
    f.world().Step(f.pile().moveDuration);
    Card* card = hand[0];
    // The merge destroys this block. A Ref turns false when that happens and can still be tested
    // at the end, where a plain pointer would dangle.
    const Engine::Ref<GridBlock> dropped(card->GetGridBlocks()[0]);
    f.PickUp(*card);
    f.Move(f.PointerFor({1.5f, 0, 2.5f}));
    f.Move(f.PointerFor({2, 0, 1}));
    EXPECT_TRUE(f.input().m_IsSnapped);
    EXPECT_EQ(f.input().m_LastSnappedIndexes, (std::vector<Vector2Int>{{2, 1}}));
    EXPECT_TRUE(dropped->IsGlowing()) << "the board previews the merge";
    f.Release(f.PointerFor({2, 0, 1}));
    // Checked before the board settles: the cells are handed over during the release itself, and
    // the merge plays out afterwards.
    EXPECT_EQ(f.inserted, (std::vector<std::vector<Vector2Int>>{{{2, 1}}}));
    EXPECT_EQ(f.pile().Count(), 2);
    f.board().Settle();
    EXPECT_EQ(f.board().Dump(), ". . . . . / . . . . . / . . . . . / . . . . . / . . W1 . . / . . . . .");
    ASSERT_EQ(f.board().reports.size(), 1u);
    EXPECT_EQ(f.board().reports[0].amount, 3);
    EXPECT_FALSE(dropped) << "merged away";
    EXPECT_EQ(f.world().scene().FindRoot("Card"), nullptr) << "the dropped card is gone";
}

TEST(CardPlacement, ATurnedPairDropsUpTheColumn) {
    CardsFixture f;
    Card* card = f.Deal({{W0, W1}})[0];
    card->Rotate();
    // Lets the turn finish, so that the blocks lie exactly one above the other before the drag
    // starts.
    f.world().Step(0.5f);
    f.DragTo(*card, {3, 0, 2.5f});
    // Block 0 (W0) went up the screen: (3, 3); block 1 below it: (3, 2).
    ASSERT_EQ(f.inserted.size(), 1u);
    // The order of cells follows the order of blocks, not their position on the board. With the
    // centre at z = 2.5 the blocks are over 3 and 2, and block 0 is the upper one.
    EXPECT_EQ(f.inserted[0], (std::vector<Vector2Int>{{3, 3}, {3, 2}})) << "block i over cell i";
    f.board().Settle();
    EXPECT_EQ(f.board().Dump(), ". . . . . / . . . . . / . . . W0 . / . . . W1 . / . . . . . / . . . . .");
}

// Wherever the pair's centre falls and however far the hand has grown in, its blocks go to two
// cells side by side, as the card lies.
TEST(CardPlacement, APairAlwaysTakesTwoNeighbouringCells) {
    struct Case {
        // Scale of the pile, which shrinks the gap between a card's blocks along with the card. At
        // 0.74 they sit 0.37 either side of the centre, too close for rounding each one alone.
        float handScale;
        bool turned;
        Vector3 centre;
        std::vector<Vector2Int> cells;
    };
    // The pair takes the two cells its centre lies between. In the last row the blocks are at z
    // 2.47 and 1.73, which both round to 2, yet the centre 2.1 lies between 2 and 3, so those are
    // the rows.
    const Case cases[] = {
        {1.0f, false, {2.5f, 0, 1}, {{2, 1}, {3, 1}}},
        {0.74f, false, {1.9f, 0, 1}, {{1, 1}, {2, 1}}},  // the blocks at 1.53 and 2.27 round alike
        {0.74f, true, {3, 0, 2.1f}, {{3, 3}, {3, 2}}},
    };
    for (const Case& c : cases) {
        // The sums 3.5, 2.9 and 5.1 all differ, so the number in a failure tells which case it
        // was.
        SCOPED_TRACE(c.centre.x + c.centre.z);
        CardsFixture f;
        Card* card = f.Deal({{W0, W1}})[0];
        if (c.turned) {
            card->Rotate();
            f.world().Step(0.5f);
        }
        f.pile().transform().SetLocalScale(c.handScale);
        f.DragTo(*card, c.centre);
        ASSERT_EQ(f.inserted.size(), 1u);
        EXPECT_EQ(f.inserted[0], c.cells);
        f.board().Settle();
        // Two blocks in one cell would not give two entries, and W0 and W1 cannot merge, so 2
        // means that each block got a cell of its own.
        EXPECT_EQ(f.board().grid().GetCurrentGridData().size(), 2u);
    }
}

TEST(CardPlacement, APairOnExactHalvesTakesTwoCellsAlongItsAxis) {
    // Rounded one by one, 1.5 and 2.5 both go to 2. A centre right on a cell may go either way.
    CardsFixture f;
    Card* card = f.Deal({{W0, W1}})[0];
    const auto blocks = card->GetGridBlocks();
    // Shared by both rounds on purpose: the size check in the second one fails if CardCells
    // appends to old contents instead of replacing them.
    std::vector<Vector2Int> cells;
    // The second pair points down the column. Rounded one by one, 3.5 goes to 4 and 2.5 to 2,
    // which would leave a gap; the expected step is (0, -1).
    for (const auto& [a, b] : {std::pair<Vector3, Vector3>{{1.5f, 0, 1}, {2.5f, 0, 1}},
                               std::pair<Vector3, Vector3>{{1, 0, 3.5f}, {1, 0, 2.5f}}}) {
        blocks[0]->transform().SetPosition(a);
        blocks[1]->transform().SetPosition(b);
        CardGridInputManager::CardCells(blocks, cells);
        ASSERT_EQ(cells.size(), 2u);
        const Vector2Int step = cells[1] - cells[0];
        const Vector3 d = b - a;
        EXPECT_EQ(step, (Vector2Int{static_cast<int>(d.x), static_cast<int>(d.z)}));
        // Either neighbour of an exact half is accepted for block 0, so 1.5 may become 1 or 2. The
        // step checked above then settles block 1.
        EXPECT_LE(std::abs(static_cast<float>(cells[0].x) - a.x), 0.5f);
        EXPECT_LE(std::abs(static_cast<float>(cells[0].y) - a.z), 0.5f);
    }
}

// The drop's lists are kept from drop to drop: a single dropped after a pair hands over its one
// block and cell, nothing left from the pair.
TEST(CardPlacement, EachDropHandsOverOnlyItsOwnBlocks) {
    CardsFixture f;
    const std::vector<Card*> hand = f.Deal({{W0, W1}, {W1}});
    f.DragTo(*hand[0], {2.5f, 0, 1});
    f.DragTo(*hand[1], {0, 0, 4});
    EXPECT_EQ(f.inserted, (std::vector<std::vector<Vector2Int>>{{{2, 1}, {3, 1}}, {{0, 4}}}));
    f.board().Settle();
    EXPECT_EQ(f.board().Dump(), ". . . . . / W1 . . . . / . . . . . / . . . . . / . . W0 W1 . / . . . . .");
}

TEST(CardPlacement, TheLastCardEmptiesTheHandBeforeItsBlocksReachTheBoard) {
    CardsFixture f;
    Card* card = f.Deal({{W0}})[0];
    f.DragTo(*card, {1, 0, 1});
    // Whoever listens for the empty hand is told before the grid gets the blocks, so a handler
    // cannot count on seeing them on the board yet.
    EXPECT_EQ(Without(f.log, "Over"), (std::vector<std::string>{"NoCardsLeft", "Insert"}));
    EXPECT_EQ(f.pile().Count(), 0);
}

TEST(CardPlacement, WithoutAColliderUnderTheFingerTheCardSitsOneUnitAboveIt) {
    CardsFixture f;
    Card* card = f.Deal({{W0}})[0];
    const Vector3 ground{3.2f, 0, 2.7f};
    // Press and move are sent separately here because the drag has to begin over bare ground, not
    // over the card. No touch point is found then, the correction stays zero and the card lies at
    // z = 2.7 + 1 = 3.7.
    f.Press(f.TouchPointOf(*card));
    f.Move(f.ScreenOf(ground));  // the drag begins away from every collider
    ASSERT_EQ(f.input().m_Selected.Get(), card);
    EXPECT_EQ(f.input().m_InputTouchCorrection, Vector3::zero());
    const Vector3 p = card->transform().position();
    EXPECT_NEAR(p.x, ground.x, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, ground.z + 1.0f, 1e-3f);
}

TEST(CardPlacement, ThePickUpKeepsTheTouchPointOnTheCard) {
    CardsFixture f;
    Card* card = f.Deal({{W0}})[0];
    f.PickUp(*card);
    const Vector3 c = f.input().m_InputTouchCorrection;
    // The correction lies in the ground plane, so it cannot lift the card off the board.
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_GT(c.magnitude(), 0.0f);
    EXPECT_LT(c.magnitude(), 0.5f) << "the touch point lies on the card";
}

TEST(CardPlacement, ASecondDragBeginWhileDraggingIsIgnored) {
    CardsFixture f;
    const auto hand = f.Deal({{W0}, {W1}});
    f.PickUp(*hand[0]);
    ASSERT_EQ(f.input().m_Selected.Get(), hand[0]);
    // Calls the handler directly, as a second finger on another card would. Both the input and the
    // pile must keep the first card as selected.
    hand[1]->m_CardInput->OnBeginDrag(Engine::PointerEventData{});
    EXPECT_EQ(f.input().m_Selected.Get(), hand[0]);
    EXPECT_EQ(f.pile().GetSelected(), &hand[0]->gameObject());
}

TEST(CardPlacement, SwitchedOffItPicksNothingUp) {
    CardsFixture f;
    Card* card = f.Deal({{W0}})[0];
    f.input().SetEnabled(false);
    f.PickUp(*card);
    EXPECT_FALSE(f.input().m_Selected);
    f.input().SetEnabled(true);
    // Ends the touch begun while the input was off, so that the next pick-up starts as a new
    // gesture.
    f.Release(f.TouchPointOf(*card));
    f.PickUp(*card);
    EXPECT_EQ(f.input().m_Selected.Get(), card);
    f.input().DeselectCurrentBlock();
    EXPECT_FALSE(f.input().m_Selected);
    // -1 stands for no selection; deselecting has to clear the pile's record as well as the
    // input's own.
    EXPECT_EQ(f.pile().selected, -1);
}

TEST(CardPlacement, CardTurnsAreForwarded) {
    CardsFixture f;
    Card* card = f.Deal({{W0, W1}})[0];
    std::vector<Card*> heard;
    // The event is static and the lambda refers to a local vector, so the listener must be removed
    // before the test ends. Otherwise a turn in a later test would write to a vector that no
    // longer exists.
    const auto token = CardGridInputManager::OnCardRotated.Add([&](Card* c) { heard.push_back(c); });
    card->Rotate();
    CardGridInputManager::OnCardRotated.Remove(token);
    EXPECT_EQ(heard, (std::vector<Card*>{card}));
}

}  // namespace
