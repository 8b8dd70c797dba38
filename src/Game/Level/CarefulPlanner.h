#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Game/Board/BlockType.h"
#include "engine/Math/Vector2Int.h"

class EvolutionLinesSO;
class GridManager;

// What the careful bot thinks on: a small copy of the board with the grid's own merge rules
// (group search, target choice, chains, final-level blocks leaving), so that it can try every
// card of the hand in every turn and place, and look one card further, without touching the
// scene. Nothing here draws random numbers or reads the clock.
class CarefulPlanner {
public:
    using Index = Engine::Vector2Int;
    static constexpr int kMaxCells = 64;
    static constexpr int kTurns = 4;

    struct Cell {
        std::int8_t type = -1;  // BlockType, or -1 when the cell holds no block
        std::int8_t level = 0;
        bool locked = false;
        std::uint16_t id = 0;  // which block stands here: a chain test goes on only with its own block
    };

    struct Board {
        int width = 0;
        int height = 0;
        Index centre;
        std::array<Cell, kMaxCells> cells{};
        std::array<std::int8_t, 6> lastLevel{{5, 5, 5, 4, 4, 0}};  // final level of each material's line
        std::uint16_t nextId = 1;

        Cell& at(const Index& i) { return cells[static_cast<std::size_t>(i.x + i.y * width)]; }
        const Cell& at(const Index& i) const { return cells[static_cast<std::size_t>(i.x + i.y * width)]; }
        bool Inside(const Index& i) const { return i.x >= 0 && i.y >= 0 && i.x < width && i.y < height; }
        bool Free(const Index& i) const { return Inside(i) && !at(i).locked && at(i).type < 0; }
        void Set(const Index& i, int type, int level) {
            Cell& c = at(i);
            c.type = static_cast<std::int8_t>(type);
            c.level = static_cast<std::int8_t>(level);
            c.id = nextId++;
        }
    };

    // A card of the hand: one or two blocks; for each number of quarter turns from how it lies
    // now, the cell of its second block relative to its first.
    struct Card {
        int count = 1;
        std::array<std::int8_t, 2> type{};
        std::array<std::int8_t, 2> level{};
        std::array<Index, kTurns> second{};
    };

    struct Move {
        int card = -1;
        int turns = 0;
        Index first;  // the cell of the card's first block
        float value = 0.0f;
    };

    // The board as the grid holds it now, with each material's final level from its line.
    static Board FromGrid(const GridManager& grid, const EvolutionLinesSO* lines);

    // The drop the careful bot makes: every card, turn and place, each followed by the best drop
    // of another card of the hand. False when no card fits anywhere.
    static bool Choose(const Board& board, const std::vector<Card>& hand, Move& move);

    // The board after dropping a card (blocks enter lower level first, merges and chains play
    // out); returns the material score the drop's merges earn.
    static int Drop(Board& board, const Card& card, int turns, const Index& first);

    // How promising a board is to play on: room (free cells, room for two-block cards) and merges
    // it sets up, less the blocks it buries.
    static float Evaluate(const Board& board);

    static bool Fits(const Board& board, const Card& card, int turns, const Index& first);
    static bool AnyFit(const Board& board, const Card& card);
};
