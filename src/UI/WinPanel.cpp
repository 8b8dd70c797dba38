/*
 * Activates the win title's holder and scales it up from zero, independently of the panel's own
 * pop. Without a holder it does nothing.
 */
#include "UI/WinPanel.h"

#include "engine/Core/GameObject.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void WinPanel::InitTextHolder() {
    Engine::RectTransform* holder = m_WinTextHolder.Get();
    if (!holder) return;
    holder->gameObject().SetActive(true);
    holder->transform().SetLocalScale(0.0f);
    Engine::Tweens::Scale(holder->transform(), 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
}

}  // namespace Quillmoor::UI
