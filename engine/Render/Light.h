#pragma once
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// The scene's directional light: it shines along its transform's forward (+Z) direction.
// Ambient light is one colour for the whole world, added to every lit surface.
class Light final : public Component {
public:
    static constexpr Color kDefaultAmbient{0.4f, 0.4f, 0.45f, 1.0f};

    Light() = default;
    Light(const Light&) = default;
    ~Light() override;
    ENGINE_CLONEABLE(Light)

    const Color& color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    // Negative intensities are taken as 0.
    void SetIntensity(float i) { m_Intensity = i > 0.0f ? i : 0.0f; }
    // Unit world direction the light travels in.
    Vector3 direction() const;

    // The first enabled light, in the order they were enabled; nullptr when none.
    static Light* main();

    static const Color& ambientColor() { return s_Ambient; }
    static void SetAmbientColor(const Color& c) { s_Ambient = c; }
    static void ResetAmbientColor() { s_Ambient = kDefaultAmbient; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_Color = Color::White();
    float m_Intensity = 1.0f;

    static inline Color s_Ambient = kDefaultAmbient;
};

}  // namespace Engine
