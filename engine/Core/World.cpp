#include "engine/Core/World.h"

#include <cmath>

#include "engine/Input/Input.h"
#include "engine/Random/Random.h"
#include "engine/Render/Light.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"

namespace Engine {

World::World() {
    Time::Reset();
    Tweens::Reset();
    Input::Reset();
    EventSystem::Reset();
    Random::InitState(Random::DefaultSeed);
    Light::ResetAmbientColor();
    ParticleSystem::SetEmissionShare(1.0f);
    Text::SetScale(1.0f);
    m_Scene = std::make_unique<Scene>();
}

World::~World() { m_Scene.reset(); }

void World::Frame(float dt) {
    // The game clock moves first, so every phase of this frame reads the same time.
    ++Time::frameCount;
    Time::deltaTime = dt;
    Time::timeAsDouble += dt;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::unscaledTime = Time::time;

    // 1. Input: poll the pointer; the UI event system delivers drag begin, drag, drag end, click.
    Input::BeginFrame();
    EventSystem::Process(*m_Scene);
    if (onInput) onInput();
    // 2. Start for components that have not started.
    m_Scene->RunStarts();
    // 3. Update of every active, enabled component.
    m_Scene->RunUpdates();
    // 4. Resume sequences whose wait is over.
    m_Scene->RunCoroutines();
    // 5. Advance tweens and fire their callbacks.
    Tweens::Update(dt);
    // 6. LateUpdate.
    m_Scene->RunLateUpdates();
    // 7. Remove what was destroyed during the frame.
    m_Scene->FlushDestroyed();
    // 8. Render.
    if (onRender) onRender();
}

void World::Step(float seconds) { StepFrames(static_cast<int>(std::lround(seconds / Time::kFixedFrame))); }

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame(Time::kFixedFrame);
}

}  // namespace Engine
