#pragma once
#include <memory>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A box that ray casts can hit: `center` and `size` are in the local space of its transform,
// so the box moves, turns and scales with it. Only active, enabled colliders are hit.
class BoxCollider final : public Component {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;
    ~BoxCollider() override;
    ENGINE_CLONEABLE(BoxCollider)

    const Vector3& center() const { return m_Center; }
    void SetCenter(const Vector3& c) { m_Center = c; }
    const Vector3& size() const { return m_Size; }
    // Negative sizes are taken by their magnitude.
    void SetSize(const Vector3& s);
    // Kept for authored data; ray casts hit triggers like any other box.
    bool isTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger) { m_IsTrigger = trigger; }

    // Every enabled collider on an active object, in the order they were enabled. The list is
    // owned by the engine and changes whenever a collider is enabled or disabled.
    static const std::vector<BoxCollider*>& enabledColliders();

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 m_Center;
    Vector3 m_Size{1, 1, 1};
    bool m_IsTrigger = false;
};

}  // namespace Engine
