/*
 * Dresses a flying piece in the look of its material and level and hangs a pooled particle tail
 * under it. InitializeFloatingMaterial sets the look first and returns early where tail data, the
 * pool or a pooled tail is missing, so the look does not depend on the tail. m_Particle carries
 * the loan from there to DestroyParticle, which is the way to end a piece: destroying the object
 * directly would take the borrowed tail with it.
 */
#include "VFX/FloatingMaterial.h"

#include <algorithm>

#include "Game/Board/MaterialPalette.h"
#include "Game/Board/PaletteTint.h"
#include "VFX/PoolScript.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/ParticleSystem.h"

namespace {
// Nearest configured index: with 3 entries, level 5 gives 2 and level -1 gives 0. The list must
// not be empty, or the upper bound would fall below the lower one; the callers check that first.
int ClampLevel(int level, std::size_t count) { return std::clamp(level, 0, static_cast<int>(count) - 1); }
}  // namespace

PoolScript* FloatingMaterial::m_Pool() const { return PoolScript::Instance(); }

void FloatingMaterial::InitializeFloatingMaterial(BlockType _MaterialType, int _MergeLevel) {
    ApplyLook(_MaterialType, _MergeLevel);

    // One entry per material is authored; should two match, the first one serves, so a piece
    // never holds two tails.
    if (!m_MaterialsParticalData) return;
    const std::vector<ParticleTailsData>& tails = *m_MaterialsParticalData;
    const auto data = std::find_if(tails.begin(), tails.end(),
                                   [&](const ParticleTailsData& d) { return d.m_BlockType == _MaterialType; });
    if (data == tails.end() || data->m_ParticleTemplate.empty()) return;
    PoolScript* pool = m_Pool();
    if (!pool) return;

    const Engine::Prefab& tail = data->m_ParticleTemplate[ClampLevel(_MergeLevel, data->m_ParticleTemplate.size())];
    Engine::GameObject* particle = pool->GetPooledObject(tail.name);
    if (!particle) return;
    m_Particle = particle;
    particle->SetActive(true);
    Engine::Transform& t = particle->transform();
    t.SetParent(&transform(), false);
    // A reused tail can still carry the pose of its last flight, so position, scale and rotation
    // are all reset under the new parent.
    t.SetLocalPosition(Engine::Vector3::zero());
    t.SetLocalScale(Engine::Vector3::one());
    t.SetLocalRotation(Engine::Quaternion::identity());

    if (!m_TailParameterByLevel || m_TailParameterByLevel->empty()) return;
    const std::vector<ParticleParameterByLevel>& parameters = *m_TailParameterByLevel;
    const ParticleParameterByLevel& p = parameters[ClampLevel(_MergeLevel, parameters.size())];
    if (auto* ps = particle->GetComponentInChildren<Engine::ParticleSystem>(true)) {
        ps->emission().rateOverDistance = p.m_RateOverDistance;
        ps->main().startLifetime = Engine::ParticleRange{p.m_StartLifetime};
        ps->ReserveRoom();  // it started with the template's rates when the pool woke it
    }
}

void FloatingMaterial::DestroyParticle() {
    if (Engine::GameObject* particle = m_Particle.Get()) {
        // Without a pool the tail is still unparented and switched off, so it outlives the piece.
        PoolScript* pool = m_Pool();
        // Out from under the piece first, or it would be destroyed with it.
        particle->transform().SetParent(pool ? &pool->transform() : nullptr, true);
        particle->SetActive(false);
    }
    // With the reference gone, a second call finds no tail to hand back.
    m_Particle.Reset();
    Engine::Destroy(&gameObject());
}

void FloatingMaterial::ApplyLook(BlockType _MaterialType, int _MergeLevel) {
    Engine::MeshRenderer* body = m_Body.Get();
    if (!body || !m_PieceLooks) return;
    for (const FloatingPieceLooks& looks : *m_PieceLooks) {
        // An entry with no levels is passed over, so a later one for the same material can still
        // serve. With no match the body keeps the look it has.
        if (looks.m_BlockType != _MaterialType || looks.m_Levels.empty()) continue;
        const FloatingPieceLook& look = looks.m_Levels[ClampLevel(_MergeLevel, looks.m_Levels.size())];
        body->SetMesh(look.mesh);
        body->SetMaterial(look.material);
        // Both palette colours are replaced before Apply, or the tint would go on using those of
        // an earlier look.
        if (auto* tint = body->gameObject().GetComponent<PaletteTint>()) {
            tint->m_NormalColor = look.material.color();
            tint->m_SafeColor = look.safeColor;
            tint->Apply(MaterialPalette::IsColorBlindSafe());
        }
        body->transform().SetLocalScale(look.scale);
        body->transform().SetLocalRotation(look.rotation);
        return;
    }
}
