/*
 * Keeps one static list of enabled lights: OnEnable appends, OnDisable and the destructor erase,
 * so main() can take the front entry without meeting a destroyed light.
 */
#include "engine/Render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/Core/Transform.h"

namespace Engine {

namespace {

std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light::~Light() { std::erase(EnabledLights(), this); }

Vector3 Light::direction() const { return transform().forward().normalized(); }

Light* Light::main() { return EnabledLights().empty() ? nullptr : EnabledLights().front(); }

void Light::OnEnable() {
    auto& lights = EnabledLights();
    // Enabling twice keeps the light's first place in the order.
    if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() { std::erase(EnabledLights(), this); }

}  // namespace Engine
