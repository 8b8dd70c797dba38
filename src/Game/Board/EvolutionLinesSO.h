#pragma once
#include <map>
#include <vector>

#include "Game/Board/BlockType.h"
#include "Game/Board/EvolutionLine.h"

class GridBlock;

// The evolution lines of all materials, in authored order; lookups use the first line of a
// material. Also tracks each material's highest level reached in the current level of play.
class EvolutionLinesSO {
public:
    std::vector<EvolutionLine> Lines;

    void ResetMergeLevels();
    GridBlock* Merge(const GridBlock& merged);
    int GetMaxLevelInMergeLine(BlockType _BlockType) const;
    void SetMaxMergeLevels(const std::map<BlockType, int>& _BlockTypesMaxMergeLevels);
    int GetMaxMergeLevel(BlockType _Type) const;
    GridBlock* GetBlock(BlockType _BlockType, int _MergeLevel) const;

    const EvolutionLine* Find(BlockType t) const;
    EvolutionLine* Find(BlockType t);
};
