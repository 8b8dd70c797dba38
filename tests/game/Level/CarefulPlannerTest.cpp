// The careful bot's board model against the real grid, and the choices it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/GridBlock.h"
#include "Game/Level/CarefulPlanner.h"
#include "support/BoardFixture.h"

using testing_board::BoardFixture;
using Planner = CarefulPlanner;

namespace {

// Indexed by a cell's type number, so the order has to follow BlockType. Index 5, the X, is the
// one Dump prints without a level.
const char kLetters[] = "WSMGPX";

// Writes a board in the notation of the test strings, so it can be compared with the real grid's
// dump. The top row comes first: in "W0 W0 . / . . . / . . ." the two blocks sit at (0, 2) and (1,
// 2). A negative type is a cell without a block, either locked or free.
std::string Dump(const Planner::Board& b) {
    std::string out;
    for (int y = b.height - 1; y >= 0; --y) {
        for (int x = 0; x < b.width; ++x) {
            const Planner::Cell& c = b.at({x, y});
            std::string tok = c.type < 0 ? (c.locked ? "#" : ".") : std::string(1, kLetters[c.type]);
            if (c.type >= 0 && c.type < 5) tok += std::to_string(c.level);
            if (x) out += ' ';
            out += tok;
        }
        if (y) out += " / ";
    }
    return out;
}

struct Block {
    BlockType type;
    int level;
    int x, y;
};

// Only the first turn of a two-block card is filled in, as the offset from the first block to the
// second: cells (0, 0) and (1, 0) give (1, 0). A test that lets the planner turn the card has to
// fill in the other turns itself.
Planner::Card CardOf(const std::vector<Block>& blocks) {
    Planner::Card c;
    c.count = static_cast<int>(blocks.size());
    for (int i = 0; i < c.count; ++i) {
        c.type[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(blocks[static_cast<std::size_t>(i)].type);
        c.level[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(blocks[static_cast<std::size_t>(i)].level);
    }
    if (c.count > 1) c.second[0] = {blocks[1].x - blocks[0].x, blocks[1].y - blocks[0].y};
    return c;
}

// The cells of the card are board cells. The model gets the first one as the place to drop, and
// the card's offset leads back to the second.
struct ModelCase {
    const char* name;
    const char* before;
    std::vector<Block> card;  // one or two blocks with their cells
};

class PlannerModel : public testing::TestWithParam<ModelCase> {};

// Whatever a drop does on the real grid (groups, the target cell, chains, the entry order of a
// card's blocks), the model foresees: the same board and the same score.
TEST_P(PlannerModel, ForeseesTheGrid) {
    const ModelCase& c = GetParam();
    BoardFixture real(c.before);
    // Taken before anything is dropped on the real grid, so both sides start from the same board.
    Planner::Board model = Planner::FromGrid(real.grid(), &real.lines());
    const int foreseen = Planner::Drop(model, CardOf(c.card), 0, {c.card[0].x, c.card[0].y});

    // A card's blocks enter lower level first, each with its own merge test at once.
    std::vector<Block> order = c.card;
    // Equal levels keep the card's order. In SecondEntryMerges the block at (1, 1) enters first
    // and finds one equal neighbour, which is too few; the block at (1, 0) then makes three.
    if (order.size() > 1 && order[1].level < order[0].level) std::swap(order[0], order[1]);
    for (const Block& b : order) real.Drop(b.x, b.y, b.type, b.level);
    real.Settle(6.0f);
    int score = 0;
    // The level is that of the block made. In Chain three Wood 0 give 1 * 5 * 1 * 1 = 5, and the
    // Wood 1 they make joins the two above for 2 * 5 * 2 * 1 = 20, so 25 is foreseen.
    for (const auto& r : real.reports) score += r.combo * 5 * r.level * (r.amount - 2);

    EXPECT_EQ(Dump(model), real.Dump());
    EXPECT_EQ(foreseen, score);
}

// The last argument names each test after its case, so the names have to be unique and made of
// letters and digits, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Drops, PlannerModel,
    testing::Values(ModelCase{"Three", "W0 W0 . / . . . / . . .", {{BlockType::Wood, 0, 2, 2}}},
                    ModelCase{"LShape", ". . . / W0 . . / W0 . .", {{BlockType::Wood, 0, 1, 1}}},
                    ModelCase{"DiagonalStays", ". . . / . W0 . / W0 . .", {{BlockType::Wood, 0, 2, 2}}},
                    ModelCase{"Chain", "W1 W1 . / W0 . . / W0 . .", {{BlockType::Wood, 0, 1, 1}}},
                    ModelCase{"TowardsTheHigherBlock", "W2 . . . / . . . . / W1 W1 . .", {{BlockType::Wood, 1, 2, 0}}},
                    ModelCase{"FiveInOne", "S1 S1 . / S1 . S1 / . . .", {{BlockType::Stone, 1, 1, 1}}},
                    ModelCase{"MaterialsApart", "W0 S0 . / W0 S0 . / . . .", {{BlockType::Stone, 0, 1, 0}}},
                    ModelCase{"LowerEntersFirst",
                              ". . . . / W0 W0 . . / W1 . . .",
                              {{BlockType::Wood, 1, 1, 0}, {BlockType::Wood, 0, 2, 1}}},
                    ModelCase{"SecondEntryMerges",
                              ". . . / W0 . . / . . .",
                              {{BlockType::Wood, 0, 1, 1}, {BlockType::Wood, 0, 1, 0}}},
                    ModelCase{"TwoMaterials",
                              "M2 M2 # / G1 . . / G1 . .",
                              {{BlockType::Metal, 2, 1, 1}, {BlockType::Glass, 1, 1, 0}}}),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// The fixture and its grid end with this call; the tests go on with the returned board alone.
Planner::Board Board(const std::string& text) {
    BoardFixture f(text);
    return Planner::FromGrid(f.grid(), &f.lines());
}

TEST(CarefulPlanner, AFinishedLineLeavesTheBoard) {
    Planner::Board b = Board(". . . / W4 W4 . / . . .");
    // Makes 5 the last Wood level, so the block made from three Wood 4 leaves the board. It still
    // scores 1 * 5 * 5 * 1 = 25.
    b.lastLevel[static_cast<std::size_t>(BlockType::Wood)] = 5;
    EXPECT_EQ(Planner::Drop(b, CardOf({{BlockType::Wood, 4, 2, 1}}), 0, {2, 1}), 5 * 5);
    EXPECT_EQ(Dump(b), ". . . / . . . / . . .");
}

TEST(CarefulPlanner, TakesTheMergeThatIsThere) {
    const Planner::Board b = Board("S0 . . . / . . . . / W0 W0 . .");
    const std::vector<Planner::Card> hand{CardOf({{BlockType::Stone, 2, 0, 0}}), CardOf({{BlockType::Wood, 0, 0, 0}})};
    // The Wood 0 completes the pair at the bottom for 1 * 5 * 1 * (3 - 2) = 5, while the Stone 2
    // has no equal on the board.
    Planner::Move m;
    ASSERT_TRUE(Planner::Choose(b, hand, m));
    EXPECT_EQ(m.card, 1);
    Planner::Board after = b;
    EXPECT_EQ(Planner::Drop(after, hand[1], m.turns, m.first), 5);
}

TEST(CarefulPlanner, TurnsATwoBlockCardWhereOnlyTheTurnFits) {
    // One free column: a flat card fits only after a quarter turn.
    const Planner::Board b = Board("M0 . S0 / G1 . P2 / M3 . S4");
    Planner::Card flat = CardOf({{BlockType::Wood, 0, 0, 0}, {BlockType::Wood, 1, 1, 0}});
    // Each turn takes the offset (x, y) to (y, -x): (1, 0), (0, -1), (-1, 0), (0, 1). The odd
    // turns stand upright, and either of them fits the free column.
    for (int t = 1; t < Planner::kTurns; ++t) {
        const auto p = flat.second[static_cast<std::size_t>(t - 1)];
        flat.second[static_cast<std::size_t>(t)] = {p.y, -p.x};
    }
    Planner::Move m;
    ASSERT_TRUE(Planner::Choose(b, {flat}, m));
    EXPECT_EQ(m.turns % 2, 1);
    EXPECT_TRUE(Planner::Fits(b, flat, m.turns, m.first));
}

TEST(CarefulPlanner, KeepsRoomForTheTwoBlockCard) {
    // Free: a pair at the left and one lone cell. The single block goes to the lone cell (or the
    // pair card first), never so that the pair card is left without room.
    const Planner::Board b = Board("M0 M1 M2 / . . M3 / M4 G0 .");
    Planner::Card pair = CardOf({{BlockType::Wood, 2, 0, 0}, {BlockType::Wood, 3, 1, 0}});
    for (int t = 1; t < Planner::kTurns; ++t) {
        const auto p = pair.second[static_cast<std::size_t>(t - 1)];
        pair.second[static_cast<std::size_t>(t)] = {p.y, -p.x};
    }
    const std::vector<Planner::Card> hand{CardOf({{BlockType::Stone, 0, 0, 0}}), pair};
    Planner::Move m;
    ASSERT_TRUE(Planner::Choose(b, hand, m));
    Planner::Board after = b;
    Planner::Drop(after, hand[static_cast<std::size_t>(m.card)], m.turns, m.first);
    // With two cards in the hand, 1 - m.card is the one not played. It has to find room on the
    // board as the chosen drop left it.
    EXPECT_TRUE(Planner::AnyFit(after, hand[static_cast<std::size_t>(1 - m.card)])) << Dump(after);
}

TEST(CarefulPlanner, PlaysWhileAnyCardFitsAndOnlyThen) {
    // The one free cell is (1, 1), so the pair has no place in any turn and the choice falls on
    // the single block at index 1. A full board or an empty hand gives no move.
    const Planner::Board one = Board("M0 M1 M2 / S0 . S1 / G0 G1 G2");
    const Planner::Card pair = CardOf({{BlockType::Wood, 0, 0, 0}, {BlockType::Wood, 1, 1, 0}});
    const Planner::Card single = CardOf({{BlockType::Paint, 0, 0, 0}});
    Planner::Move m;
    ASSERT_TRUE(Planner::Choose(one, {pair, single}, m));
    EXPECT_EQ(m.card, 1);
    EXPECT_EQ(m.first, Engine::Vector2Int(1, 1));
    EXPECT_FALSE(Planner::Choose(one, {pair}, m));
    EXPECT_FALSE(Planner::Choose(Board("W0 S0 / M0 G0"), {single}, m));
    EXPECT_FALSE(Planner::Choose(one, {}, m));
}

}  // namespace
