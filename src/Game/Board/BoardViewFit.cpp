#include "Game/Board/BoardViewFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math/Mathf.h"
#include "engine/Math/Vector2.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

using Engine::Vector3;

BoardViewFit::Fit BoardViewFit::FitFor(int width, int height) const {
    return FitAt(PoseFor(width, height), static_cast<float>(std::max(width, 1)),
                 static_cast<float>(std::max(height, 1)));
}

BoardViewFit::Fit BoardViewFit::FitAt(const Pose& pose, float w, float h) const {
    if (pose.bubblesAside) return FitAside(pose, w, h);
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
    const Pose& chosen = beside > below * 1.15f ? side : under;
    if (!m_Bubbles) return chosen;
    // The bubbles aside as well: the board and hand then have the height under the bar.
    const Pose aside = Aside(side, w, h);
    const float area = BoardArea(aside, FitAt(aside, w, h), w, h);
    return area > std::max(below, beside) * 1.15f ? aside : chosen;
}

BoardViewFit::Fit BoardViewFit::FitAside(const Pose& pose, float w, float h, float* sideways) const {
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    // The free box in the view's -1..1 units.
    const float top = std::clamp(1.0f - 2.0f * (m_WideTopBand * scale) / h, -0.8f, 1.0f);
    const float bottom = std::clamp(1.0f - 2.0f * (m_BannerBand * scale) / h, -0.8f, 1.0f);
    const float band = std::max(top + bottom, 0.2f);
    const float left = std::clamp(-1.0f + 2.0f * (m_WideLeftBand * scale) / w, -1.0f, 0.6f);
    const float right = std::clamp(1.0f - 2.0f * (m_CornerButtons * scale) / w, left + 0.2f, 1.0f);
    const float aspect = w / h;
    const Engine::Quaternion toCamera = Engine::Quaternion::Inverse(pose.rotation);
    // Each point across (x) and ahead (z) of the camera, and its slope up.
    struct Seen {
        float x, z;
    };
    std::vector<Seen> seen;
    float yMin = 0.0f, yMax = 0.0f;
    auto see = [&](const Vector3& p) {
        const Vector3 c = toCamera * (p - pose.position);
        if (c.z <= 0.01f) return;
        const float y = c.y / c.z;
        yMin = seen.empty() ? y : std::min(yMin, y);
        yMax = seen.empty() ? y : std::max(yMax, y);
        seen.push_back({c.x, c.z});
    };
    for (const Vector3& p : m_Points) see(p);
    for (const Vector3& p : m_HandPoints) see(p + pose.handShift);
    Fit fit;
    if (seen.empty()) return fit;
    // Sliding the camera sideways by d puts a point at (x - d) / (z * t * aspect) across the view:
    // every point fits between left and right for some d once t is at least this.
    float across = 1e-3f;
    for (const Seen& a : seen)
        for (const Seen& b : seen) {
            const float room = (right * a.z - left * b.z) * aspect;
            if (a.x > b.x && room > 0.0f) across = std::max(across, (a.x - b.x) / room);
        }
    const float t = std::max({across, (yMax - yMin) / band, 1e-3f});
    const float fov = std::clamp(2.0f * std::atan(t) * Engine::Mathf::Rad2Deg, m_MinFieldOfView, m_MaxFieldOfView);
    const float tan = std::tan(fov * Engine::Mathf::Deg2Rad * 0.5f);
    fit.fieldOfView = fov;
    fit.shift = (top - bottom) * 0.5f - (yMax + yMin) * 0.5f / tan;
    if (sideways) {
        // The middle of the slide that keeps every point inside.
        float lo = 0.0f, hi = 0.0f;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const float a = seen[i].x - right * seen[i].z * tan * aspect;
            const float b = seen[i].x - left * seen[i].z * tan * aspect;
            lo = i == 0 ? a : std::max(lo, a);
            hi = i == 0 ? b : std::min(hi, b);
        }
        *sideways = (lo + hi) * 0.5f;
    }
    return fit;
}

BoardViewFit::Pose BoardViewFit::Aside(Pose pose, float w, float h) const {
    pose.bubblesAside = true;
    // Seen from further aside, the hand's near corners reach further towards the board.
    pose.handShift += Vector3(m_WideHandGap, 0.0f, 0.0f);
    float d = 0.0f;
    FitAside(pose, w, h, &d);
    pose.position += pose.rotation * Vector3(d, 0.0f, 0.0f);
    return pose;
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

float BoardViewFit::CharacterX(const Pose& pose, float w, float h) const {
    const Fit fit = FitAt(pose, w, h);
    const Vector3 c = Engine::Quaternion::Inverse(pose.rotation) * (m_Character - pose.position);
    if (fit.fieldOfView <= 0.0f || c.z <= 0.01f) return 0.0f;
    const float tan = std::tan(fit.fieldOfView * Engine::Mathf::Deg2Rad * 0.5f);
    const float across = c.x / (c.z * tan * (w / h));  // -1..1 over the screen's width
    const Engine::Canvas* canvas = m_Canvas.Get();
    const float scale =
        canvas ? Engine::Canvas::ScaleFactorFor({w, h}, canvas->referenceResolution, canvas->matchWidthOrHeight) : 1.0f;
    return (across * 0.5f + 0.5f) * w / scale;
}

void BoardViewFit::Apply() {
    Engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    const Pose pose = PoseFor(m_Width, m_Height);
    if (Engine::RectTransform* bubbles = m_Bubbles.Get()) {
        if (!m_HasBubblesHome) {
            m_BubblesHome = bubbles->anchoredPosition();
            m_HasBubblesHome = true;
        }
        float shift = pose.bubblesAside ? m_WideBubbleShift : 0.0f;
        if (!pose.bubblesAside && m_Width > m_Height && m_BubbleLead >= 0.0f)
            shift = std::max(0.0f, CharacterX(pose, static_cast<float>(m_Width), static_cast<float>(m_Height)) -
                                       m_BubbleLead - m_BubbleLeft);
        bubbles->SetAnchoredPosition(m_BubblesHome + Engine::Vector2(shift, 0.0f));
    }
    if (m_TailHomes.size() != m_BubbleTails.size()) {
        m_TailHomes.clear();
        for (const Engine::Ref<Engine::RectTransform>& tail : m_BubbleTails)
            m_TailHomes.push_back(tail ? TailHome{tail->anchorMin(), tail->anchorMax(), tail->anchoredPosition()}
                                       : TailHome{});
    }
    for (std::size_t i = 0; i < m_BubbleTails.size(); ++i) {
        Engine::RectTransform* tail = m_BubbleTails[i].Get();
        if (!tail) continue;
        const TailHome& home = m_TailHomes[i];
        const bool mirrored = pose.bubblesAside;
        auto across = [mirrored](const Engine::Vector2& a) {
            return Engine::Vector2(mirrored ? 1.0f - a.x : a.x, a.y);
        };
        tail->SetAnchors(across(home.anchorMin), across(home.anchorMax));
        tail->SetAnchoredPosition({mirrored ? -home.position.x : home.position.x, home.position.y});
    }
    const Fit fit = FitAt(pose, static_cast<float>(std::max(m_Width, 1)), static_cast<float>(std::max(m_Height, 1)));
    if (fit.fieldOfView <= 0.0f) return;
    camera->SetFieldOfView(fit.fieldOfView);
    camera->SetLensShift({0.0f, fit.shift});
}

void BoardViewFit::LateUpdate() {
    // A resized window (or a rotated phone) gets a new fit; otherwise nothing to do.
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
}
