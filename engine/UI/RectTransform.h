#pragma once
#include <array>

#include "engine/Core/Component.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class Canvas;

// The rectangle of a UI element, laid out inside its parent's rectangle. It lives beside the
// object's Transform: the Transform's local x and y are the pivot's place in the parent, the
// anchors, pivot and size delta say how the rectangle follows the parent. Moving the Transform
// moves the anchored position with it; resizing the parent keeps every child's anchored
// position and size delta. Local scale and rotation of the Transforms apply. An element whose
// parent has no RectTransform is laid out as if the parent rectangle were a point at its origin.
class RectTransform final : public Component, public Tagged<ComponentTag::RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    ENGINE_CLONEABLE(RectTransform)

    // Parent-relative corners of the anchor rectangle, each 0..1 per axis.
    Vector2 anchorMin() const { return m_AnchorMin; }
    Vector2 anchorMax() const { return m_AnchorMax; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    // The point the rectangle is placed and scaled about, 0..1 of its own size.
    Vector2 pivot() const { return m_Pivot; }
    void SetPivot(const Vector2& v);
    // The size beyond the anchor rectangle's size (the whole size when both anchors meet).
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(const Vector2& v);
    // The pivot's offset from the anchor reference point, in the parent's units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);
    // The lower-left and upper-right corners relative to their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Sets the width or height, keeping anchors, pivot and anchored position.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The four corners in world space: bottom-left, top-left, top-right, bottom-right. On a
    // screen-space overlay canvas world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The screen-pixel bounds of the element (origin bottom-left). Elements on world-space
    // canvases are projected with the main camera; without one the result is empty.
    Rect GetScreenRect() const;

    // The parent's RectTransform, or nullptr.
    RectTransform* parentRectTransform() const;

private:
    friend class Canvas;

    struct Snapshot {
        Rect parent;
        Rect own;
        Vector2 anchored;
    };
    Snapshot Take() const;
    // Re-places the pivot so the anchored position reads `anchored`, and carries a size change
    // down to the children.
    void Commit(const Snapshot& before, const Vector2& anchored);
    Rect ParentRect() const;
    Rect RectIn(const Rect& parent) const;
    Vector2 AnchorReference(const Rect& parent) const;
    void OnParentRectChanged(const Rect& oldParent, const Rect& newParent);
    void PropagateToChildren(const Rect& oldOwn, const Rect& newOwn);
    // Brings the overlay canvas at the top of this element's chain up to the current screen.
    void SyncCanvas() const;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
};

}  // namespace Engine
