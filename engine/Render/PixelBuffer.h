#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

// An RGBA image in memory: 8 bits a channel, rows top to bottom, straight (not premultiplied)
// alpha. What screenshots are read back into and what PNG files are loaded as.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    PixelBuffer() = default;
    PixelBuffer(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y counted from the top; (0, 0, 0, 0) outside the image.
    Color At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
    // The same with y counted from the bottom, as screen points are.
    Color AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

}  // namespace Engine
