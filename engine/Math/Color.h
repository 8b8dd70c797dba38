/*
 * A small value type for a colour with four float channels, with operators to scale, tint and add.
 * They treat alpha like the other channels and clamp nothing, so a sum can go above 1; Lerp limits
 * only its factor.
 */
#pragma once
#include <cstdint>

namespace Engine {

// Linear RGBA colour, components 0..1.
struct Color {
    // A default colour is opaque black, not transparent like Clear().
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 8-bit channels, for colours written as 0..255 in data files.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        // The float divisor avoids integer division: 51 gives 0.2 and 255 gives exactly 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    static Color Lerp(const Color& x, const Color& y, float t) {
        // A factor outside 0..1 stops at an end: 1.5 gives y.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Alpha is scaled too, so an opaque colour times 0.5 ends up with alpha 0.5.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color& o) const = default;
};

}  // namespace Engine
