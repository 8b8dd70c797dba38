#pragma once
#include <cstdint>
#include <string_view>

// A block's material. Obstacle is not a material: it marks the level's fixed blocks.
enum class BlockType : std::int32_t { Wood = 0, Stone = 1, Metal = 2, Glass = 3, Paint = 4, Obstacle = 5 };

inline constexpr BlockType kMaterials[] = {BlockType::Wood, BlockType::Stone, BlockType::Metal, BlockType::Glass,
                                           BlockType::Paint};

// The name as the enum spells it ("Wood"); used as the key in saved maps and data files.
const char* BlockTypeName(BlockType t);
bool BlockTypeFromName(std::string_view name, BlockType& out);
