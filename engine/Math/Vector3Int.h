/*
 * An integer triple with component-wise sums and differences and exact equality, usable in
 * constant expressions; it defines no ordering of its own.
 */
#pragma once

namespace Engine {

// A triple of ints.
struct Vector3Int {
    int x = 0, y = 0, z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr bool operator==(const Vector3Int& o) const = default;
};

}  // namespace Engine
