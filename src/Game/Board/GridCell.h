#pragma once
#include "Game/Board/BlockType.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2Int.h"

class GridBlock;

// One cell of the board: its looks (default, glow, locked), its index and group, and the block it
// holds. A locked cell is an obstacle cell: never free, never highlighted or scaled.
class GridCell : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_Default;
    Engine::Ref<Engine::GameObject> m_Glow;
    Engine::Ref<Engine::GameObject> m_Locked;
    Engine::Vector2Int m_GridIndex;
    int m_GroupID = 0;
    Engine::Ref<GridBlock> m_Block;
    bool m_IsLocked = false;
    bool m_Shown = false;  // the last ActivateGridVisual showed the cell (it may still be popping in)

    void Initialize(GridBlock* block);
    void SetBlockOnCell(GridBlock* block);
    void ActivateGridVisual(bool _IsActive, bool _IsForced, float _Delay);
    void SetGlow(bool glow);
    void SetLocked(bool isLocked);
    Engine::Transform* GetLocked() const;
    bool IsEqual(const GridBlock* block) const;
    bool IsEqual(BlockType type, int id) const;

    // A cell that is not locked and holds no block.
    bool IsFree() const { return !m_IsLocked && !m_Block; }
};
