/*
 * Gathers the blocks below this object and shows or hides them together.
 */
#include "Game/Board/PreGridBlocksController.h"

#include "Game/Board/GridBlock.h"
#include "engine/Core/GameObject.h"

void PreGridBlocksController::Initialize(bool _IsPreBlocksActive) {
    gameObject().SetActive(true);
    // Starting afresh keeps a repeated call from listing blocks twice.
    m_PreBlocks.clear();
    for (GridBlock* b : gameObject().GetComponentsInChildren<GridBlock>(true)) m_PreBlocks.emplace_back(b);
    for (auto& b : m_PreBlocks) b->gameObject().SetActive(_IsPreBlocksActive);
}

std::vector<GridBlock*> PreGridBlocksController::GetPreBlocks() const {
    std::vector<GridBlock*> out;
    // Blocks that no longer exist are left out, so the result can be shorter than the list.
    for (const auto& b : m_PreBlocks)
        if (b) out.push_back(b.Get());
    return out;
}
