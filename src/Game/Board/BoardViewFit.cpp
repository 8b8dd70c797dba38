#include "Game/Board/BoardViewFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math/Mathf.h"
#include "engine/Math/Vector2.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"

using Engine::Vector3;

BoardViewFit::Fit BoardViewFit::FitFor(int width, int height) const {
    return FitAt(PoseFor(width, height), static_cast<float>(std::max(width, 1)),
                 static_cast<float>(std::max(height, 1)));
}

BoardViewFit::Fit BoardViewFit::FitAt(const Pose& pose, float w, float h) const {
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // On a wide screen the hand stays clear of the buttons in the bottom corners, and the board
    // may come down to the banner; otherwise it keeps above the buttons.
    float halfWidth = 0.0f;
    const Fit low = FitWithin(pose, w, h, m_BannerBand * scale, halfWidth);
    if (w * 0.5f - halfWidth >= m_CornerButtons * scale) return low;
    return FitWithin(pose, w, h, m_BottomBand * scale, halfWidth);
}

BoardViewFit::Pose BoardViewFit::Turned(float extraPitch, const Vector3& handShift) const {
    // A hand moved aside moves the camera sideways to the middle of board and hand together.
    Vector3 aside;
    if (handShift != Vector3()) {
        float lo = 0.0f, hi = 0.0f;
        bool any = false;
        auto widen = [&](float x) {
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        };
        for (const Vector3& p : m_BoardCorners) widen(p.x);
        for (const Vector3& p : m_HandPoints) widen(p.x + handShift.x);
        float boardLo = 0.0f, boardHi = 0.0f;
        for (std::size_t i = 0; i < m_BoardCorners.size(); ++i) {
            boardLo = i == 0 ? m_BoardCorners[i].x : std::min(boardLo, m_BoardCorners[i].x);
            boardHi = i == 0 ? m_BoardCorners[i].x : std::max(boardHi, m_BoardCorners[i].x);
        }
        aside.x = (lo + hi) * 0.5f - (boardLo + boardHi) * 0.5f;
    }
    // Around the point of the board the authored view looks at, at the same distance.
    const Vector3 forward = m_ViewRotation * Vector3(0.0f, 0.0f, 1.0f);
    if (extraPitch == 0.0f || forward.y >= -1e-3f) return {m_ViewPosition + aside, m_ViewRotation, handShift};
    const float distance = -m_ViewPosition.y / forward.y;
    const Vector3 pivot = m_ViewPosition + forward * distance;
    const Engine::Quaternion rotation =
        Engine::Quaternion::AngleAxis(extraPitch, m_ViewRotation * Vector3(1.0f, 0.0f, 0.0f)) * m_ViewRotation;
    return {pivot - (rotation * Vector3(0.0f, 0.0f, 1.0f)) * distance + aside, rotation, handShift};
}

float BoardViewFit::BoardArea(const Pose& pose, const Fit& fit, float w, float h) const {
    if (m_BoardCorners.size() < 3 || fit.fieldOfView <= 0.0f) return 0.0f;
    const float tan = std::tan(fit.fieldOfView * Engine::Mathf::Deg2Rad * 0.5f), aspect = w / h;
    const Engine::Quaternion toCamera = Engine::Quaternion::Inverse(pose.rotation);
    std::vector<Engine::Vector2> p;
    for (const Vector3& corner : m_BoardCorners) {
        const Vector3 c = toCamera * (corner - pose.position);
        if (c.z <= 0.01f) return 0.0f;
        p.emplace_back(c.x / c.z / (tan * aspect), c.y / c.z / tan);
    }
    float twice = 0.0f;  // the shoelace formula
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Engine::Vector2 &a = p[i], &b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

BoardViewFit::Pose BoardViewFit::BestTurn(const Vector3& handShift, float w, float h, float& bestArea) const {
    // Whole degrees from the authored angle up: the steepest that still shows the board larger
    // than the one before, so a screen with no height to spare keeps the authored view.
    Pose best = Turned(0.0f, handShift);
    bestArea = BoardArea(best, FitAt(best, w, h), w, h);
    for (float extra = 1.0f; extra <= m_MaxExtraPitch + 1e-3f; extra += 1.0f) {
        const Pose pose = Turned(extra, handShift);
        const float area = BoardArea(pose, FitAt(pose, w, h), w, h);
        if (area <= bestArea * 1.001f) break;
        best = pose;
        bestArea = area;
    }
    return best;
}

BoardViewFit::Pose BoardViewFit::PoseFor(int width, int height) const {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    float below = 0.0f;
    const Pose under = BestTurn(Vector3(), w, h, below);
    if (w <= h || m_SideHandShift == Vector3()) return under;
    // A landscape window has width to spare and little height: the hand beside the board leaves
    // the board the whole height, when that is worth the change.
    float beside = 0.0f;
    const Pose side = BestTurn(m_SideHandShift, w, h, beside);
    return beside > below * 1.15f ? side : under;
}

BoardViewFit::Fit BoardViewFit::FitWithin(const Pose& pose, float w, float h, float bottomBand,
                                          float& halfWidth) const {
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // The free band in the view's -1..1 units: its top edge and (negated) its bottom edge.
    const float top = std::clamp(1.0f - 2.0f * (m_TopBand * scale) / h, -0.8f, 1.0f);
    const float bottom = std::clamp(1.0f - 2.0f * bottomBand / h, -0.8f, 1.0f);
    const float band = std::max(top + bottom, 0.2f);
    const float side = std::clamp(1.0f - 2.0f * m_SideMargin, 0.2f, 1.0f) * (w / h);
    const Engine::Quaternion toCamera = Engine::Quaternion::Inverse(pose.rotation);
    // Slopes of every point seen from the board's camera place.
    float xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    bool any = false;
    auto see = [&](const Vector3& p) {
        const Vector3 c = toCamera * (p - pose.position);
        if (c.z <= 0.01f) return;
        const float x = std::fabs(c.x / c.z), y = c.y / c.z;
        xMax = std::max(xMax, x);
        yMin = any ? std::min(yMin, y) : y;
        yMax = any ? std::max(yMax, y) : y;
        any = true;
    };
    for (const Vector3& p : m_Points) see(p);
    for (const Vector3& p : m_HandPoints) see(p + pose.handShift);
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
