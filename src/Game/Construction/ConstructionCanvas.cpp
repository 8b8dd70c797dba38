/*
 * Shows a construction target's remaining amount in a display area that starts at zero scale.
 * Awake has to shrink the area first, because Initialize takes that scale as the sign that it has
 * not been opened yet. Later updates rewrite the lines registered during setup, and completion
 * closes the whole canvas from a coroutine.
 */
#include "Game/Construction/ConstructionCanvas.h"

#include "Game/Board/GridBlock.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

namespace {
std::string IconOf(const ConstructionTarget& t) {
    const GridBlock* block = t.m_RequiredBlock.Get();
    // A target without a block gives an empty icon name instead of failing.
    return block ? block->m_BlockIcon : std::string();
}
}  // namespace

void ConstructionCanvas::Awake() {
    if (Engine::Transform* area = m_TargetArea.Get()) area->SetLocalScale(0.0f);
}

void ConstructionCanvas::Initialize(const ConstructionTarget& _BuildTargets) {
    Engine::Transform* area = m_TargetArea.Get();
    if (!area || area->localScale().sqrMagnitude() >= 1e-10f) return;
    SetUpBuildTargets(_BuildTargets);
    Engine::Tweens::Scale(*area, 1.0f, 0.3f).SetDelay(0.5f).SetEase(Engine::Ease::OutBack);
}

void ConstructionCanvas::SetUpBuildTargets(const ConstructionTarget& _Target) {
    BuildTargetLine* line = m_BuildTargetLine.Get();
    if (!line) return;
    line->Initialize(_Target.m_RequiredAmount, _Target.m_CompletedAmount, IconOf(_Target));
    m_TargetLines.emplace_back(line);
}

void ConstructionCanvas::UpdateBuildTargets(const ConstructionTarget& _BuildTarget) {
    // One target is written to all registered lines, so they show the same amount and icon.
    for (const auto& line : m_TargetLines)
        if (line) line->Initialize(_BuildTarget.m_RequiredAmount, _BuildTarget.m_CompletedAmount, IconOf(_BuildTarget));
}

void ConstructionCanvas::TargetBuildCompleted(float _Delay) { StartCoroutine(CloseAfter(_Delay)); }

Engine::Coroutine ConstructionCanvas::CloseAfter(float _Delay) {
    co_await Engine::WaitForSeconds{_Delay};
    // The callback runs after this coroutine has moved on, so it holds its own reference and tests
    // it before use.
    const Engine::Ref<Engine::GameObject> self(gameObject());
    Engine::Tweens::Scale(transform(), 0.0f, 0.35f).SetEase(Engine::Ease::InBack).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}
