#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"

class GridBlock;

// A card of the hand carrying one or two blocks.
class Card : public Engine::Component {
public:
    std::vector<Engine::Ref<GridBlock>> m_GridBlocks;
};
