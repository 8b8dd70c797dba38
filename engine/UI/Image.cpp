/*
 * Computes which part of an image's rectangle is drawn, for partial fills and for keeping a
 * sprite's aspect.
 */
#include "engine/UI/Image.h"

#include <cmath>

namespace Engine {

void Image::SetFillAmount(float amount) {
    m_FillAmount = std::isnan(amount) ? 0.0f : (amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount));
}

Rect Image::FilledRect(const Rect& full) const {
    if (type != Type::Filled) return full;
    Rect r = full;
    if (fillMethod == FillMethod::Horizontal) {
        r.width = full.width * m_FillAmount;
        // Filling from the far edge keeps xMax fixed and moves the left side instead.
        if (fillOrigin == FillOrigin::RightOrTop) r.x = full.xMax() - r.width;
    } else {
        r.height = full.height * m_FillAmount;
        if (fillOrigin == FillOrigin::RightOrTop) r.y = full.yMax() - r.height;
    }
    return r;
}

Rect Image::FitAspect(const Rect& r, float aspect) {
    // Written as a negation so that a NaN aspect is rejected too.
    if (!(aspect > 0.0f) || r.width <= 0.0f || r.height <= 0.0f) return r;
    // Tries full width first: a 200x100 rectangle at aspect 1 gives height 200, too tall, so it
    // becomes 100x100, shifted 50 right.
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = r.height * aspect;
    }
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace Engine
