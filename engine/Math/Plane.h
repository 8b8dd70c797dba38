#pragma once
#include <cmath>

#include "engine/Math/Ray.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// An infinite plane: points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;

    Plane() = default;
    // Plane through a point with the given normal.
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }

    // Where the ray crosses the plane. Returns false when it runs parallel or the crossing lies
    // behind the origin; `enter` is then 0 for parallel rays and the (negative) distance otherwise.
    bool Raycast(const Ray& ray, float& enter) const {
        const float denom = Vector3::Dot(ray.direction, normal);
        if (std::fabs(denom) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = -(Vector3::Dot(ray.origin, normal) + distance) / denom;
        return enter > 0.0f;
    }
};

}  // namespace Engine
