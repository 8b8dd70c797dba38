/*
 * Turns a BlockType into its name and back, with the switch as the one list of names.
 */
#include "Game/Board/BlockType.h"

const char* BlockTypeName(BlockType t) {
    switch (t) {
        case BlockType::Wood:
            return "Wood";
        case BlockType::Stone:
            return "Stone";
        case BlockType::Metal:
            return "Metal";
        case BlockType::Glass:
            return "Glass";
        case BlockType::Paint:
            return "Paint";
        case BlockType::Obstacle:
            return "Obstacle";
    }
    return "Unknown";
}

bool BlockTypeFromName(std::string_view name, BlockType& out) {
    // Counts from Wood to Obstacle, so the values must have no gaps and Obstacle must stay last.
    // An unknown name leaves out untouched.
    for (int i = 0; i <= static_cast<int>(BlockType::Obstacle); ++i) {
        const auto t = static_cast<BlockType>(i);
        if (name == BlockTypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}
