/*
 * Turns touches and the mouse wheel into camera moves by casting screen points onto a horizontal
 * plane and shifting the camera by the difference. LateUpdate compares the current fingers with
 * those kept in m_Last, applies the wheel, then a drag, pinch or glide, and ends with Clamp.
 * Rotation is left alone here, so moves in x and z do not alter Distance(). m_Velocity builds up
 * during a drag and is spent once no finger is down.
 */
#include "engine/Render/PanZoomCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Transform.h"
#include "engine/Input/Input.h"
#include "engine/Math/Plane.h"
#include "engine/Math/Ray.h"
#include "engine/Platform/Application.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Time.h"

namespace Engine {

Camera* PanZoomCamera::camera() const { return gameObject().GetComponent<Camera>(); }

void PanZoomCamera::OnEnable() {
    m_SavedMultiTouch = Application::multiTouchEnabled;
    // Pinching needs the second finger.
    Application::multiTouchEnabled = true;
    m_Last.clear();
    m_Velocity = Vector3::zero();
}

void PanZoomCamera::OnDisable() {
    Application::multiTouchEnabled = m_SavedMultiTouch;
    m_Last.clear();
    m_Velocity = Vector3::zero();
}

void PanZoomCamera::SetTargets(GameObject* focus, GameObject* boundary) {
    m_Focus = focus;
    m_Boundary = boundary;
    m_Velocity = Vector3::zero();
    m_Last.clear();
    // Must come before LookPoint(), which measures to groundHeight.
    if (boundary) groundHeight = boundary->transform().position().y;
    if (focus) {
        const Vector3 at = LookPoint();
        const Vector3 f = focus->transform().position();
        transform().SetPosition(transform().position() + Vector3(f.x - at.x, 0.0f, f.z - at.z));
    }
    Clamp();
}

// Solves position.y + forward.y * d = groundHeight: from height 10 over ground 0 with forward.y at
// -0.5, d is 20. A level or rising view gets farDistance, avoiding a division by nearly zero.
float PanZoomCamera::Distance() const {
    const Vector3 f = transform().forward();
    if (f.y > -1e-4f) return farDistance;
    return (groundHeight - transform().position().y) / f.y;
}

Vector3 PanZoomCamera::LookPoint() const { return transform().position() + transform().forward() * Distance(); }

bool PanZoomCamera::GroundPoint(const Vector2& screen, Vector3& out) const {
    const Camera* cam = camera();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0.0f});
    if (ray.direction.y > -1e-4f) return false;
    const float t = (groundHeight - ray.origin.y) / ray.direction.y;
    out = ray.origin + ray.direction * t;
    return true;
}

void PanZoomCamera::ZoomAround(const Vector2& screen, float distance) {
    const float now = Distance();
    const float target = std::clamp(distance, nearDistance, farDistance);
    if (now <= 0.0f || std::fabs(target - now) < 1e-6f) return;
    Vector3 point;
    if (!GroundPoint(screen, point)) point = LookPoint();
    // Moving towards the point by this share scales every distance to the ground by target/now.
    const float share = 1.0f - target / now;
    // With now at 20 and target at 15, share is 0.25: the camera covers a quarter of the way to
    // the point, and its height and distance shrink by a quarter.
    transform().SetPosition(transform().position() + (point - transform().position()) * share);
}

