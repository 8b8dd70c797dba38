#include "engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector2.h"
#include "engine/Random/Random.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 1e-3f;
constexpr float kMinLifetime = 1e-4f;
// A frame far longer than the cycle (a stall, a debugger) must not spin through thousands of
// cycles; the rest of such a frame emits nothing.
constexpr int kMaxCyclesPerFrame = 64;

// A unit direction and a start offset in the emitter's local space.
struct Birth {
    Vector3 offset;
    Vector3 direction;
};

Vector3 RandomDirection() {
    const Vector3 p = Random::insideUnitSphere();
    return p.sqrMagnitude() > 1e-8f ? p.normalized() : Vector3::forward();
}

Birth ShapeBirth(const ParticleSystem::ShapeModule& shape) {
    switch (shape.type) {
        case ParticleShape::Point:
            return {Vector3::zero(), Vector3::forward()};
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            Vector3 p = Random::insideUnitSphere();
            if (shape.type == ParticleShape::Hemisphere) p.z = std::fabs(p.z);
            Vector3 dir = p.sqrMagnitude() > 1e-8f ? p.normalized() : RandomDirection();
            if (shape.type == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
            return {p * shape.radius, dir};
        }
        case ParticleShape::Cone: {
            // Particles further out on the disc lean further out, as from a point behind it.
            const Vector2 c = Random::insideUnitCircle();
            const float spread = std::sin(Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            const float along = std::cos(Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            const Vector3 dir = Vector3{c.x * spread, c.y * spread, along}.normalized();
            return {Vector3{c.x, c.y, 0.0f} * shape.radius, dir.sqrMagnitude() > 0.0f ? dir : Vector3::forward()};
        }
    }
    return {Vector3::zero(), Vector3::forward()};
}

}  // namespace

float ParticleRange::Draw() const { return min == max ? min : Random::Range(min, max); }

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), m_Main(o.m_Main), m_Emission(o.m_Emission), m_Shape(o.m_Shape), m_Lifetime(o.m_Lifetime) {}

void ParticleSystem::Play() {
    if (m_Emitting) return;
    m_Playing = true;
    m_Emitting = true;
    m_Time = 0.0f;
    m_RateRemainder = 0.0f;
    m_DistanceRemainder = 0.0f;
    // The first simulated frame only records where the emitter is: a system taken from a pool
    // and moved into place right after Play must not trail particles along that jump.
    m_HasLastPosition = false;
    ReserveRoom();
}

// Taken when the effect is enabled or played rather than particle by particle in the frames that
// follow.
void ParticleSystem::ReserveRoom() {
    float expected = 8.0f;
    for (const ParticleBurst& b : m_Emission.bursts)
        expected += static_cast<float>(std::max(b.count, 0) * std::max(b.cycles, 1));
    const float longest = std::min(std::max(m_Main.startLifetime.min, m_Main.startLifetime.max), 60.0f);
    expected += std::max(m_Emission.rateOverTime, 0.0f) * longest;
    // A trail keeps what it left along the way it travelled in one lifetime; the game's fastest
    // flights cover about 26 units a second.
    constexpr float kTrailSpeed = 32.0f;
    expected += std::max(m_Emission.rateOverDistance, 0.0f) * longest * kTrailSpeed;
    const auto room =
        static_cast<std::size_t>(std::clamp(expected, 0.0f, static_cast<float>(std::max(m_Main.maxParticles, 0))));
    if (m_Particles.capacity() < room) m_Particles.reserve(room);
}

void ParticleSystem::Stop(bool clear) {
    m_Playing = false;
    m_Emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    if (count > 0) EmitAt(transform().position(), count);
}

namespace {
ComponentRegistry& Registry() {
    static ComponentRegistry registry;
    return registry;
}
}  // namespace

const ComponentRegistry& ParticleSystem::Enabled() { return Registry(); }

ParticleSystem::~ParticleSystem() { Registry().Remove(this, m_Registered); }

void ParticleSystem::OnEnable() {
    Registry().Add(this, m_Registered);
    // An effect played later (a new block's build burst) takes its room now, in the frame that
    // made or woke it, not in the quiet frame that plays it.
    if (m_Main.playOnAwake)
        Play();
    else
        ReserveRoom();
}

