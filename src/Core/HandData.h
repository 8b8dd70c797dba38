#pragma once
#include "Game/Board/BlockType.h"

namespace Quillmoor::Core {

// One block of a card in the hand, as the record would keep it.
struct HandData {
    BlockType blockType = BlockType::Wood;
    int mergeLevel = 0;

    bool operator==(const HandData&) const = default;
};

}  // namespace Quillmoor::Core
