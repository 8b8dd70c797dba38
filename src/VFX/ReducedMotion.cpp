/*
 * Keeps one static switch that thins both particle emission and piece counts.
 */
#include "VFX/ReducedMotion.h"

#include <algorithm>

#include "engine/Math/Mathf.h"
#include "engine/Render/ParticleSystem.h"

bool ReducedMotion::s_Enabled = false;

void ReducedMotion::SetEnabled(bool _Enabled) {
    s_Enabled = _Enabled;
    Engine::ParticleSystem::SetEmissionShare(_Enabled ? kEffectShare : 1.0f);
}

int ReducedMotion::Count(int _Authored) {
    if (!s_Enabled || _Authored <= 0) return _Authored;
    // 10 pieces become 3; 1 would round to 0 and is raised to 1.
    return std::max(1, Engine::Mathf::RoundToInt(static_cast<float>(_Authored) * kEffectShare));
}
