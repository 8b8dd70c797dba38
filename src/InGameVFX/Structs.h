#pragma once
#include <string>

#include "engine/Math/Color.h"

namespace Quillmoor::InGameVFX {

// Small value records of the effects hub.
struct Structs {
    // An icon a banner may show: the image's sprite and tint.
    struct Icon {
        std::string sprite;
        Engine::Color color = Engine::Color::White();
        bool empty() const { return sprite.empty() && color.a <= 0.0f; }
    };
    // An icon registered under a name for banners.
    struct SpriteWithName {
        std::string Name;
        Icon Sprite;
        // How a material's icon shows in the colour-blind-safe palette: its safe colour, on its
        // mark when the caller hands one in.
        Engine::Color SafeColor = Engine::Color::White();
        bool HasSafeColor = false;
    };
};

}  // namespace Quillmoor::InGameVFX