// A pooled effect comes back clean: nothing from its last use is left to show.
void ParticleSystem::OnDisable() {
    Stop(true);
    Registry().Remove(this, m_Registered);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;

    // Age and move the living particles first, so the ones born this frame start at their spot.
    const Vector3 gravity{0.0f, -kGravity * m_Main.gravityModifier, 0.0f};
    std::erase_if(m_Particles, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = p.startSize * Mathf::LerpUnclamped(m_Lifetime.sizeStart, m_Lifetime.sizeEnd, t);
        p.color = p.startColor * m_Lifetime.color.Evaluate(t);
        return false;
    });

    const Vector3 here = transform().position();
    if (m_Emitting) {
        if (m_Emission.enabled && m_Emission.rateOverDistance > 0.0f && m_HasLastPosition) {
            const Vector3 travel = here - m_LastPosition;
            m_DistanceRemainder += travel.magnitude() * m_Emission.rateOverDistance * s_EmissionShare;
            const int n = static_cast<int>(m_DistanceRemainder);
            m_DistanceRemainder -= static_cast<float>(n);
            // Spread along the path so a fast emitter leaves an even trail, not clumps.
            for (int i = 0; i < n; ++i)
                EmitAt(m_LastPosition + travel * (static_cast<float>(i + 1) / static_cast<float>(n)), 1);
        }

        const float duration = Mathf::Max(m_Main.duration, kMinDuration);
        float remaining = dt;
        for (int cycles = 0; remaining > 0.0f && m_Emitting && cycles < kMaxCyclesPerFrame;) {
            const float step = Mathf::Min(remaining, duration - m_Time);
            EmitInCycle(m_Time, m_Time + step);
            m_Time += step;
            remaining -= step;
            if (m_Time >= duration) {
                if (m_Main.loop) {
                    m_Time = 0.0f;
                    ++cycles;
                } else {
                    m_Time = duration;
                    m_Emitting = false;
                }
            }
        }
    }
    m_LastPosition = here;
    m_HasLastPosition = true;

    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

float ParticleSystem::s_EmissionShare = 1.0f;

void ParticleSystem::SetEmissionShare(float share) { s_EmissionShare = Mathf::Clamp01(share); }

void ParticleSystem::EmitInCycle(float from, float to) {
    if (!m_Emission.enabled) return;
    const Vector3 origin = transform().position();
    // Bursts fire when their time falls in [from, to), so one at 0 fires on the first frame.
    for (const ParticleBurst& b : m_Emission.bursts) {
        const int cycles = std::max(b.cycles, 1);
        for (int c = 0; c < cycles; ++c) {
            const float at = b.time + static_cast<float>(c) * Mathf::Max(b.interval, 0.0f);
            if (at >= from && at < to)
                EmitAt(origin, b.count > 0 ? std::max(1, Mathf::RoundToInt(b.count * s_EmissionShare)) : 0);
        }
    }
    if (m_Emission.rateOverTime > 0.0f) {
        m_RateRemainder += m_Emission.rateOverTime * s_EmissionShare * (to - from);
        const int n = static_cast<int>(m_RateRemainder);
        m_RateRemainder -= static_cast<float>(n);
        EmitAt(origin, n);
    }
}

void ParticleSystem::EmitAt(const Vector3& origin, int count) {
    const int room = std::max(m_Main.maxParticles, 0) - static_cast<int>(m_Particles.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Quaternion rotation = transform().rotation();
    const Vector3 scale = transform().lossyScale();
    for (int i = 0; i < count; ++i) {
        const Birth b = ShapeBirth(m_Shape);
        Particle p;
        p.position = origin + rotation * Vector3::Scale(scale, b.offset);
        p.velocity = rotation * b.direction * m_Main.startSpeed.Draw();
        p.lifetime = Mathf::Max(m_Main.startLifetime.Draw(), kMinLifetime);
        p.startSize = Mathf::Max(m_Main.startSize.Draw(), 0.0f);
        p.size = p.startSize * m_Lifetime.sizeStart;
        p.startColor = m_Main.startColor;
        p.color = p.startColor * m_Lifetime.color.Evaluate(0.0f);
        m_Particles.push_back(p);
    }
}

}  // namespace Engine
