/*
 * Keeps the reserve's fill share in a field and, when there is one, in an image, and tweens both
 * together. It also turns the gauge's screen place into a world point.
 */
#include "Game/Town/HoldToBuildController.h"

#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/Camera.h"
#include "engine/Tween/Tweens.h"

void HoldToBuildController::Start() { ActivateHoldToBuildCanvas(false); }

void HoldToBuildController::ActivateHoldToBuildCanvas(bool _IsActive) {
    m_FillAmount = 1.0f;
    if (Engine::Image* fill = m_FillImage.Get()) fill->SetFillAmount(1.0f);
    if (Engine::RectTransform* gauge = m_CanvasRect.Get()) gauge->gameObject().SetActive(_IsActive);
}

void HoldToBuildController::UpdateMaterialFill(int _CurrentSpent, int _MaxMaterial) {
    if (_MaxMaterial <= 0) {
        Engine::Debug::LogError("HoldToBuildController: the material reserve needs a positive maximum");
        return;
    }
    // Converted before dividing, as whole numbers would drop the fraction: 50 spent of 200 gives
    // 0.75.
    const float target = static_cast<float>(_MaxMaterial - _CurrentSpent) / static_cast<float>(_MaxMaterial);
    // The tween outlives this call, so its functions hold references they can test in case the
    // gauge or image is gone by then.
    const Engine::Ref<HoldToBuildController> self(this);
    const Engine::Ref<Engine::Image> fill(m_FillImage.Get());
    Engine::Tweens::To([fill, self] { return fill ? fill->fillAmount() : (self ? self->m_FillAmount : 0.0f); },
                       [self, fill](float v) {
                           if (self) self->m_FillAmount = v;
                           if (fill) fill->SetFillAmount(v);
                       },
                       target, 0.1f, this);
}

Engine::Vector3 HoldToBuildController::GetMaterialStartPosition() const {
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::RectTransform* gauge = m_CanvasRect.Get();
    if (!camera || !gauge) return Engine::Vector3{};
    const Engine::Vector3 screen = gauge->transform().position();
    // The gauge gives x and y; the depth has to come from the field.
    return camera->ScreenToWorldPoint({screen.x, screen.y, m_CameraZDistance});
}
