/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps the transform's local
 * position in step with them. The anchored position is not stored but derived from the local
 * position and the parent's rectangle. Each setter therefore calls Take for the state before the
 * change, edits its fields, then calls Commit, which moves the transform and passes a changed
 * rectangle down to the children. Reads such as rect and anchoredPosition bring the canvas up to
 * date first.
 */
#include "engine/UI/RectTransform.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"

namespace Engine {

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Recomputed up the chain on each call. An element without a parent RectTransform gets a default
// Rect.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->RectIn(p->ParentRect()) : Rect{};
}

// The result is in the element's own space, with the pivot at the origin. A parent width of 800,
// anchors 0.25 to 0.75 and a size delta of -20 give a width of 380, and with pivot 0.5 an x of
// -190.
Rect RectTransform::RectIn(const Rect& parent) const {
    const float w = parent.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    const float h = parent.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    return {-m_Pivot.x * w, -m_Pivot.y * h, w, h};
}

// The point anchored positions are measured from: the pivot's fraction of the way between the
// anchors, in the parent's space.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const float ax = m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x;
    const float ay = m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y;
    return {parent.x + parent.width * ax, parent.y + parent.height * ay};
}

RectTransform::Snapshot RectTransform::Take() const {
    // Laying the canvas out first means a world position set on an element right after the
    // canvas was made already means the same screen pixels it will mean later.
    SyncCanvas();
    Snapshot s;
    s.parent = ParentRect();
    s.own = RectIn(s.parent);
    const Vector3 lp = transform().localPosition();
    const Vector2 ref = AnchorReference(s.parent);
    s.anchored = {lp.x - ref.x, lp.y - ref.y};
    return s;
}

// Expects the fields to be changed already, while before still holds the old rectangle. Keeping
// the anchored position while the reference point moves is what shifts the local position; z is
// left alone.
void RectTransform::Commit(const Snapshot& before, const Vector2& anchored) {
    const Vector2 ref = AnchorReference(before.parent);
    const Vector3 lp = transform().localPosition();
    transform().SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, lp.z});
    const Rect now = RectIn(before.parent);
    // A pure move leaves the rectangle equal, so children are skipped and simply follow through
    // the transform hierarchy.
    if (!(now == before.own)) PropagateToChildren(before.own, now);
}

void RectTransform::PropagateToChildren(const Rect& oldOwn, const Rect& newOwn) {
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (RectTransform* c = t.GetChild(i).gameObject().GetComponent<RectTransform>())
            c->OnParentRectChanged(oldOwn, newOwn);
}

// The anchored position has to be worked out against the old parent rectangle, as the local
// position still reflects it. The recursion stops at a child whose own rectangle comes out the
// same.
void RectTransform::OnParentRectChanged(const Rect& oldParent, const Rect& newParent) {
    const Vector3 lp = transform().localPosition();
    const Vector2 oldRef = AnchorReference(oldParent);
    const Vector2 anchored{lp.x - oldRef.x, lp.y - oldRef.y};
    const Rect oldOwn = RectIn(oldParent);
    const Vector2 ref = AnchorReference(newParent);
    transform().SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, lp.z});
    const Rect newOwn = RectIn(newParent);
    if (!(newOwn == oldOwn)) PropagateToChildren(oldOwn, newOwn);
}

// Climbs the unbroken chain of RectTransform parents and syncs the canvas on the topmost one, if
// it has one.
void RectTransform::SyncCanvas() const {
    const RectTransform* top = this;
    while (const RectTransform* p = top->parentRectTransform()) top = p;
    if (Canvas* c = top->gameObject().GetComponent<Canvas>()) c->SyncWithScreen();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    const Snapshot s = Take();
    m_AnchorMin = v;
    Commit(s, s.anchored);
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    const Snapshot s = Take();
    m_AnchorMax = v;
    Commit(s, s.anchored);
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    const Snapshot s = Take();
    m_AnchorMin = min;
    m_AnchorMax = max;
    Commit(s, s.anchored);
}

void RectTransform::SetPivot(const Vector2& v) {
    const Snapshot s = Take();
    m_Pivot = v;
    Commit(s, s.anchored);
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    const Snapshot s = Take();
    m_SizeDelta = v;
    Commit(s, s.anchored);
}

Vector2 RectTransform::anchoredPosition() const { return Take().anchored; }

void RectTransform::SetAnchoredPosition(const Vector2& p) { Commit(Take(), p); }

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(m_SizeDelta, m_Pivot); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(m_SizeDelta, Vector2::one() - m_Pivot);
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    const Snapshot s = Take();
    const Vector2 offset = v - (s.anchored - Vector2::Scale(m_SizeDelta, m_Pivot));
    m_SizeDelta -= offset;
    Commit(s, s.anchored + Vector2::Scale(offset, Vector2::one() - m_Pivot));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Snapshot s = Take();
    const Vector2 offset = v - (s.anchored + Vector2::Scale(m_SizeDelta, Vector2::one() - m_Pivot));
    m_SizeDelta += offset;
    // The mirror case: the position moves by the pivot's share of the growth, which holds the
    // lower-left corner still.
    Commit(s, s.anchored + Vector2::Scale(offset, m_Pivot));
}

Rect RectTransform::rect() const {
    SyncCanvas();
    return RectIn(ParentRect());
}

// Solves RectIn for the size delta: to be 300 wide in an 800 wide parent with anchors 0 to 1, it
// becomes -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Snapshot s = Take();
    if (axis == Axis::Horizontal)
        m_SizeDelta.x = size - s.parent.width * (m_AnchorMax.x - m_AnchorMin.x);
    else
        m_SizeDelta.y = size - s.parent.height * (m_AnchorMax.y - m_AnchorMin.y);
    Commit(s, s.anchored);
}

// Order is bottom-left, top-left, top-right, bottom-right in local terms.
std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0.0f}), t.TransformPoint({r.xMin(), r.yMax(), 0.0f}),
            t.TransformPoint({r.xMax(), r.yMax(), 0.0f}), t.TransformPoint({r.xMax(), r.yMin(), 0.0f})};
}

Rect RectTransform::GetScreenRect() const {
    std::array<Vector3, 4> corners = GetWorldCorners();
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (canvas && canvas->rootCanvas().renderMode == Canvas::RenderMode::WorldSpace) {
        const Camera* cam = Camera::main();
        // World-space corners cannot be projected without a main camera, so the result is a
        // default Rect.
        if (!cam) return {};
        for (Vector3& c : corners) c = cam->WorldToScreenPoint(c);
    }
    // Takes the bounds of all four corners, since rotation or perspective can make any of them the
    // extreme one.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace Engine
