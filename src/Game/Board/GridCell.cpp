#include "Game/Board/GridCell.h"

#include "Game/Board/GridBlock.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

void GridCell::Initialize(GridBlock* block) {
    if (m_IsLocked && m_Default) m_Default->SetActive(false);
    SetGlow(false);
    if (block) m_Block = block;
    ActivateGridVisual(false, true, 0.0f);
}

void GridCell::SetBlockOnCell(GridBlock* block) {
    m_Block = block;
    // A block arriving in a cell that is still popping in would be drawn at the cell's passing
    // size: the cell finishes popping in at once. A hidden cell stays hidden (restored blocks
    // appear with their cells).
    if (block && m_Shown && !m_IsLocked && transform().localScale() != Engine::Vector3::one()) {
        Engine::Tweens::Kill(&transform());
        transform().SetLocalScale(1.0f);
    }
}

void GridCell::ActivateGridVisual(bool _IsActive, bool _IsForced, float _Delay) {
    if (GridBlock* b = m_Block.Get()) b->transform().SetLocalScale(1.0f);
    if (m_IsLocked) return;
    m_Shown = _IsActive;
    const float target = _IsActive ? 1.0f : 0.0f;
    Engine::Tweens::Kill(&transform());
    if (_IsForced) {
        transform().SetLocalScale(target);
        return;
    }
    Engine::Tweens::Scale(transform(), Engine::Vector3(target, target, target), 0.35f)
        .SetDelay(_Delay)
        .SetEase(Engine::Ease::InOutSine);
}

void GridCell::SetGlow(bool glow) {
    if (m_IsLocked) return;
    if (m_Default) m_Default->SetActive(!glow);
    if (m_Glow) m_Glow->SetActive(glow);
}

void GridCell::SetLocked(bool isLocked) {
    m_IsLocked = isLocked;
    if (m_Locked) m_Locked->SetActive(isLocked);
}

Engine::Transform* GridCell::GetLocked() const { return m_Locked ? &m_Locked->transform() : nullptr; }

bool GridCell::IsEqual(const GridBlock* block) const {
    const GridBlock* b = m_Block.Get();
    return b && block && b->m_Type == block->m_Type && b->m_MergeLevel == block->m_MergeLevel;
}

bool GridCell::IsEqual(BlockType type, int id) const {
    const GridBlock* b = m_Block.Get();
    return b && b->m_Type == type && b->m_MergeLevel == id;
}
