#pragma once

namespace Engine {
class Scene;
}

// How the executable was started, for whatever builds the first scene.
struct StartOptions {
    bool headless = false;    // no window, the null renderer
    bool screenshot = false;  // a single picture is taken and the program ends
    bool echoEvents = false;  // --events: the service event log is printed as it is written
};

// Fills the scene the executable starts with. The one place the game's own scene plugs in;
// until it exists this is the renderer's test scene.
void BuildStartScene(Engine::Scene& scene, const StartOptions& options);
