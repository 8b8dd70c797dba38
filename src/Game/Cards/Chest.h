#pragma once
#include <vector>

#include "Game/Board/BlockData.h"
#include "Game/Board/BlockType.h"
#include "Utilities/SingletonComponent.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"

class Card;
class EvolutionLinesSO;
class GridBlock;

// Deals cards: the first cards carry exactly the assisted blocks the grid proposed, the others are
// filled at random from the unlocked materials, below the highest level reached of each.
class Chest : public SingletonComponent<Chest> {
public:
    Engine::Prefab m_CardTemplate;
    Engine::Ref<Engine::GameObject> m_CardsRoot;           // where new cards are made
    const EvolutionLinesSO* m_EvolutionLinesSO = nullptr;  // makes the blocks; must outlive the chest
    Engine::AnimationCurve m_ItemProbabilityCurve;         // over 0..1: shapes the choice of level
    Engine::AnimationCurve m_TypeProbabilityCurve;         // over 0..1: shapes the choice of material
    // Fixed blocks dealt before any random block; each is used once and then dropped.
    std::vector<Engine::Prefab> m_InitialBlockList;
    bool m_IsDoubleBlockEnabled = false;  // whether two-block cards may be dealt

    Engine::GameObject* cardRoot() const { return m_CardsRoot.Get(); }

    // Makes `count` cards under `parent` (nullptr: the scene root). Card i carries the blocks of
    // _AssistedBlocks[i] when that list exists and is not empty, else random blocks. `maxLevel`
    // has no effect. Every material passed must have an evolution line.
    std::vector<Card*> GetCards(Engine::GameObject* parent, int count, const std::vector<BlockType>& _AvailableTypes,
                                int maxLevel, const std::vector<std::vector<BlockData>>& _AssistedBlocks = {});
    // Three cards under m_CardsRoot; `blockCounts` has no effect.
    std::vector<Card*> GetCards(const std::vector<int>& blockCounts, const std::vector<BlockType>& _AvailableTypes,
                                const std::vector<std::vector<BlockData>>& _AssistedBlocks = {});

private:
    // Fills one card with random blocks drawn from `types` (which the second block may shrink),
    // into `blocks` (cleared first).
    void RandomBlocks(std::vector<BlockType>& types, std::vector<GridBlock*>& blocks);
    BlockType DrawType(const std::vector<BlockType>& types) const;
    int DrawLevel(int reachedLevel) const;
    // The next block of the initial list while it lasts, else a block of this material and level.
    GridBlock* RandomBlock(BlockType type, int level);
    GridBlock* LineBlock(BlockType type, int level) const;
    static void PutOnCard(GridBlock& block, Card& card);

    std::vector<GridBlock*> m_DealtBlocks;  // GetCards' list of one card's blocks
};
