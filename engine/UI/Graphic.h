#pragma once
#include "engine/Core/Component.h"
#include "engine/Math/Color.h"

namespace Engine {

class Canvas;
class RectTransform;

// Base of everything drawn on a canvas: a tint and whether the pointer can hit it. The shape is
// the RectTransform of the same object; an element without one is neither drawn nor hit. A
// transparent colour still takes hits (invisible touch areas); a CanvasGroup decides otherwise.
class Graphic : public Component, public Tagged<ComponentTag::Graphic> {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The tint's alpha (what alpha tweens on an image or a text change).
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const;
    // The nearest Canvas on this object or a parent, or nullptr.
    Canvas* canvas() const;
    // The colour to draw with: the tint with the alpha of the groups above multiplied in.
    Color DrawColor() const;
};

}  // namespace Engine
