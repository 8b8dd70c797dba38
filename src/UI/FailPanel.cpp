#include "UI/FailPanel.h"

#include "engine/Core/GameObject.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void FailPanel::Start() {
    if (UIButton* restart = m_RestartButton.Get()) {
        const Engine::Ref<FailPanel> self(this);
        restart->AddListener([self] {
            if (self) self->OnRestartPressed();
        });
    }
}

void FailPanel::InitTextHolder() {
    Engine::RectTransform* holder = m_FailTextHolder.Get();
    if (!holder) return;
    holder->gameObject().SetActive(true);
    holder->transform().SetLocalScale(0.0f);
    Engine::Tweens::Scale(holder->transform(), 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
}

}  // namespace Quillmoor::UI
