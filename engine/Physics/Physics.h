#pragma once
#include <limits>

#include "engine/Math/Ray.h"
#include "engine/Math/Vector3.h"
#include "engine/Physics/RaycastHit.h"

namespace Engine {

// Ray casts against the box colliders of the current scene.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within maxDistance; ties go to the collider enabled
    // first. A ray that starts inside a box does not hit that box. `hit` is written only on a hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity);
};

}  // namespace Engine
