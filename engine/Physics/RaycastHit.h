#pragma once
#include "engine/Math/Vector3.h"

namespace Engine {

class BoxCollider;
class Transform;

// What a ray cast hit. The pointers are for use in the same frame; keep a Ref to hold on longer.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;         // unit world normal of the face that was hit
    float distance = 0.0f;  // from the ray's origin, in world units
    BoxCollider* collider = nullptr;
    Transform* transform = nullptr;
};

}  // namespace Engine
