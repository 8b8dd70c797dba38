#pragma once
#include "Game/Board/BlockType.h"
#include "engine/Math/Vector2Int.h"

// One block of the board snapshot kept in the saved record.
struct GridData {
    Engine::Vector2Int gridIndex;
    BlockType blockType = BlockType::Wood;
    int mergeLevel = 0;

    GridData() = default;
    GridData(Engine::Vector2Int _GridIndex, BlockType _BlockType, int _MergeLevel)
        : gridIndex(_GridIndex), blockType(_BlockType), mergeLevel(_MergeLevel) {}
    bool operator==(const GridData&) const = default;
};
