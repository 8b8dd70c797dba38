/*
 * Turns a label to the camera, enlarges it when it would be drawn too small and slides it back
 * inside the screen's edges. LateUpdate runs these steps in that order because each needs the
 * result of the one before: the slide measures the rectangle that the turn and the growth have
 * left. Growth is written to the child face's scale and the slide to this object's position, so
 * each can be undone without touching the other.
 */
#include "Game/Panels/BillboardUI.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "engine/UI/RectTransform.h"

void BillboardUI::LateUpdate() {
    if (const Engine::Camera* camera = Engine::Camera::main()) transform().SetRotation(camera->transform().rotation());
    if (m_MinScreenHeight > 0.0f) KeepReadable();
    if (m_KeepOnScreen) KeepOnScreen();
}

void BillboardUI::ForgetSlide() {
    m_Slid = false;
    m_Home = m_SlidTo = {};
    // With no scale read yet, or no growth applied, the face still has its own scale and needs no
    // write.
    if (m_HasFaceScale && m_Grown != 1.0f)
        if (auto* rect = gameObject().GetComponentInChildren<Engine::RectTransform>(true))
            rect->transform().SetLocalScale(m_FaceScale);
    m_Grown = 1.0f;
}

void BillboardUI::KeepReadable() {
    const Engine::Camera* camera = Engine::Camera::main();
    auto* rect = gameObject().GetComponentInChildren<Engine::RectTransform>(false);
    // The face must be a child: growing this object itself would change the scale read below as
    // pop, and so feed back into the next measurement.
    if (!camera || !rect || &rect->gameObject() == &gameObject()) return;
    Engine::Transform& face = rect->transform();
    if (!m_HasFaceScale) {
        m_FaceScale = face.localScale();
        m_HasFaceScale = true;
    }
    const float pop = transform().localScale().y;
    if (pop <= 1e-3f) return;
    // Dividing by the present growth and pop gives the same height whatever was applied last
    // frame. With a minimum of 0.05 on a screen 1080 high the label needs 54 pixels; an own height
    // of 27 gives a growth of 2, one of 90 gives 1.
    if (camera->WorldToScreenPoint(transform().position()).z <= 0.0f) return;  // behind the camera
    // Its height at its full size and its own scale.
    const float own = rect->GetScreenRect().height / (m_Grown * pop);
    if (!(own > 0.0f)) return;
    const float grow = std::max(1.0f, m_MinScreenHeight * camera->pixelHeight() / own);
    if (grow == m_Grown) return;
    m_Grown = grow;
    // Scaled from the stored scale, not the current one, so growth does not pile up from frame to
    // frame.
    face.SetLocalScale(m_FaceScale * grow);
}

void BillboardUI::KeepOnScreen() {
    if (m_Slid && transform().localPosition() == m_SlidTo) transform().SetLocalPosition(m_Home);
    // Cleared before the early returns, so a frame without a slide leaves no old home to go back
    // to.
    m_Slid = false;
    const Engine::Camera* camera = Engine::Camera::main();
    const auto* rect = gameObject().GetComponentInChildren<Engine::RectTransform>(false);
    if (!camera || !rect) return;
    const Engine::Vector3 anchor = camera->WorldToScreenPoint(transform().position());
    if (anchor.z <= 0.0f) return;  // behind the camera
    const Engine::Rect r = rect->GetScreenRect();
    const float w = camera->pixelWidth(), h = camera->pixelHeight(), m = m_EdgeMargin * w;
    // Wholly off screen, or too large to fit: nothing to mend.
    if (r.xMax() <= 0.0f || r.xMin() >= w || r.yMax() <= 0.0f || r.yMin() >= h) return;
    // Past this test a label can break the margin on only one side of each axis, so the two dx
    // cases, like the two dy cases, exclude each other.
    if (r.width > w - 2.0f * m || r.height > h - 2.0f * m) return;
    float dx = 0.0f, dy = 0.0f;
    // On a screen 1000 wide with a margin of 20, a left edge at -30 gives a dx of 50.
    if (r.xMin() < m) dx = m - r.xMin();
    if (r.xMax() > w - m) dx = (w - m) - r.xMax();
    if (r.yMin() < m) dy = m - r.yMin();
    if (r.yMax() > h - m) dy = (h - m) - r.yMax();
    if (dx == 0.0f && dy == 0.0f) return;
    m_Home = transform().localPosition();
    // The anchor moves by the same pixels as the rectangle should, and keeps its depth.
    transform().SetPosition(camera->ScreenToWorldPoint({anchor.x + dx, anchor.y + dy, anchor.z}));
    m_SlidTo = transform().localPosition();
    m_Slid = true;
}
