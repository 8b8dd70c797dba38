#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class Camera;

// Touch pan and zoom of a camera over a ground plane, for a view the player looks around in.
// One finger drags the ground along under it; two fingers pinch to zoom around the point between
// them; the mouse wheel zooms around the pointer. The point the camera looks at stays inside the
// boundary object's area (its position and scale in x and z), and the distance to it between
// near and far. After a drag the camera glides on briefly. While enabled it switches multi-touch
// on (a game may keep it off elsewhere) and gives the old setting back when disabled.
class PanZoomCamera final : public Component {
public:
    float nearDistance = 6.0f;    // closest distance along the view axis to the ground
    float farDistance = 40.0f;    // farthest
    float groundHeight = 0.0f;    // the plane dragged over (the boundary's height when one is set)
    float glideDamping = 5.0f;    // how fast the glide after a release dies away, per second
    float wheelZoomStep = 0.12f;  // share of the distance one wheel notch zooms

    // What to centre on (may be empty) and the area that limits panning (may be empty: no limit).
    // The camera moves at once so the focus is in the middle of the view.
    void SetTargets(GameObject* focus, GameObject* boundary);
    GameObject* focus() const { return m_Focus.Get(); }
    GameObject* boundary() const { return m_Boundary.Get(); }
    const Vector3& velocity() const { return m_Velocity; }

    // The point of the ground the camera looks at (along its view axis).
    Vector3 LookPoint() const;
    // The distance along the view axis to that point.
    float Distance() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Finger {
        int id = 0;
        Vector2 position;
    };
    bool GroundPoint(const Vector2& screen, Vector3& out) const;
    // Moves the camera along the ray through `screen` so the distance becomes `distance` (clamped),
    // keeping the ground point under `screen` where it is.
    void ZoomAround(const Vector2& screen, float distance);
    void Clamp();
    Camera* camera() const;

    Ref<GameObject> m_Focus;
    Ref<GameObject> m_Boundary;
    std::vector<Finger> m_Last;
    Vector3 m_Velocity;
    bool m_SavedMultiTouch = false;
};

}  // namespace Engine
