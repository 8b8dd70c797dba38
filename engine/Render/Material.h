#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/InternedName.h"
#include "engine/Math/Color.h"

namespace Engine {

// How a surface is drawn: a plain value, so a renderer's list can be copied, edited and assigned
// back without touching the template it came from. "_Color" is the main colour and
// "_EmissionColor" the glow added on top (black: none); other named colours are kept for shaders
// that read them. Copies are cheap: the name is shared (one kept copy of each name) and the
// named values are a short flat list, empty for nearly every material.
class Material {
public:
    // Draw order buckets: opaque surfaces first, then blended ones back to front.
    static constexpr int kQueueOpaque = 2000;
    static constexpr int kQueueTransparent = 3000;

    Material() = default;
    explicit Material(std::string_view name, const Color& color = Color::White());

    const std::string& name() const { return *m_Name; }
    void SetName(std::string_view name) { m_Name = &InternName(name); }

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
    // A named value beyond the built-in ones; its name is a kept one, so names compare by address.
    template <class V>
    struct Named {
        const std::string* name;
        V value;
        bool operator==(const Named&) const = default;
    };
    // Kept sorted by name, so equal sets of values compare equal whatever order they were set in.
    template <class V>
    static void Set(std::vector<Named<V>>& list, std::string_view name, const V& value);
    template <class V>
    static const V* Find(const std::vector<Named<V>>& list, std::string_view name);

    const std::string* m_Name = &EmptyName();
    Color m_Color = Color::White();
    Color m_Emission = Color::Black();
    float m_Smoothness = 0.2f;
    float m_Metallic = 0.0f;
    bool m_Transparent = false;
    int m_RenderQueue = kQueueOpaque;
    std::uint64_t m_TextureId = 0;
    std::vector<Named<Color>> m_Colors;
    std::vector<Named<float>> m_Floats;
};

}  // namespace Engine
