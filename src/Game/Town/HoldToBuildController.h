#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

// The material reserve gauge of the town's build sequence: full when building starts, emptying
// as the player's hold spends the stage's materials. Its place on the screen is where the
// flying materials start.
class HoldToBuildController : public Engine::Component {
public:
    float m_FillAmount = 1.0f;
    // The gauge's screen object.
    Engine::Ref<Engine::RectTransform> m_CanvasRect;
    // Depth in front of the camera at which the gauge's screen point becomes a world point.
    float m_CameraZDistance = 20.0f;
    Engine::Ref<Engine::Image> m_FillImage;

    // Fills the gauge and shows or hides it.
    void ActivateHoldToBuildCanvas(bool _IsActive);
    // Tweens the gauge to the share of `_MaxMaterial` not yet spent, over 0.1 s.
    void UpdateMaterialFill(int _CurrentSpent, int _MaxMaterial);
    // The world point in front of the main camera behind the gauge; the origin without a camera.
    Engine::Vector3 GetMaterialStartPosition() const;

protected:
    void Start() override;
};
