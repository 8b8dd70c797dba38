/*
 * Shows whether an icon is selected by moving it between a resting and a raised height and showing
 * or hiding a background. Initialize records the resting height that SetSelected measures from, so
 * it has to come first. MoveYSequence works apart from them: it moves this component's own object
 * in world space, not m_Icon.
 */
#include "UI/UIIcon.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Math/Vector3.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void UIIcon::Awake() { Initialize(false); }

void UIIcon::Initialize(bool _IsSelected) {
    // Initializing while the icon is raised would make the raised height its new resting place.
    if (Engine::Transform* icon = m_Icon.Get()) m_InitialPositionY = icon->localPosition().y;
    SetSelected(_IsSelected, true);
}

void UIIcon::SetSelected(bool _IsSelected, bool _SetInstant) {
    // With the default rise of 60, a resting y of 10 gives 70 when selected.
    const float targetY = m_InitialPositionY + (_IsSelected ? m_SelectPositionYDiff : 0.0f);
    Engine::Transform* icon = m_Icon.Get();
    Engine::CanvasGroup* background = m_BackgroundSelected.Get();

    if (_SetInstant) {
        if (icon) {
            Engine::Vector3 p = icon->localPosition();
            p.y = targetY;
            icon->SetLocalPosition(p);
        }
        if (background) {
            background->gameObject().SetActive(_IsSelected);
            if (_IsSelected) background->SetAlpha(1.0f);
        }
        return;
    }

    if (icon) Engine::Tweens::MoveLocalY(*icon, targetY, m_Duration).SetEase(Engine::Ease::OutBack);
    if (!background) return;
    if (_IsSelected) {
        background->gameObject().SetActive(true);
        background->SetAlpha(0.0f);
    }
    const Engine::Ref<Engine::CanvasGroup> group(background);
    Engine::Tweens::To([group] { return group ? group->alpha() : 0.0f; },
                       [group](float a) {
                           if (group) group->SetAlpha(a);
                       },
                       _IsSelected ? 1.0f : 0.0f, m_Duration, background)
        .OnComplete([group, _IsSelected] {
            // Deactivating any earlier would cut the fade-out short.
            if (!_IsSelected && group) group->gameObject().SetActive(false);
        });
}

Engine::Coroutine UIIcon::MoveYSequence(float _YPos) {
    Engine::Transform& t = transform();
    const float start = t.position().y;
    float time = 0.0f;
    while (time < m_Duration) {
        const float c = std::clamp(m_SelectCurve.Evaluate(time / m_Duration), 0.0f, 1.0f);
        Engine::Vector3 p = t.position();
        p.y = start + (_YPos - start) * c;
        t.SetPosition(p);
        co_await Engine::NextFrame{};
        time += Engine::Time::deltaTime;
    }
    // The last step in the loop may fall short of the curve's end, so the exact target is set
    // here. A zero m_Duration skips the loop, and its division, and lands here directly.
    Engine::Vector3 p = t.position();
    p.y = _YPos;
    t.SetPosition(p);
}

}  // namespace Quillmoor::UI
