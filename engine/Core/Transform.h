#pragma once
#include <string_view>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/PoolAllocator.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// Position, rotation and scale of a GameObject, relative to its parent. Children keep their order.
// World values are derived from the parent chain on demand.
class Transform final : public Component {
public:
    Transform() = default;

    const Vector3& localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& p) { m_LocalPosition = p; }
    const Quaternion& localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& q) { m_LocalRotation = q; }
    const Vector3& localScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& s) { m_LocalScale = s; }
    void SetLocalScale(float uniform) { m_LocalScale = {uniform, uniform, uniform}; }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    // Euler angles in degrees, each read back in [0, 360).
    Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { m_LocalRotation = Quaternion::Euler(e); }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    // Approximate world scale (exact without rotated, non-uniformly scaled parents).
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

    // Turns by Euler angles, about the local axes (relativeToWorld false) or the world axes.
    void Rotate(const Vector3& eulerDeg, bool relativeToWorld = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());

    Transform* parent() const { return m_Parent; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the world placement is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children.at(index); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();

private:
    friend class GameObject;
    friend class Scene;

    void DetachFromParent();

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale{1, 1, 1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*, PoolAllocator<Transform*>> m_Children;
};

}  // namespace Engine
