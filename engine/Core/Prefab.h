#pragma once
#include <functional>
#include <string>

#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class GameObject;
class Transform;

// A template: a named factory that fills a fresh object tree with its components and fields.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a copy of the template under `parent` (nullptr: scene root), named after the template.
// Its components wake and are enabled when the build is done. The scene owns the result.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies a live object tree (components that provide Clone()), keeping its local placement.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace Engine
