#pragma once
#include <memory>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/ComponentRegistry.h"
#include "engine/Math/Color.h"
#include "engine/Math/Gradient.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// A number drawn between two constants for each particle as it is born (equal ends: a constant).
struct ParticleRange {
    float min = 0.0f, max = 0.0f;

    constexpr ParticleRange() = default;
    constexpr ParticleRange(float constant) : min(constant), max(constant) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    // Draws from the engine's random generator only when the ends differ.
    float Draw() const;
};

// `count` particles at `time` seconds into each cycle of the emitter, repeated `cycles` times
// `interval` seconds apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
    int cycles = 1;
    float interval = 0.01f;
};

// Where particles are born and which way they fly, around the emitter's transform.
enum class ParticleShape {
    Point,       // at the emitter, flying along its forward (+Z)
    Sphere,      // inside a ball of `radius`, flying outwards
    Hemisphere,  // the forward half of that ball
    Cone,        // from a disc of `radius` facing forward, spreading up to `angle` degrees
};

// One live particle, in world space. A renderer draws it as a camera-facing square of `size`.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color startColor;
    Color color;  // start colour tinted by the colour over lifetime
    float startSize = 1.0f;
    float size = 1.0f;  // start size scaled by the size over lifetime
    float age = 0.0f;
    float lifetime = 1.0f;
};

// A CPU particle emitter simulated in world space once a frame (in LateUpdate, after tweens have
// moved it). Particles are born from bursts, at a rate over time and at a rate per world unit
// the emitter travels, then fall with gravity and fade through the lifetime tint until they die.
class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // length of one emission cycle in seconds
        bool loop = true;
        bool playOnAwake = true;  // plays whenever the component is enabled
        ParticleRange startLifetime{5.0f};
        ParticleRange startSpeed{5.0f};
        ParticleRange startSize{1.0f};
        Color startColor = Color::White();
        float gravityModifier = 0.0f;  // 1 pulls down at 9.81 units per second squared
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;     // particles per second
        float rateOverDistance = 0.0f;  // particles per world unit the emitter moves
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        ParticleShape type = ParticleShape::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone only, degrees from the forward axis
    };
    // Tints and scales over each particle's life (age 0..1); the defaults change nothing.
    struct LifetimeModule {
        Gradient color;          // multiplies the start colour
        float sizeStart = 1.0f;  // size multiplier at birth, blended straight to sizeEnd at death
        float sizeEnd = 1.0f;
    };

    ParticleSystem() = default;
    // Copies the settings; a copy starts stopped, with no particles.
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;
    ENGINE_CLONEABLE(ParticleSystem)

    // The enabled systems, in scene order: what the renderer draws.
    static const ComponentRegistry& Enabled();
    // The share (0..1) of every emitter's bursts and rates that is really emitted, for players who
    // want lighter effects; a burst that has particles keeps at least one. 1 (all) in a new World.
    static void SetEmissionShare(float share);
    static float emissionShare() { return s_EmissionShare; }

    MainModule& main() { return m_Main; }
    const MainModule& main() const { return m_Main; }
    EmissionModule& emission() { return m_Emission; }
    const EmissionModule& emission() const { return m_Emission; }
    ShapeModule& shape() { return m_Shape; }
    const ShapeModule& shape() const { return m_Shape; }
    LifetimeModule& overLifetime() { return m_Lifetime; }
    const LifetimeModule& overLifetime() const { return m_Lifetime; }

    // Starts a new cycle at time 0 (living particles stay). Does nothing while still emitting.
    void Play();
    // Takes room for what one cycle of the current settings keeps alive at once, so emitting asks
    // the heap for nothing. Enabling and Play do it; a system whose rates change after it started
    // (a pooled trail set up for its flight) asks again. The room is kept across plays and clears.
    void ReserveRoom();
    // Stops emitting; living particles finish their lives unless `clear` removes them at once.
    void Stop(bool clear = false);
    void Clear() { m_Particles.clear(); }
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by `dt` seconds (LateUpdate does this with the frame time).
    void Simulate(float dt);

    // From Play until Stop, or until a cycle that does not loop has ended and its particles died.
    bool isPlaying() const { return m_Playing; }
    bool isEmitting() const { return m_Emitting; }
    // Playing or still showing particles.
    bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
    // Seconds into the current cycle.
    float time() const { return m_Time; }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    // The live particles; valid until the next Simulate, Emit or Clear.
    const std::vector<Particle>& particles() const { return m_Particles; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    static float s_EmissionShare;
    void EmitAt(const Vector3& origin, int count);
    void EmitInCycle(float from, float to);

    ComponentRegistry::Membership m_Registered;
    MainModule m_Main;
    EmissionModule m_Emission;
    ShapeModule m_Shape;
    LifetimeModule m_Lifetime;

    std::vector<Particle> m_Particles;
    float m_Time = 0.0f;
    float m_RateRemainder = 0.0f;      // fractional particle carried between frames (time)
    float m_DistanceRemainder = 0.0f;  // the same for distance
    Vector3 m_LastPosition;
    bool m_HasLastPosition = false;
    bool m_Playing = false;
    bool m_Emitting = false;
};

}  // namespace Engine
