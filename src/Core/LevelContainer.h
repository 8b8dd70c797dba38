#pragma once
#include <vector>

#include "Core/GameLevel.h"

namespace Quillmoor::Core {

// The ordered list of levels the level manager loads from.
struct LevelContainer {
    std::vector<GameLevel> m_Levels;
};

}  // namespace Quillmoor::Core
