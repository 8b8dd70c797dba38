#pragma once
#include <vector>

#include "Game/Board/GridBlock.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"

class GridCell;

// A fixed block of the level design that locks the cells under its footprint.
class Obstacle : public GridBlock {
public:
    Engine::Vector2 m_CellSize{1, 1};
    std::vector<Engine::Ref<GridCell>> m_GridCells;
    std::vector<Engine::Ref<GridCell>> m_AssignedGridCells;
    Engine::Ref<Engine::GameObject> m_CellParent;

    Obstacle() { m_Type = BlockType::Obstacle; }

    // The level tool's footprint pass: snaps the obstacle to half units and locks exactly the
    // cells whose centres lie strictly inside its footprint (unlocking ones it assigned before).
    void UpdateFootprint();
};
