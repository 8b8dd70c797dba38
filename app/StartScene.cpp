#include "StartScene.h"

#include <cstdio>
#include <memory>

#include "Core/ServicesHost.h"
#include "Game/Board/GridManager.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "RunReport.h"
#include "Scene/GameScene.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/ContentFolder.h"
#include "engine/Platform/LocalServices.h"
#include "engine/Time/Time.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace {
// Authored content lives as long as the program: the scene's templates point into it.
std::unique_ptr<GameContent> g_Content;

// The game of the running scene, for the closing line.
Engine::Ref<BrickwiseGameManager> g_Game;

// Ends the run (as the player leaving would) once enough levels have been won and built.
class LevelLimit : public Engine::Component {
public:
    Engine::Ref<BrickwiseGameManager> game;
    int levels = 1;
    void Update() override {
        if (game && game->levelsWonThisRun() >= levels) Engine::Application::Quit();
    }
};

bool g_BoardCheckFailed = false;

// After every frame's changes: two blocks in one cell, a block no cell owns, a block not at its
// cell's size. The first fault ends the run.
class BoardCheck : public Engine::Component {
public:
    long long frames = 0;
    void LateUpdate() override {
        const GridManager* grid = GridManager::Instance();
        if (!grid || g_BoardCheckFailed) return;
        ++frames;
        const std::string problems = grid->CheckBlockOwnership();
        if (problems.empty()) return;
        std::fprintf(stderr, "brickwise: board check failed at %.2f s of game time: %s\n", Engine::Time::timeAsDouble,
                     problems.c_str());
        g_BoardCheckFailed = true;
        Engine::Application::Quit();
    }
    void OnDestroy() override {
        if (!g_BoardCheckFailed) std::printf("brickwise: board checked in %lld frames, no fault\n", frames);
    }
};
}  // namespace

namespace {

// A dimmed screen with one line of text over every canvas.
void BuildPauseOverlay(Engine::Scene& scene) {
    Engine::GameObject& root = scene.CreateGameObject("PauseOverlay");
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.renderMode = Engine::Canvas::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = 1000;
    auto stretch = [&](const char* name) -> Engine::GameObject& {
        Engine::GameObject& go = scene.CreateGameObject(name, &root.transform());
        auto& rt = go.AddComponent<Engine::RectTransform>();
        rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        return go;
    };
    stretch("Dim").AddComponent<Engine::Image>().color = Engine::Color(0.02f, 0.03f, 0.08f, 0.7f);
    auto line = [&](const char* name, const char* text, int size, float y) {
        Engine::GameObject& go = scene.CreateGameObject(name, &root.transform());
        auto& rt = go.AddComponent<Engine::RectTransform>();
        rt.SetSizeDelta({1000.0f, 200.0f});
        rt.SetAnchoredPosition({0.0f, y});
        auto& t = go.AddComponent<Engine::Text>();
        t.text = text;
        t.fontSize = size;
        t.bold = true;
        t.alignment = Engine::Text::Anchor::MiddleCenter;
        t.color = Engine::Color::White();
        t.outlineColor = Engine::Color(0.1f, 0.14f, 0.24f, 1.0f);
        t.outlineWidth = 4.0f;
    };
    line("Title", "Paused", 120, 80.0f);
    line("Hint", "Press Esc or P to play on", 56, -70.0f);
    root.SetActive(false);
}

}  // namespace

namespace {
// Sends the bot home after a number of drops, so the game can be seen idle (the drag hint).
struct BotLimit : Engine::Component {
    Engine::Ref<AutoPlayer> bot;
    int moves = 0;
    void Update() override {
        AutoPlayer* b = bot.Get();
        // Between drops the finger is up: nothing is left held.
        if (b && b->enabled() && b->moves >= moves && !Engine::Input::GetMouseButton(0)) b->SetEnabled(false);
    }
};
}  // namespace

Engine::GameObject* PauseOverlay(Engine::Scene& scene) { return scene.FindRoot("PauseOverlay"); }
bool BoardCheckFailed() { return g_BoardCheckFailed; }

void EndStartScene() {
    if (const BrickwiseGameManager* game = g_Game.Get()) {
        std::printf("%s\n", game->RunSummary().c_str());
        std::fflush(stdout);
    }
    g_Game.Reset();
}

void BuildStartScene(Engine::Scene& scene, const StartOptions& options) {
    if (!g_Content) {
        const std::string folder = options.contentDir.empty() ? Engine::ContentFolder() + "/data" : options.contentDir;
        Engine::Debug::Log("brickwise: data from " + folder);
        g_Content = GameContent::Load(folder, /*renderSounds*/ !options.headless);
    }
    GameSceneObjects objects = BuildGameScene(scene, *g_Content);
    if (Quillmoor::Core::ServicesHost* host = objects.services.host.Get(); host && host->services())
        host->services()->log().SetEcho(options.echoEvents);
    if (options.debug) EnableDebugPanel(objects.services);
    BuildPauseOverlay(scene);
    g_Game = objects.game;
    // Scripts read these lines: keep their form.
    objects.game->OnProgressReport.Add([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (options.autoplay) {
        AutoPlayer& bot = scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot.m_Game = objects.game;
        bot.m_Strategy = options.greedyBot ? AutoPlayer::Strategy::Greedy : AutoPlayer::Strategy::Careful;
        bot.m_PaceSeconds = options.pace;
        if (options.autoplayMoves >= 0) {
            BotLimit& limit = scene.CreateGameObject("BotLimit").AddComponent<BotLimit>();
            limit.bot = &bot;
            limit.moves = options.autoplayMoves;
        }
    }
    if (options.headless) {
        RunReport& report = scene.CreateGameObject("RunReport").AddComponent<RunReport>();
        report.m_Game = objects.game;
    }
    if (options.checkBoard) scene.CreateGameObject("BoardCheck").AddComponent<BoardCheck>();
    if (options.levels > 0) {
        LevelLimit& limit = scene.CreateGameObject("LevelLimit").AddComponent<LevelLimit>();
        limit.game = objects.game;
        limit.levels = options.levels;
    }
}
