#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Math/Color.h"

namespace Engine {

// How a surface is drawn: a plain value, so a renderer's list can be copied, edited and assigned
// back without touching the template it came from. "_Color" is the main colour and
// "_EmissionColor" the glow added on top (black: none); other named colours are kept for shaders
// that read them.
class Material {
public:
    // Draw order buckets: opaque surfaces first, then blended ones back to front.
    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueTransparent = 3000;

    Material() = default;
    explicit Material(std::string name, const Color& color = Color::White());

    const std::string& name() const { return m_Name; }
    void SetName(std::string name);

    const Color& color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    const Color& emission() const { return m_Emission; }
    void SetEmission(const Color& c) { m_Emission = c; }

    // Named colours; "_Color" and "_EmissionColor" are the two above. Reading a name never set
    // gives black.
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    // Named floats; "_Smoothness" (also "_Glossiness") and "_Metallic" are the two below.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    // True for the built-in names and for any name set on this material.
    bool HasProperty(std::string_view property) const;

    // 0..1: how sharp and bright the specular shine is.
    float smoothness() const { return m_Smoothness; }
    void SetSmoothness(float s);
    float metallic() const { return m_Metallic; }
    void SetMetallic(float m);

    // Blended with what is behind it (colour alpha) and drawn after the opaque queue.
    bool transparent() const { return m_Transparent; }
    void SetTransparent(bool transparent);
    int renderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int queue) { m_RenderQueue = queue; }

    // An image the renderer multiplies the colour with (icon images); 0 for none.
    std::uint64_t textureId() const { return m_TextureId; }
    void SetTextureId(std::uint64_t id) { m_TextureId = id; }

    bool operator==(const Material& o) const = default;

private:
    std::string m_Name;
    Color m_Color = Color::White();
    Color m_Emission = Color::Black();
    float m_Smoothness = 0.2f;
    float m_Metallic = 0.0f;
    bool m_Transparent = false;
    int m_RenderQueue = kQueueOpaque;
    std::uint64_t m_TextureId = 0;
    std::map<std::string, Color, std::less<>> m_Colors;
    std::map<std::string, float, std::less<>> m_Floats;
};

}  // namespace Engine
