#pragma once
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Math/Color.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Ray.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A perspective camera looking along its transform's +Z. Screen points are pixels with the
// origin at the bottom-left of the camera's target (the window, or an offscreen image when a
// target size is set); their z is the distance in front of the camera along its view axis in
// world units. Viewport points are the same with x and y as fractions 0..1 of the camera's rect.
class Camera final : public Component {
public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;
    ENGINE_CLONEABLE(Camera)

    // The first enabled camera marked as main, in the order they were enabled; nullptr when none.
    // Valid until that camera is disabled or destroyed.
    static Camera* main();

    // Marked as main by default; an offscreen icon camera clears the mark.
    bool isMain() const { return m_IsMain; }
    void SetMain(bool isMain) { m_IsMain = isMain; }

    // Vertical field of view in degrees (clamped to 1..179).
    float fieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float d);
    float farClipPlane() const { return m_Far; }
    void SetFarClipPlane(float d);
    const Color& backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& c) { m_BackgroundColor = c; }
    // Lower draws first when several cameras render into the same target.
    int depth() const { return m_Depth; }
    void SetDepth(int depth) { m_Depth = depth; }

    // Renders into an offscreen image of this size instead of the window (icon cameras).
    void SetTargetSize(int width, int height);
    void ClearTargetSize() { m_TargetWidth = m_TargetHeight = 0; }
    bool hasTargetSize() const { return m_TargetWidth > 0; }
    int targetWidth() const;
    int targetHeight() const;

    // The part of the target drawn into, as fractions 0..1 (default the whole target).
    const Rect& rect() const { return m_Rect; }
    void SetRect(const Rect& r);
    // The same rectangle in pixels of the target.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    // Width over height of the pixel rect.
    float aspect() const;
    // Off-centre projection: moves the picture by this much of the half-width (x) and half-height
    // (y) of the view without turning the camera, like a shift lens. Zero by default.
    const Vector2& lensShift() const { return m_LensShift; }
    void SetLensShift(const Vector2& shift) { m_LensShift = shift; }

    // World to camera space (the inverse of the camera's unscaled world placement).
    Matrix4x4 viewMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // Camera space to OpenGL clip space.
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // A ray from the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 WorldToCameraPoint(const Vector3& world) const;

    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    Color m_BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int m_Depth = 0;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    Rect m_Rect{0, 0, 1, 1};
    Vector2 m_LensShift{0, 0};
    bool m_IsMain = true;
};

}  // namespace Engine
