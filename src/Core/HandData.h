#pragma once
#include "Core/RecordField.h"
#include "Game/Board/BlockType.h"

namespace Quillmoor::Core {

// One block of a card in the hand, as the record would keep it.
struct HandData {
    BlockType blockType = BlockType::Wood;
    int mergeLevel = 0;

    bool operator==(const HandData&) const = default;

    // The saved fields, in order (see RecordField).
    template <class Visit>
    static constexpr void ForEachField(Visit&& visit) {
        visit(RecordField<HandData, BlockType>{"blockType", &HandData::blockType});
        visit(RecordNumber<HandData, int>{"mergeLevel", &HandData::mergeLevel, 0, kMaxSavedMergeLevel});
    }
};

}  // namespace Quillmoor::Core
