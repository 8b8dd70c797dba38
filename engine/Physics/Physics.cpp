#include "engine/Physics/Physics.h"

#include <cmath>
#include <utility>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Physics/BoxCollider.h"

namespace Engine {

namespace {

bool HasZeroScale(const Vector3& s) { return s.x == 0.0f || s.y == 0.0f || s.z == 0.0f; }

// Slab test in the box's local space. The transform is affine, so the ray parameter is the same
// in both spaces and, with a unit world direction, equals the world distance.
bool IntersectBox(BoxCollider& box, const Ray& ray, float maxDistance, RaycastHit& out) {
    Transform& t = box.transform();
    if (HasZeroScale(t.lossyScale())) return false;  // shrunk away: nothing left to hit
    const Matrix4x4 toWorld = t.localToWorldMatrix();
    const Matrix4x4 toLocal = toWorld.inverse();
    const Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
    const Vector3 d = toLocal.MultiplyVector(ray.direction);
    const Vector3 half = box.size() * 0.5f;
    const Vector3 lo = box.center() - half, hi = box.center() + half;

    float tEnter = -Physics::kInfinity, tExit = Physics::kInfinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;  // parallel and outside
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        float sign = -1.0f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        if (t1 < tExit) tExit = t1;
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;

    Vector3 localNormal;
    localNormal[enterAxis] = enterSign;
    // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
    out.normal = toLocal.transpose().MultiplyVector(localNormal).normalized();
    out.distance = tEnter;
    out.point = ray.GetPoint(tEnter);
    out.collider = &box;
    out.transform = &t;
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!(maxDistance >= 0.0f) || ray.direction.sqrMagnitude() == 0.0f) return false;
    const Scene* scene = Scene::current();
    bool found = false;
    RaycastHit best;
    best.distance = kInfinity;
    for (BoxCollider* box : BoxCollider::enabledColliders()) {
        if (scene && &box->scene() != scene) continue;
        if (!box->isActiveAndEnabled()) continue;
        RaycastHit h;
        if (IntersectBox(*box, ray, maxDistance, h) && h.distance < best.distance) {
            best = h;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) {
    return Raycast(Ray(origin, direction), hit, maxDistance);
}

}  // namespace Engine
