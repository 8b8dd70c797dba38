#pragma once
#include <string>

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

// How the executable was started, for whatever builds the first scene.
struct StartOptions {
    bool headless = false;    // no window, the null renderer
    bool screenshot = false;  // a single picture is taken and the program ends
    bool echoEvents = false;  // --events: the service event log is printed as it is written
    bool autoplay = false;    // --autoplay: the built-in bot plays
    int autoplayMoves = -1;   // --autoplay-moves N: the bot stops after N drops (-1: never)
    bool greedyBot = false;   // --bot greedy: the simple bot instead of the careful one
    float pace = 0.0f;        // --pace SECONDS: the bot's least time between drops
    std::string contentDir;   // --content DIR: authored data from DIR instead of the built-in data/
    int levels = -1;          // --levels N: quit once N levels have been won (-1: never)
    bool debug = false;       // --debug: the developer panel is shown and its level buttons work
    bool checkBoard = false;  // --check-board: who holds the blocks is checked every frame
};

// Fills the scene the executable starts with: the game, assembled from data/. A data file that
// cannot be used throws ContentError (the caller reports it and stops).
void BuildStartScene(Engine::Scene& scene, const StartOptions& options);

// The pause screen over the whole game (hidden until the player pauses the window), built into
// the scene by BuildStartScene.
Engine::GameObject* PauseOverlay(Engine::Scene& scene);
// True once --check-board has found a fault (the run then stops and exits with status 1).
bool BoardCheckFailed();

// Prints the run's closing line (levels won, failed, game time) once the run is over.
void EndStartScene();
