#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Render/ParticleSystem.h"

// The celebration burst: plays every particle emitter below it at once.
class ConfettiController : public Engine::Component {
public:
    // The emitters that were active in this object and its children when it woke.
    std::vector<Engine::Ref<Engine::ParticleSystem>> particleSystems;

    // Starts every collected emitter, in order.
    void PlayConfetti();

protected:
    void Awake() override;
};
