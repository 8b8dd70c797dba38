/*
 * Finds the rectangle and canvas a drawn element belongs to and works out its final colour.
 */
#include "engine/UI/Graphic.h"

#include "engine/Core/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
    return static_cast<RectTransform*>(gameObject().FindTagged(ComponentTag::RectTransform));
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Color Graphic::DrawColor() const {
    // A copy, so group alpha never builds up in the stored tint.
    Color c = color;
    c.a *= CanvasGroup::EffectiveAlpha(transform());
    return c;
}

}  // namespace Engine
