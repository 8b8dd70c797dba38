/*
 * Runs the widget's pop and the backdrop's fade side by side, giving both the same duration so
 * they stay in step. The caller's function goes to the pop alone, so it does not wait for the
 * backdrop.
 */
#include "UI/UIPanel.h"

#include <utility>

namespace Quillmoor::UI {

void UIPanel::Awake() {
    UIBase::Awake();
    if (!m_Button) m_Button = gameObject().GetComponent<Engine::Button>();
}

void UIPanel::OpenPanel(std::function<void()> _OnOpened) {
    UIBase::OpenPanel(std::move(_OnOpened));
    if (TransparentBackgroundController* backdrop = m_TransparentBackgroundController.Get())
        backdrop->SetTransparentBackground(true, m_ActivateDuration, true);
}

void UIPanel::ClosePanel(std::function<void()> _OnClosed) {
    UIBase::ClosePanel(std::move(_OnClosed));
    if (TransparentBackgroundController* backdrop = m_TransparentBackgroundController.Get())
        backdrop->SetTransparentBackground(false, m_ActivateDuration, true);
}

void UIPanel::ForceClosePanel(std::function<void()> _OnClosed) {
    // Calls the base directly, since this class's ClosePanel would also start a timed backdrop
    // fade.
    UIBase::ClosePanel(std::move(_OnClosed));
    if (TransparentBackgroundController* backdrop = m_TransparentBackgroundController.Get())
        backdrop->SetTransparentBackground(false, 0.0f, true);
}

}  // namespace Quillmoor::UI
