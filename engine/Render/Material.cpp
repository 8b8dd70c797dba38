/*
 * Routes property names either to dedicated fields or to one of two sorted lists, colours and
 * floats. The setters and getters test their built-in names first and hand any other name to Set
 * or Find, which use the same binary search by name. The two lists are independent, so one name
 * can hold both a colour and a float.
 */
#include "engine/Render/Material.h"

#include <algorithm>

#include "engine/Math/Mathf.h"

namespace Engine {

namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kSmoothness = "_Smoothness";
constexpr std::string_view kGlossiness = "_Glossiness";
constexpr std::string_view kMetallic = "_Metallic";

}  // namespace

Material::Material(std::string_view name, const Color& color) : m_Name(&InternName(name)), m_Color(color) {}

template <class V>
void Material::Set(std::vector<Named<V>>& list, std::string_view name, const V& value) {
    // The search compares the text, not the address, because `name` may be any view. With "_A" and
    // "_C" stored, "_B" lands on "_C", fails the equality test below and is inserted before it,
    // which keeps the list sorted.
    const auto at = std::lower_bound(list.begin(), list.end(), name,
                                     [](const Named<V>& n, std::string_view key) { return *n.name < key; });
    if (at != list.end() && *at->name == name)
        at->value = value;
    else
        list.insert(at, Named<V>{&InternName(name), value});
}

template <class V>
const V* Material::Find(const std::vector<Named<V>>& list, std::string_view name) {
    const auto at = std::lower_bound(list.begin(), list.end(), name,
                                     [](const Named<V>& n, std::string_view key) { return *n.name < key; });
    return at != list.end() && *at->name == name ? &at->value : nullptr;
}

void Material::SetColor(std::string_view property, const Color& c) {
    if (property == kColor)
        m_Color = c;
    else if (property == kEmission)
        m_Emission = c;
    else
        Set(m_Colors, property, c);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return m_Color;
    if (property == kEmission) return m_Emission;
    const Color* c = Find(m_Colors, property);
    return c ? *c : Color::Black();
}

void Material::SetFloat(std::string_view property, float value) {
    // Both names write the one smoothness field, and go through the setter so the 0..1 clamp
    // applies: 1.5 is stored as 1.
    if (property == kSmoothness || property == kGlossiness)
        SetSmoothness(value);
    else if (property == kMetallic)
        SetMetallic(value);
    else
        Set(m_Floats, property, value);
}

float Material::GetFloat(std::string_view property) const {
    if (property == kSmoothness || property == kGlossiness) return m_Smoothness;
    if (property == kMetallic) return m_Metallic;
    const float* f = Find(m_Floats, property);
    return f ? *f : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
    if (property == kColor || property == kEmission || property == kSmoothness || property == kGlossiness ||
        property == kMetallic)
        return true;
    return Find(m_Colors, property) || Find(m_Floats, property);
}

void Material::SetSmoothness(float s) { m_Smoothness = Mathf::Clamp01(s); }
void Material::SetMetallic(float m) { m_Metallic = Mathf::Clamp01(m); }

void Material::SetTransparent(bool transparent) {
    m_Transparent = transparent;
    // Keeps a custom queue inside its bucket but moves the default one along with the flag.
    if (transparent && m_RenderQueue == kQueueOpaque) m_RenderQueue = kQueueTransparent;
    // Only an exact 3000 moves back to 2000, so a queue of 3100 stays put when blending is turned
    // off.
    if (!transparent && m_RenderQueue == kQueueTransparent) m_RenderQueue = kQueueOpaque;
}

}  // namespace Engine
