/*
 * Places objects in a tree by storing only parent-relative values and climbing the parent chain
 * for each world query, so the cost grows with depth but nothing goes stale when an ancestor
 * moves. World setters go the other way and convert through the parent before storing. Each link
 * is held twice, as the child's parent pointer and as an entry in the parent's ordered list, and
 * re-parenting changes both together.
 */
#include "engine/Core/Transform.h"

#include <algorithm>

#include "engine/Core/GameObject.h"

namespace Engine {

Vector3 Transform::position() const {
    if (!m_Parent) return m_LocalPosition;
    return m_Parent->TransformPoint(m_LocalPosition);
}

void Transform::SetPosition(const Vector3& p) { m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const {
    if (!m_Parent) return m_LocalRotation;
    return m_Parent->rotation() * m_LocalRotation;
}

// Solves parent * local = q for the local part, normalized against rounding drift; a root stores q
// as given.
void Transform::SetRotation(const Quaternion& q) {
    m_LocalRotation = m_Parent ? (Quaternion::Inverse(m_Parent->rotation()) * q).normalized() : q;
}

Vector3 Transform::lossyScale() const {
    if (!m_Parent) return m_LocalScale;
    return Vector3::Scale(m_Parent->lossyScale(), m_LocalScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_Parent ? m_Parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 r = m_LocalRotation * Vector3::Scale(m_LocalScale, p) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(r) : r;
}

// Undoes TransformPoint in reverse: ancestors first, then this translation, rotation and scale.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
    const Vector3 d = Quaternion::Inverse(m_LocalRotation) * (inParent - m_LocalPosition);
    // An axis scaled to 0 yields 0 instead of a division by zero: scale {2, 0, 1} turns {4, 5, 6}
    // into {2, 0, 6}.
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    return {d.x * inv(m_LocalScale.x), d.y * inv(m_LocalScale.y), d.z * inv(m_LocalScale.z)};
}

void Transform::Rotate(const Vector3& eulerDeg, bool relativeToWorld) {
    const Quaternion q = Quaternion::Euler(eulerDeg);
    // Multiplying on the left turns about world axes, on the right about local ones.
    if (relativeToWorld)
        SetRotation(q * rotation());
    else
        m_LocalRotation = (m_LocalRotation * q).normalized();
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
    // Read before detaching, while the old parent chain still defines them.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    m_Parent = parent;
    if (parent) parent->m_Children.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes 3; under 0 the world value is kept.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_LocalScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    gameObject().UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    if (!m_Parent) return 0;
    const auto& s = m_Parent->m_Children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) return;
    auto& s = m_Parent->m_Children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after removal: moving A to 1 in [A, B, C] gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent) SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : m_Children)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so each one counts as its own child.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

}  // namespace Engine
