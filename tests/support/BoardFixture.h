#pragma once
// A small board in a headless world, written and read as text, for the merge rule tables.
//   "W0 W0 . / . S1 # / X . ."   rows from the top of the screen (highest y) down;
//   "." free, "#" locked and empty, "X" an obstacle block on a locked cell,
//   a letter (W S M G P) and a level for a block of that material.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Board/BlockType.h"
#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridManager.h"
#include "Game/Level/ProgressionSO.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/World.h"

class GridBlock;

namespace testing_board {

struct MergeReport {
    BlockType type;
    int level;
    Engine::Vector2Int cell;
    int amount;
    int combo;
    float time;
    bool operator==(const MergeReport&) const = default;
};

class BoardFixture {
public:
    // `levels` levels per material line, `pieces` pieces per block.
    explicit BoardFixture(const std::string& board, int levels = 6, int pieces = 2);
    ~BoardFixture();

    GridManager& grid() { return *m_Grid; }
    Engine::World& world() { return m_World; }
    EvolutionLinesSO& lines() { return m_Lines; }
    ProgressionSO& progression() { return m_Progression; }

    GridBlock* MakeBlock(BlockType t, int level);
    // Drops one new block into a cell (as a card's entry would) and returns it.
    GridBlock* Drop(int x, int y, BlockType t, int level);
    // Lets every timed merge and chain play out.
    void Settle(float seconds = 3.0f) { m_World.Step(seconds); }
    std::string Dump() const;
    Engine::GameObject* marker() const { return m_Marker.Get(); }

    std::vector<MergeReport> reports;                // OnNewBlockMerged, in order
    std::vector<std::pair<int, int>> mergeRequests;  // OnBlockMerge (amount, combo)

    static std::pair<BlockType, int> ParseToken(const std::string& token, bool& ok);

private:
    Engine::World m_World;
    EvolutionLinesSO m_Lines;
    ProgressionSO m_Progression;
    GridManager* m_Grid = nullptr;
    Engine::Ref<Engine::GameObject> m_Marker;
    Engine::EventToken m_MergeToken, m_GetToken, m_ReportToken;
};

}  // namespace testing_board