void PanZoomCamera::Clamp() {
    // Distance first, along the view axis, then the look point into the area.
    const float d = Distance();
    const float clamped = std::clamp(d, nearDistance, farDistance);
    // At d = 50 with a limit of 40, the camera moves 10 forward; the look point stays put.
    if (clamped != d) transform().SetPosition(transform().position() - transform().forward() * (clamped - d));
    const GameObject* b = m_Boundary.Get();
    if (!b) return;
    const Vector3 c = b->transform().position();
    const Vector3 half = b->transform().lossyScale() * 0.5f;
    const Vector3 at = LookPoint();
    // A scale of 20 centred on 5 allows -5 to 15. The absolute values keep the bounds in order for
    // a negative scale, as std::clamp requires.
    const float x = std::clamp(at.x, c.x - std::fabs(half.x), c.x + std::fabs(half.x));
    const float z = std::clamp(at.z, c.z - std::fabs(half.z), c.z + std::fabs(half.z));
    if (x != at.x || z != at.z) {
        transform().SetPosition(transform().position() + Vector3(x - at.x, 0.0f, z - at.z));
        // Only the blocked axis stops, so a glide can slide along the edge.
        if (x != at.x) m_Velocity.x = 0.0f;
        if (z != at.z) m_Velocity.z = 0.0f;
    }
}

void PanZoomCamera::LateUpdate() {
    // The floor keeps move / dt finite when time stands still.
    const float dt = std::max(Time::deltaTime, 1e-4f);
    std::vector<Finger> now;
    for (const Input::Touch& t : Input::touches()) now.push_back({t.pointerId, t.position});
    auto last = [&](int id, Vector2& p) {
        for (const Finger& f : m_Last)
            if (f.id == id) {
                p = f.position;
                return true;
            }
        return false;
    };

    const float wheel = Input::mouseScrollDelta();
    if (wheel != 0.0f) {
        const Vector3 m = Input::mousePosition();
        // With a step of 0.12, one notch up takes 20 to 17.6, and one notch down undoes it.
        ZoomAround({m.x, m.y}, Distance() * std::pow(1.0f - wheelZoomStep, wheel));
    }

    if (now.size() == 1) {
        Vector2 before;
        Vector3 a, b;
        // The frame after a pinch drops to one finger fails the size test, so it only resets the
        // velocity.
        if (last(now[0].id, before) && m_Last.size() == 1 && GroundPoint(before, a) &&
            GroundPoint(now[0].position, b)) {
            // The ground under the finger goes with it.
            const Vector3 move(a.x - b.x, 0.0f, a.z - b.z);
            // A finger held still gives a zero move, so the blend below halves the velocity each
            // frame and little glide remains on release.
            transform().SetPosition(transform().position() + move);
            // A little smoothing, so one uneven frame does not decide the glide.
            m_Velocity = m_Velocity * 0.5f + (move / dt) * 0.5f;
        } else {
            m_Velocity = Vector3::zero();
        }
    } else if (now.size() >= 2) {
        Vector2 b0, b1;
        if (last(now[0].id, b0) && last(now[1].id, b1)) {
            const float was = (b1 - b0).magnitude();
            const float is = (now[1].position - now[0].position).magnitude();
            const Vector2 midWas = (b0 + b1) * 0.5f, midIs = (now[0].position + now[1].position) * 0.5f;
            Vector3 a, b;
            if (GroundPoint(midWas, a) && GroundPoint(midIs, b))
                transform().SetPosition(transform().position() + Vector3(a.x - b.x, 0.0f, a.z - b.z));
            // Fingers spreading from 100 to 200 pixels halve the distance; gaps of a pixel or less
            // are skipped to keep the ratio sane.
            if (was > 1.0f && is > 1.0f) ZoomAround(midIs, Distance() * was / is);
        }
        m_Velocity = Vector3::zero();
    } else if (m_Velocity.sqrMagnitude() > 1e-6f) {
        transform().SetPosition(transform().position() + m_Velocity * dt);
        // Exponential decay makes the fading independent of frame rate: at damping 5, about 37% of
        // the speed is left after 0.2 seconds.
        m_Velocity = m_Velocity * std::exp(-glideDamping * dt);
        if (m_Velocity.sqrMagnitude() < 1e-4f) m_Velocity = Vector3::zero();
    }
    m_Last = std::move(now);
    // Runs even without input, so a boundary that moves still holds the camera.
    Clamp();
}

}  // namespace Engine
