#pragma once
#include <functional>

#include "Core/GameData.h"
#include "Game/Board/BlockType.h"
#include "engine/Math/Vector2Int.h"

namespace Quillmoor::Core {

// What the level being started can hold of a loaded record.
struct GridRules {
    Engine::Vector2Int size;                           // cells (0, 0) to (size.x - 1, size.y - 1)
    std::function<bool(Engine::Vector2Int)> isFree;    // for cells inside: not locked, no obstacle
    std::function<int(BlockType)> maxLevel = nullptr;  // highest level of a material's line; none: not checked
};

// Drops the entries of gridData and handData the level cannot place, with one warning naming
// each: a cell outside the grid, a level beyond the material's line, a locked or occupied cell,
// a later entry for a cell named before. The rest keep their order. One pass over the lists.
void DropUnplaceableEntries(GameData& data, const GridRules& rules);

}  // namespace Quillmoor::Core
