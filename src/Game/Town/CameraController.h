#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Render/PanZoomCamera.h"

namespace Engine {
class Transform;
}

// Moves the one game camera between fixed placements: at once, in a straight glide, or in a jump
// along a raised arc. A placement is any transform; the camera copies its position and rotation.
class CameraController : public Engine::Component {
public:
    float m_CameraMoveDuration = 2.0f;
    // The camera's pan-and-zoom behaviour for the town view; enabled only there.
    Engine::Ref<Engine::PanZoomCamera> m_TouchPanComponent;

    void SetLevelCameraTransform(const Engine::Transform* _Target, bool _IsInstant, float _Duration);
    void SetLevelCameraTransformJump(const Engine::Transform* _Target, bool _IsInstant, float _Duration,
                                     float _JumpHeight);
    void ActivatePanMode(bool _IsEnabled, Engine::GameObject* _FocusTarget, Engine::GameObject* _Boundary);

    // What panning was last handed (none while it is off).
    Engine::GameObject* panFocus() const { return m_PanFocus.Get(); }

private:
    Engine::Ref<Engine::GameObject> m_PanFocus;
    Engine::Ref<Engine::GameObject> m_PanBoundary;
};
