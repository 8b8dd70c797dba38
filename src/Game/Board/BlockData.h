/*
 * Pairs a material with its merge level as a plain value; two are equal when both fields match.
 */
#pragma once
#include "Game/Board/BlockType.h"

// A material and a merge level.
struct BlockData {
    BlockType blockType = BlockType::Wood;
    int mergeLevel = 0;

    BlockData() = default;
    BlockData(BlockType _BlockType, int _MergeLevel) : blockType(_BlockType), mergeLevel(_MergeLevel) {}
    bool operator==(const BlockData&) const = default;
};
