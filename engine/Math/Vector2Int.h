/*
 * An integer pair with exact comparison, ordering and a hash, so it can key both sorted and hashed
 * containers.
 */
#pragma once
#include <cstddef>
#include <functional>

namespace Engine {

// A pair of ints: a grid cell index (x column, y row).
struct Vector2Int {
    int x = 0, y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    constexpr Vector2Int operator+(const Vector2Int& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(const Vector2Int& o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2Int& o) const = default;
    // Orders by x first and then y, so (1, 9) comes before (2, 0).
    constexpr auto operator<=>(const Vector2Int& o) const = default;
};

}  // namespace Engine

template <>
struct std::hash<Engine::Vector2Int> {
    std::size_t operator()(const Engine::Vector2Int& v) const noexcept {
        // x fills the upper 32 bits. The unsigned cast stops a negative y from spreading its sign
        // bits over them.
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned int>(v.y));
    }
};
