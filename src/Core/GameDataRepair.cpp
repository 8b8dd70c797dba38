/*
 * Sifts a loaded record against the level about to start, so that what is left can be placed.
 * Board entries pass four tests in turn, bounds, level, duplicate, free cell, and the first one
 * failed gives the reason in the warning; hand entries have no cell and take only the level test.
 * One warnings object serves both lists, so its line limit spans them, and its count of unlisted
 * entries comes out when the function returns.
 */
#include "Core/GameDataRepair.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Core/GameDataWarnings.h"

namespace Quillmoor::Core {

namespace {

std::string Block(BlockType type, int level) { return std::string(BlockTypeName(type)) + " " + std::to_string(level); }

std::string Cell(Engine::Vector2Int i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

// The reason the level cannot hold a block of this kind, or empty when it can.
std::string LevelProblem(const GridRules& rules, BlockType type, int level) {
    if (!rules.maxLevel) return {};
    const int max = rules.maxLevel(type);
    // With a maximum of 4, level 4 passes and 5 is refused; a maximum of -1 refuses even level 0.
    if (level <= max) return {};
    return max < 0 ? "there is no " + std::string(BlockTypeName(type)) + " line"
                   : "the " + std::string(BlockTypeName(type)) + " line ends at level " + std::to_string(max);
}

}  // namespace

void DropUnplaceableEntries(GameData& data, const GridRules& rules) {
    GameDataWarnings warnings;
    const auto drop = [&](const std::string& entry, const std::string& what, const std::string& why) {
        warnings.Warn("\"" + entry + "\" (" + what + ") is dropped: " + why);
    };

    const bool hasCells = rules.size.x > 0 && rules.size.y > 0;
    // Without cells the table is empty, and the bounds test below then rejects each entry before
    // the table is indexed.
    std::vector<char> named(hasCells ? static_cast<std::size_t>(rules.size.x) * rules.size.y : 0, 0);
    std::vector<GridData> kept;
    // A cell keeps at most one entry, so a long damaged list on a 5x4 grid reserves 20 places at
    // most.
    kept.reserve(std::min(data.gridData.size(), named.size()));
    for (std::size_t i = 0; i < data.gridData.size(); ++i) {
        const GridData& e = data.gridData[i];
        const std::string entry = "gridData[" + std::to_string(i) + "]";
        const std::string what = Block(e.blockType, e.mergeLevel) + " at " + Cell(e.gridIndex);
        const Engine::Vector2Int c = e.gridIndex;
        if (c.x < 0 || c.y < 0 || c.x >= rules.size.x || c.y >= rules.size.y) {
            drop(entry, what,
                 "the cell is outside the " + std::to_string(rules.size.x) + "x" + std::to_string(rules.size.y) +
                     " grid");
            continue;
        }
        if (const std::string problem = LevelProblem(rules, e.blockType, e.mergeLevel); !problem.empty()) {
            drop(entry, what, problem);
            continue;
        }
        // Row by row: on a 5x4 grid, cell (2, 3) is 2 + 3 * 5 = 17. The bounds test must come
        // first.
        char& seen = named[static_cast<std::size_t>(c.x) + static_cast<std::size_t>(c.y) * rules.size.x];
        if (seen) {
            drop(entry, what, "an earlier entry holds that cell");
            continue;
        }
        if (rules.isFree && !rules.isFree(c)) {
            drop(entry, what, "the cell is locked or holds an obstacle");
            continue;
        }
        // Marked only once kept, so a dropped entry does not block a later valid one for the same
        // cell.
        seen = 1;
        kept.push_back(e);
    }
    if (kept.size() != data.gridData.size()) data.gridData = std::move(kept);

    std::vector<HandData> hand;
    hand.reserve(data.handData.size());
    for (std::size_t i = 0; i < data.handData.size(); ++i) {
        const HandData& e = data.handData[i];
        if (const std::string problem = LevelProblem(rules, e.blockType, e.mergeLevel); !problem.empty())
            drop("handData[" + std::to_string(i) + "]", Block(e.blockType, e.mergeLevel), problem);
        else
            hand.push_back(e);
    }
    if (hand.size() != data.handData.size()) data.handData = std::move(hand);
}

}  // namespace Quillmoor::Core
