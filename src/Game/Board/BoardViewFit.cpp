#include "Game/Board/BoardViewFit.h"

#include <algorithm>
#include <cmath>

#include "engine/Math/Mathf.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"

using Engine::Vector3;

BoardViewFit::Fit BoardViewFit::FitFor(int width, int height) const {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // On a wide screen the hand stays clear of the buttons in the bottom corners, and the board
    // may come down to the banner; otherwise it keeps above the buttons.
    float halfWidth = 0.0f;
    const Fit low = FitWithin(w, h, m_BannerBand * scale, halfWidth);
    if (w * 0.5f - halfWidth >= m_CornerButtons * scale) return low;
    return FitWithin(w, h, m_BottomBand * scale, halfWidth);
}

BoardViewFit::Fit BoardViewFit::FitWithin(float w, float h, float bottomBand, float& halfWidth) const {
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // The free band in the view's -1..1 units: its top edge and (negated) its bottom edge.
    const float top = std::clamp(1.0f - 2.0f * (m_TopBand * scale) / h, -0.8f, 1.0f);
    const float bottom = std::clamp(1.0f - 2.0f * bottomBand / h, -0.8f, 1.0f);
    const float band = std::max(top + bottom, 0.2f);
    const float side = std::clamp(1.0f - 2.0f * m_SideMargin, 0.2f, 1.0f) * (w / h);
    const Engine::Quaternion toCamera = Engine::Quaternion::Inverse(m_ViewRotation);
    // Slopes of every point seen from the board's camera place.
    float xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    bool any = false;
    for (const Vector3& p : m_Points) {
        const Vector3 c = toCamera * (p - m_ViewPosition);
        if (c.z <= 0.01f) continue;
        const float x = std::fabs(c.x / c.z), y = c.y / c.z;
        xMax = std::max(xMax, x);
        yMin = any ? std::min(yMin, y) : y;
        yMax = any ? std::max(yMax, y) : y;
        any = true;
    }
    Fit fit;
    if (!any) return fit;
    // tan of half the vertical angle: wide enough for the sides and for the points' height in
    // the band; then the picture shifts so the points sit in the middle of the band.
    const float t = std::max({xMax / side, (yMax - yMin) / band, 1e-3f});
    const float fov = std::clamp(2.0f * std::atan(t) * Engine::Mathf::Rad2Deg, m_MinFieldOfView, m_MaxFieldOfView);
    const float tan = std::tan(fov * Engine::Mathf::Deg2Rad * 0.5f);
    fit.fieldOfView = fov;
    fit.shift = (top - bottom) * 0.5f - (yMax + yMin) * 0.5f / tan;
    halfWidth = xMax / tan * h * 0.5f;  // pixels from the middle to the widest point
    return fit;
}

void BoardViewFit::Apply() {
    Engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    const Fit fit = FitFor(m_Width, m_Height);
    if (fit.fieldOfView <= 0.0f) return;
    camera->SetFieldOfView(fit.fieldOfView);
    camera->SetLensShift({0.0f, fit.shift});
}

void BoardViewFit::LateUpdate() {
    // A resized window (or a rotated phone) gets a new fit; otherwise nothing to do.
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
}
