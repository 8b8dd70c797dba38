#include "StartScene.h"

#include <cstdio>
#include <memory>

#include "Core/ServicesHost.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Scene/GameScene.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/LocalServices.h"

namespace {
// Authored content lives as long as the program: the scene's templates point into it.
std::unique_ptr<GameContent> g_Content;

// Ends the run (as the player leaving would) once enough levels have been won.
class LevelLimit : public Engine::Component {
public:
    Engine::Ref<BrickwiseGameManager> game;
    int levels = 1;
    int startLevel = -1;
    void Update() override {
        if (!game) return;
        const int level = game->gameData().progressionLevel;
        if (startLevel < 0) startLevel = level;
        if (level - startLevel >= levels) {
            std::printf("brickwise: %d level%s won, now at level %d\n", levels, levels == 1 ? "" : "s", level + 1);
            Engine::Application::Quit();
        }
    }
};
}  // namespace

void BuildStartScene(Engine::Scene& scene, const StartOptions& options) {
    if (!g_Content) g_Content = GameContent::Load(BRICKWISE_SOURCE_DIR "/data", /*renderSounds*/ !options.headless);
    GameSceneObjects objects = BuildGameScene(scene, *g_Content);
    if (Quillmoor::Core::ServicesHost* host = objects.services.host.Get(); host && host->services())
        host->services()->log().SetEcho(options.echoEvents);
    if (options.debug) EnableDebugPanel(objects.services);
    if (options.autoplay) {
        AutoPlayer& bot = scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot.m_Game = objects.game;
    }
    if (options.levels > 0) {
        LevelLimit& limit = scene.CreateGameObject("LevelLimit").AddComponent<LevelLimit>();
        limit.game = objects.game;
        limit.levels = options.levels;
    }
}
