#include "Game/Panels/BillboardUI.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "engine/UI/RectTransform.h"

void BillboardUI::LateUpdate() {
    if (const Engine::Camera* camera = Engine::Camera::main()) transform().SetRotation(camera->transform().rotation());
    if (m_KeepOnScreen) KeepOnScreen();
}

void BillboardUI::KeepOnScreen() {
    if (m_Slid && transform().localPosition() == m_SlidTo) transform().SetLocalPosition(m_Home);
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
    if (r.width > w - 2.0f * m || r.height > h - 2.0f * m) return;
    float dx = 0.0f, dy = 0.0f;
    if (r.xMin() < m) dx = m - r.xMin();
    if (r.xMax() > w - m) dx = (w - m) - r.xMax();
    if (r.yMin() < m) dy = m - r.yMin();
    if (r.yMax() > h - m) dy = (h - m) - r.yMax();
    if (dx == 0.0f && dy == 0.0f) return;
    m_Home = transform().localPosition();
    transform().SetPosition(camera->ScreenToWorldPoint({anchor.x + dx, anchor.y + dy, anchor.z}));
    m_SlidTo = transform().localPosition();
    m_Slid = true;
}
