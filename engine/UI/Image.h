#pragma once
#include <string>

#include "engine/Math/Rect.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// A coloured rectangle, optionally showing a sprite, optionally rounded, optionally filled only
// in part (progress bars).
class Image final : public Graphic, public Tagged<ComponentTag::Image> {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Where a partial fill starts: the left (horizontal) or bottom (vertical) edge, or the other.
    enum class FillOrigin { LeftOrBottom, RightOrTop };

    Image() = default;
    ENGINE_CLONEABLE(Image)

    // The sprite's key as the renderer knows it (an icon name, an icon snapshot id); empty: a
    // plain colour rectangle.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::LeftOrBottom;
    // Corner radius in the canvas's units; 0 gives square corners.
    float cornerRadius = 0.0f;
    // Draw the sprite at its own aspect, centred in the rectangle.
    bool preserveAspect = false;

    // Share of a Filled image that is drawn, 0..1 (values outside are clamped, NaN reads as 0).
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);

    // The part of `full` that is drawn: all of it for Simple images, the filled share otherwise.
    Rect FilledRect(const Rect& full) const;
    // The largest rectangle of the given aspect (width / height) centred in `r`; `r` itself for
    // a non-positive aspect.
    static Rect FitAspect(const Rect& r, float aspect);

private:
    float m_FillAmount = 1.0f;
};

}  // namespace Engine
