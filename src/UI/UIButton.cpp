/*
 * Adds click listeners, an interactable flag and a selection icon to the popping widget. Each call
 * passes straight to the wired part and does nothing when that part is missing, so listeners added
 * before m_Button is set are dropped.
 */
#include "UI/UIButton.h"

#include <utility>

namespace Quillmoor::UI {

void UIButton::Awake() {
    UIBase::Awake();
    // A button that is already wired is kept.
    if (!m_Button) m_Button = gameObject().GetComponent<Engine::Button>();
}

void UIButton::SetInteractibility(bool _Isinteractable) {
    if (Engine::Button* b = m_Button.Get()) b->interactable = _Isinteractable;
    if (Engine::GameObject* badge = m_NotificationGroup.Get()) badge->SetActive(_Isinteractable);
}

void UIButton::AddListener(std::function<void()> listener) {
    if (Engine::Button* b = m_Button.Get()) b->onClick.AddListener(std::move(listener));
}

void UIButton::RemoveListeners() {
    if (Engine::Button* b = m_Button.Get()) b->onClick.RemoveAllListeners();
}

void UIButton::SetSelected(bool _IsSelected, bool _SetInstant) {
    if (UIIcon* icon = m_UIIcon.Get()) icon->SetSelected(_IsSelected, _SetInstant);
}

}  // namespace Quillmoor::UI
