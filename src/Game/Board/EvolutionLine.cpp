/*
 * Builds blocks from the material's templates; Merge makes the block one level up and stands it
 * under the same parent as the merged one.
 */
#include "Game/Board/EvolutionLine.h"

#include <algorithm>
#include <cassert>

#include "Game/Board/GridBlock.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

GridBlock* EvolutionLine::GetGridBlock(int _MergeLevel) const {
    assert(_MergeLevel >= 0 && _MergeLevel < static_cast<int>(Line.size()) && "merge level outside the line");
    Engine::GameObject& go = Engine::Instantiate(Line.at(static_cast<std::size_t>(_MergeLevel)));
    GridBlock* block = go.GetComponent<GridBlock>();
    assert(block && "a block template must carry a GridBlock");
    block->ActivateFloatingTransform(true);
    return block;
}

GridBlock* EvolutionLine::Merge(const GridBlock& merged) {
    // With four templates, level 1 gives min(3, 2) = 2, while level 3 gives min(3, 4) = 3, so the
    // last level yields itself again.
    const int next = std::min(static_cast<int>(Line.size()) - 1, merged.m_MergeLevel + 1);
    // The mark only rises here; SetMaxMergeLevel can lower it.
    m_MaxMergeLevel = std::max(m_MaxMergeLevel, next);
    GridBlock* block = GetGridBlock(next);
    Engine::Transform& t = block->transform();
    t.SetParent(merged.transform().parent(), false);
    t.SetPosition(merged.transform().position());
    t.SetRotation(merged.transform().rotation());
    block->ActivateFloatingTransform(true);
    return block;
}
