#include "engine/Render/Material.h"

#include <utility>

#include "engine/Math/Mathf.h"

namespace Engine {

namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kSmoothness = "_Smoothness";
constexpr std::string_view kGlossiness = "_Glossiness";
constexpr std::string_view kMetallic = "_Metallic";

}  // namespace

Material::Material(std::string name, const Color& color) : m_Name(std::move(name)), m_Color(color) {}

void Material::SetName(std::string name) { m_Name = std::move(name); }

void Material::SetColor(std::string_view property, const Color& c) {
    if (property == kColor)
        m_Color = c;
    else if (property == kEmission)
        m_Emission = c;
    else if (auto it = m_Colors.find(property); it != m_Colors.end())
        it->second = c;
    else
        m_Colors.emplace(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return m_Color;
    if (property == kEmission) return m_Emission;
    const auto it = m_Colors.find(property);
    return it != m_Colors.end() ? it->second : Color::Black();
}

void Material::SetFloat(std::string_view property, float value) {
    if (property == kSmoothness || property == kGlossiness)
        SetSmoothness(value);
    else if (property == kMetallic)
        SetMetallic(value);
    else if (auto it = m_Floats.find(property); it != m_Floats.end())
        it->second = value;
    else
        m_Floats.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    if (property == kSmoothness || property == kGlossiness) return m_Smoothness;
    if (property == kMetallic) return m_Metallic;
    const auto it = m_Floats.find(property);
    return it != m_Floats.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
    if (property == kColor || property == kEmission || property == kSmoothness || property == kGlossiness ||
        property == kMetallic)
        return true;
    return m_Colors.contains(property) || m_Floats.contains(property);
}

void Material::SetSmoothness(float s) { m_Smoothness = Mathf::Clamp01(s); }
void Material::SetMetallic(float m) { m_Metallic = Mathf::Clamp01(m); }

void Material::SetTransparent(bool transparent) {
    m_Transparent = transparent;
    // Keeps a custom queue inside its bucket but moves the default one along with the flag.
    if (transparent && m_RenderQueue == kQueueOpaque) m_RenderQueue = kQueueTransparent;
    if (!transparent && m_RenderQueue == kQueueTransparent) m_RenderQueue = kQueueOpaque;
}

}  // namespace Engine
