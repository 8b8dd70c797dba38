/*
 * Holds one block as a plain value: its cell, its kind and its level. The visitor in ForEachField
 * receives the same three fields with their saved names, so renaming one there changes the saved
 * format.
 */
#pragma once
#include "Core/RecordField.h"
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

    // The saved fields, in order (see RecordField).
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        using Quillmoor::Core::RecordField;
        using Quillmoor::Core::RecordNumber;
        visit(RecordField<GridData, Engine::Vector2Int>{"gridIndex", &GridData::gridIndex});
        visit(RecordField<GridData, BlockType>{"blockType", &GridData::blockType});
        // This range is the same for every kind; DropUnplaceableEntries later checks the level
        // against the material's own line.
        visit(
            RecordNumber<GridData, int>{"mergeLevel", &GridData::mergeLevel, 0, Quillmoor::Core::kMaxSavedMergeLevel});
    }
};
