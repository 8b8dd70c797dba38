#pragma once
#include <string>

#include "engine/Math/Rect.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// A rectangle showing a whole texture (a rendered snapshot, a generated picture).
class RawImage final : public Graphic, public Tagged<ComponentTag::RawImage> {
public:
    RawImage() = default;
    ENGINE_CLONEABLE(RawImage)

    // The texture's key as the renderer knows it; empty: a plain colour rectangle.
    std::string texture;
    // The part of the texture shown, in 0..1 texture coordinates.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
