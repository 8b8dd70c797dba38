/*
 * Builds a deal card by card: each is instantiated from the template, given assisted or random
 * blocks, and initialized once the blocks hang under it. Random blocks get a material and a level
 * from the two probability curves, and both paths end in LineBlock, which asks the evolution lines
 * for the block. Blocks from the initial list replace random ones while it lasts. Bad data stops
 * the deal early, so callers can receive fewer cards than they asked for.
 */
#include "Game/Cards/Chest.h"

#include <algorithm>
#include <string>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Cards/Card.h"
#include "engine/Core/Debug.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Random/Random.h"

std::vector<Card*> Chest::GetCards(const std::vector<int>& /*blockCounts*/,
                                   const std::vector<BlockType>& _AvailableTypes,
                                   const std::vector<std::vector<BlockData>>& _AssistedBlocks) {
    return GetCards(m_CardsRoot.Get(), 3, _AvailableTypes, 0, _AssistedBlocks);
}

std::vector<Card*> Chest::GetCards(Engine::GameObject* parent, int count, const std::vector<BlockType>& _AvailableTypes,
                                   int /*maxLevel*/, const std::vector<std::vector<BlockData>>& _AssistedBlocks) {
    std::vector<Card*> result;
    // Past this check the evolution lines are used without testing them again, in the helpers too.
    if (!m_CardTemplate || !m_EvolutionLinesSO) {
        Engine::Debug::LogError("Chest: no card template or no evolution lines to deal from");
        return result;
    }
    // One working copy for the whole deal: a second block may take a material out of it.
    std::vector<BlockType> types = _AvailableTypes;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& go = Engine::Instantiate(m_CardTemplate, parent ? &parent->transform() : nullptr);
        Card* card = go.GetComponent<Card>();
        if (!card) {
            Engine::Debug::LogError("Chest: the card template makes no Card");
            Engine::Destroy(&go);
            return result;
        }
        // A card's blocks, in a list kept between deals (making them wakes no other deal).
        std::vector<GridBlock*>& blocks = m_DealtBlocks;
        blocks.clear();
        const auto at = static_cast<std::size_t>(i);
        if (at < _AssistedBlocks.size() && !_AssistedBlocks[at].empty()) {
            for (const BlockData& d : _AssistedBlocks[at])
                if (GridBlock* b = LineBlock(d.blockType, d.mergeLevel)) blocks.push_back(b);
        } else {
            RandomBlocks(types, blocks);
        }
        if (blocks.empty()) {
            // Only bad data gets here (no material, or one without a line); a card never goes out empty.
            Engine::Debug::LogError("Chest: card " + std::to_string(i) + " could not be given a block; dealing stops");
            Engine::Destroy(&go);
            return result;
        }
        // Every block is parented before Initialize receives the list.
        for (GridBlock* b : blocks) PutOnCard(*b, *card);
        card->Initialize(blocks);
        result.push_back(card);
    }
    return result;
}

void Chest::RandomBlocks(std::vector<BlockType>& types, std::vector<GridBlock*>& blocks) {
    blocks.clear();
    if (types.empty()) return;
    // The upper bound is excluded, as the index draw further down relies on, so r is 0, 1 or 2 and
    // one card in three may get two blocks.
    const int r = Engine::Random::Range(0, 3);
    // With a single material the pair can differ only by level. A maximum merge level of 2 gives
    // reachedBelow 1, so levels 0 and 1 are both open.
    const bool twoBlocks = r == 0 && m_IsDoubleBlockEnabled &&
                           (types.size() > 1 || m_EvolutionLinesSO->GetMaxMergeLevel(types.front()) >= 2);
    BlockType firstType = BlockType::Wood;
    int firstLevel = 0;
    for (int n = 0; n < (twoBlocks ? 2 : 1); ++n) {
        BlockType type = DrawType(types);
        // A maximum merge level of 4 allows levels 0 to 3; a maximum of 0 would give -1 and is
        // raised to 0.
        const int reachedBelow = std::max(m_EvolutionLinesSO->GetMaxMergeLevel(type) - 1, 0);
        int level = DrawLevel(reachedBelow);
        if (n == 1) {
            if (type == firstType && types.size() > 1) {
                // Two of one material side by side would be too easy: take another one, and leave
                // this material out of the rest of the deal.
                types.erase(std::find(types.begin(), types.end(), type));
                // The size check above leaves at least one material after the erase. This draw is
                // even, not shaped by the curve, and the level drawn for the old material is kept;
                // LineBlock clamps it to the new line.
                type = types[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(types.size())))];
            } else if (reachedBelow >= 1 && level == firstLevel) {
                // Equal levels are moved one apart: 3 becomes 2, and 0 becomes 1, which is still
                // allowed because reachedBelow is at least 1.
                level = level - 1 < 0 ? level + 1 : level - 1;
            }
        }
        if (n == 0) {
            firstType = type;
            firstLevel = level;
        }
        if (GridBlock* b = RandomBlock(type, level)) blocks.push_back(b);
    }
}

// Needs a non-empty list, which RandomBlocks checks first.
BlockType Chest::DrawType(const std::vector<BlockType>& types) const {
    const int n = static_cast<int>(types.size());
    const float u = Engine::Random::value();
    // Subtracting 0.5 before rounding gives each index an equal share of the curve's range. With
    // three materials, a curve value of 0.5 gives 1.5 - 0.5 = 1, the middle one; a value of 1
    // gives 2.5, and the min below keeps the index at 2 at most.
    const int k =
        Engine::Mathf::RoundToInt(std::max(m_TypeProbabilityCurve.Evaluate(u) * static_cast<float>(n) - 0.5f, 0.0f));
    return types[static_cast<std::size_t>(std::min(k, n - 1))];
}

int Chest::DrawLevel(int reachedBelow) const {
    const float u = Engine::Random::value();
    // With reachedBelow 3, a curve value of 0.4 gives 1.2 and so level 1. The result isn't clamped
    // here.
    return Engine::Mathf::RoundToInt(m_ItemProbabilityCurve.Evaluate(u) * static_cast<float>(reachedBelow));
}

GridBlock* Chest::RandomBlock(BlockType type, int level) {
    if (!m_InitialBlockList.empty()) {
        // Copied before the erase, which would leave a reference dangling. The entry is gone even
        // if its prefab proves unusable, so a bad one is met only once.
        const Engine::Prefab first = m_InitialBlockList.front();
        m_InitialBlockList.erase(m_InitialBlockList.begin());
        Engine::GameObject& go = Engine::Instantiate(first);
        if (GridBlock* b = go.GetComponent<GridBlock>()) return b;
        Engine::Debug::LogError("Chest: initial block '" + first.name +
                                "' makes no GridBlock; a random block stands in");
        Engine::Destroy(&go);
    }
    return LineBlock(type, level);
}

GridBlock* Chest::LineBlock(BlockType type, int level) const {
    const int top = m_EvolutionLinesSO->GetMaxLevelInMergeLine(type);
    // A negative top means there is no line; it must be caught before the clamp, whose upper bound
    // may not lie below 0.
    if (top < 0) {
        Engine::Debug::LogError(std::string("Chest: material ") + BlockTypeName(type) + " has no evolution line");
        return nullptr;
    }
    // A level past the line's end (a curve that overshoots 1) deals the final level instead.
    return m_EvolutionLinesSO->GetBlock(type, std::clamp(level, 0, top));
}

void Chest::PutOnCard(GridBlock& block, Card& card) {
    block.transform().SetParent(&card.transform(), true);
    block.transform().SetLocalPosition(Engine::Vector3::zero());
}
