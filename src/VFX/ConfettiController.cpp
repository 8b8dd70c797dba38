/*
 * Collects the emitters once on waking and later plays those still alive; an emitter added
 * afterwards is not picked up.
 */
#include "VFX/ConfettiController.h"

#include "engine/Core/GameObject.h"

void ConfettiController::Awake() {
    for (Engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<Engine::ParticleSystem>(false))
        particleSystems.emplace_back(ps);
}

void ConfettiController::PlayConfetti() {
    for (const auto& ps : particleSystems)
        if (Engine::ParticleSystem* p = ps.Get()) p->Play();
}
