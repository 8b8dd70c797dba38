/*
 * Shows a widget by scaling its object up from zero and hides it by scaling back down. Opening
 * activates the object before its tween starts, and closing deactivates it after its tween ends.
 * Both completion callbacks look the widget up again through a Ref, and the caller's function runs
 * even if that lookup gives null.
 */
#include "UI/UIBase.h"

#include <algorithm>
#include <utility>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Screen.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/Canvas.h"

namespace Quillmoor::UI {

void UIBase::Awake() {
    if (!m_RectTransform) m_RectTransform = gameObject().GetComponent<Engine::RectTransform>();
}

float UIBase::OpenScale() const {
    const Engine::RectTransform* rt = m_RectTransform.Get();
    Engine::Canvas* canvas = m_FitToScreen && rt ? gameObject().GetComponentInParent<Engine::Canvas>() : nullptr;
    if (!canvas) return 1.0f;
    const float unit = canvas->rootCanvas().scaleFactor();
    const Engine::Rect own = rt->rect();
    const float w = own.width * unit, h = own.height * unit;
    // A rect without width or height would divide by zero below.
    if (!(w > 0.0f && h > 0.0f)) return 1.0f;
    // It scales about its middle, which its own scale does not move.
    const float middle = rt->GetScreenRect().center().y;
    const float top = m_FitTop * unit, bottom = m_FitBottom * unit;
    const float W = static_cast<float>(Engine::Screen::width()), H = static_cast<float>(Engine::Screen::height());
    // Scaling about the middle moves both edges equally, so the tighter margin decides. With H
    // 720, unit 1, middle 360, h 760 and the default margins, the bottom gives 2 * (360 - 170) /
    // 760 = 0.5 and the top about 0.89, so 0.5 wins unless the width allows less.
    const float fit = std::min({2.0f * (middle - bottom) / h, 2.0f * (H - top - middle) / h, (W - 2.0f * top) / w});
    return std::clamp(fit, 0.25f, 1.0f);
}

void UIBase::OpenPanel(std::function<void()> _OnOpened) {
    gameObject().SetActive(true);
    Engine::Transform& t = transform();
    t.SetLocalScale(0.0f);
    const float scale = OpenScale();
    const Engine::Ref<UIBase> self(this);
    Engine::Tweens::Scale(t, scale, m_ActivateDuration)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([self, scale, done = std::move(_OnOpened)] {
            if (UIBase* w = self.Get()) w->transform().SetLocalScale(scale);
            if (done) done();
        });
}

void UIBase::ClosePanel(std::function<void()> _OnClosed) {
    const Engine::Ref<UIBase> self(this);
    Engine::Tweens::Scale(transform(), 0.0f, m_ActivateDuration)
        .SetEase(Engine::Ease::InBack)
        .OnComplete([self, done = std::move(_OnClosed)] {
            // The caller's function runs while the object is still active.
            if (done) done();
            if (UIBase* w = self.Get()) w->gameObject().SetActive(false);
        });
}

}  // namespace Quillmoor::UI
