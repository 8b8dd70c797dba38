/*
 * Places a marker along a bar and raises its flag once, the first time it is reported as reached.
 * After that the reached state is latched, and later status calls change nothing, whatever they
 * pass.
 */
#include "UI/CheckpointController.h"

#include "engine/Core/GameObject.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void CheckpointController::SetupRatio(float _Ratio, float _BarWidth) {
    m_Ratio = _Ratio;
    if (auto* rt = gameObject().GetComponent<Engine::RectTransform>()) {
        Engine::Vector2 p = rt->anchoredPosition();
        // The marker's x runs from the bar's centre: ratio 0.25 on a bar 600 wide gives 150 - 300
        // = -150.
        p.x = _Ratio * _BarWidth - _BarWidth / 2.0f;
        rt->SetAnchoredPosition(p);
    }
}

void CheckpointController::SetCheckpointStatus(bool _IsReached) {
    if (m_IsReached) return;
    Engine::RectTransform* flag = m_Flag.Get();
    if (!_IsReached) {
        if (flag) flag->gameObject().SetActive(false);
        return;
    }
    // Latched before the flag is checked, so a marker without a flag still counts as reached.
    m_IsReached = true;
    if (!flag) return;
    Engine::Transform& t = flag->transform();
    flag->gameObject().SetActive(true);
    t.SetLocalScale(0.0f);
    t.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    Engine::Tweens::RotateLocal(t, Engine::Quaternion::identity(), 1.0f).SetEase(Engine::Ease::OutBack);
    Engine::Tweens::Scale(t, 1.0f, 0.2f).SetEase(Engine::Ease::OutBack);
}

}  // namespace Quillmoor::UI
