#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"

class GridBlock;

// One pre-arranged starting layout: blocks standing over the cells they shall occupy.
class PreGridBlocksController : public Engine::Component {
public:
    std::vector<Engine::Ref<GridBlock>> m_PreBlocks;

    void Initialize(bool _IsPreBlocksActive);
    std::vector<GridBlock*> GetPreBlocks() const;
};
