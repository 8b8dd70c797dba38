#pragma once
#include <vector>

#include "Game/Board/BlockType.h"
#include "Game/Board/MaterialPalette.h"
#include "engine/Core/Prefab.h"

class GridBlock;

// The block templates of one material, level by level: Line[i] builds a block of level i.
class EvolutionLine {
public:
    BlockType Type = BlockType::Wood;
    std::vector<Engine::Prefab> Line;
    int m_MaxMergeLevel = 0;
    // The shape this material wears in the colour-blind-safe palette; no two lines share one.
    MaterialMark m_Mark = MaterialMark::Circle;

    // A new, unplaced block of that level. A level outside the line is a caller's mistake.
    GridBlock* GetGridBlock(int _MergeLevel) const;
    // The one-level-up step (capped at the final level), standing where `merged` stands.
    GridBlock* Merge(const GridBlock& merged);
    int GetMaxMergeLevel() const { return m_MaxMergeLevel; }
    void SetMaxMergeLevel(int _MaxLevel) { m_MaxMergeLevel = _MaxLevel; }
};
