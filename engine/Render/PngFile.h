#pragma once
#include <string>

#include "engine/Render/PixelBuffer.h"

namespace Engine {

// PNG files through SDL_image: screenshots out, reference pictures in.
class PngFile {
public:
    // Writes the image; false with the reason in `error` (empty image, unwritable path).
    static bool Save(const std::string& path, const PixelBuffer& image, std::string& error);
    // Reads any PNG as RGBA; false with the reason in `error`.
    static bool Load(const std::string& path, PixelBuffer& out, std::string& error);
};

}  // namespace Engine
