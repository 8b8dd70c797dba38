#include "UI/UIBase.h"

#include <utility>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void UIBase::Awake() {
    if (!m_RectTransform) m_RectTransform = gameObject().GetComponent<Engine::RectTransform>();
}

void UIBase::OpenPanel(std::function<void()> _OnOpened) {
    gameObject().SetActive(true);
    Engine::Transform& t = transform();
    t.SetLocalScale(0.0f);
    const Engine::Ref<UIBase> self(this);
    Engine::Tweens::Scale(t, 1.0f, m_ActivateDuration)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([self, done = std::move(_OnOpened)] {
            if (UIBase* w = self.Get()) w->transform().SetLocalScale(1.0f);
            if (done) done();
        });
}

void UIBase::ClosePanel(std::function<void()> _OnClosed) {
    const Engine::Ref<UIBase> self(this);
    Engine::Tweens::Scale(transform(), 0.0f, m_ActivateDuration)
        .SetEase(Engine::Ease::InBack)
        .OnComplete([self, done = std::move(_OnClosed)] {
            if (done) done();
            if (UIBase* w = self.Get()) w->gameObject().SetActive(false);
        });
}

}  // namespace Quillmoor::UI
