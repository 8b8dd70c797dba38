/*
 * Keeps one shared list of enabled boxes: OnEnable adds, while OnDisable and the destructor both
 * remove, so no destroyed collider stays listed.
 */
#include "engine/Physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

std::vector<BoxCollider*>& Registry() {
    static std::vector<BoxCollider*> colliders;
    return colliders;
}

}  // namespace

BoxCollider::~BoxCollider() { std::erase(Registry(), this); }

void BoxCollider::SetSize(const Vector3& s) { m_Size = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

const std::vector<BoxCollider*>& BoxCollider::enabledColliders() { return Registry(); }

void BoxCollider::OnEnable() {
    auto& r = Registry();
    // Repeated calls must not list a box twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void BoxCollider::OnDisable() { std::erase(Registry(), this); }

}  // namespace Engine
