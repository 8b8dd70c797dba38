#pragma once
#include <functional>
#include <memory>

#include "engine/Core/Scene.h"

namespace Engine {

// Runs frames of one scene in the fixed order every part of the game relies on. The window, the
// headless loop, tests and benchmarks all drive the game through Frame or Step.
class World {
public:
    // Resets the engine's globals (clock, tweens, input, random seed) and opens an empty scene.
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Scene& scene() { return *m_Scene; }

    // One frame of `dt` seconds.
    void Frame(float dt);
    // Advances whole frames of 1/75 s until `seconds` of game time have passed (rounded to frames).
    void Step(float seconds);
    void StepFrames(int frames);

    // Called in phase 1 (after the engine has read its input) and phase 8.
    std::function<void()> onInput;
    std::function<void()> onRender;

private:
    std::unique_ptr<Scene> m_Scene;
};

}  // namespace Engine
