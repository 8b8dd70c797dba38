/*
 * Converts points between world, viewport and screen space for a perspective camera and builds its
 * matrices. A world point goes through camera space, the perspective divide and the lens shift to
 * viewport fractions, then through pixelRect to pixels; the opposite conversions undo these steps
 * in reverse. The point conversions compute the projection themselves instead of using
 * projectionMatrix, so a change to how field of view, aspect or shift work must be made in both.
 * Enabled cameras also share one list, which main() searches.
 */
#include "engine/Render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/Screen.h"

namespace Engine {

namespace {

// Enabled cameras in the order they were enabled; main() takes the first marked one.
std::vector<Camera*>& EnabledCameras() {
    // A function-local static exists from the first call on, whatever order the static objects of
    // other files are built in.
    static std::vector<Camera*> cameras;
    return cameras;
}

// Keeps points on the camera plane from dividing by zero; they project far off screen instead.
float SafeDepth(float z) {
    // The sign is kept, so a point just behind the camera stays behind. At depth 0 an x of 1 is
    // divided by 0.000001 and becomes 1,000,000.
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    return z < 0.0f ? -kMin : kMin;
}

}  // namespace

// Erasing does nothing when the camera is already gone from the list; otherwise it prevents main()
// from following a dangling pointer.
Camera::~Camera() { std::erase(EnabledCameras(), this); }

Camera* Camera::main() {
    for (Camera* c : EnabledCameras())
        if (c->m_IsMain) return c;
    return nullptr;
}

void Camera::OnEnable() {
    auto& cams = EnabledCameras();
    // A repeated enable adds no second entry. Disabling removes the entry, so a camera enabled
    // again goes to the back and may lose its place as main().
    if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

void Camera::SetFieldOfView(float degrees) { m_FieldOfView = Mathf::Clamp(degrees, 1.0f, 179.0f); }

void Camera::SetNearClipPlane(float d) {
    m_Near = Mathf::Max(d, 1e-4f);
    // Near pushes far ahead of it: near set to 20 with far at 10 moves far to 20.001.
    if (m_Far <= m_Near) m_Far = m_Near + 1e-3f;
}

// Far never moves near: asking for 0.1 with near at 0.3 gives 0.301.
void Camera::SetFarClipPlane(float d) { m_Far = Mathf::Max(d, m_Near + 1e-3f); }

void Camera::SetTargetSize(int width, int height) {
    // Both sizes are set or cleared together, because hasTargetSize() looks at the width alone.
    if (width <= 0 || height <= 0) {
        ClearTargetSize();
        return;
    }
    m_TargetWidth = width;
    m_TargetHeight = height;
}

int Camera::targetWidth() const { return hasTargetSize() ? m_TargetWidth : Screen::width(); }
int Camera::targetHeight() const { return hasTargetSize() ? m_TargetHeight : Screen::height(); }

void Camera::SetRect(const Rect& r) {
    // Clipped to the target; an empty rect would make every conversion divide by zero.
    const float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    // Clamping the far corner instead of the width cuts off what lies outside: x = -0.5 with width
    // 1 becomes 0 to 0.5.
    const float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
    m_Rect = (x1 > x0 && y1 > y0) ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 1, 1};
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {m_Rect.x * w, m_Rect.y * h, m_Rect.width * w, m_Rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

Matrix4x4 Camera::viewMatrix() const {
    const Quaternion inv = Quaternion::Inverse(transform().rotation());
    // The inverse of rotate-then-move is move back, then rotate back; the rightmost matrix applies
    // first.
    return Matrix4x4::TRS(Vector3::zero(), inv, Vector3::one()) * Matrix4x4::Translate(-transform().position());
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 p = Matrix4x4::Perspective(m_FieldOfView, aspect(), m_Near, m_Far);
    // Clip w is the view depth, so a shift added per unit of depth moves every point alike.
    p.At(0, 2) = m_LensShift.x;
    p.At(1, 2) = m_LensShift.y;
    return p;
}

Vector3 Camera::WorldToCameraPoint(const Vector3& world) const {
    return Quaternion::Inverse(transform().rotation()) * (world - transform().position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = WorldToCameraPoint(world);
    // At 60 degrees f is about 1.732, so a point 10 ahead and 5.77 up gets ndcY 1, the top edge,
    // when there is no shift.
    const float f = 1.0f / std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
    const float z = SafeDepth(c.z);
    const float ndcX = c.x * f / aspect() / z + m_LensShift.x;
    const float ndcY = c.y * f / z + m_LensShift.y;
    // z is the true depth, not the guarded one. Behind the camera it is negative and x and y come
    // out mirrored, so callers must test z before using them.
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float f = 1.0f / std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
    // Solves the projection for camera space: fraction to -1..1, shift taken off, then scaled by
    // depth. With v.z = 0 each viewport point gives the camera's own position.
    const Vector3 c{(2.0f * v.x - 1.0f - m_LensShift.x) * v.z * aspect() / f,
                    (2.0f * v.y - 1.0f - m_LensShift.y) * v.z / f, v.z};
    return transform().position() + transform().rotation() * c;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The incoming z is replaced by m_Near. SetNearClipPlane keeps that above zero; at zero the
    // point would be the eye itself and the ray would have no direction.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, m_Near});
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Engine
