// The browser build's entry point: the same game as app/main.cpp, driven by the page's frame
// callback instead of a loop of its own, on the WebGL 2 canvas, with sound through the
// browser's OpenAL (Web Audio), vibration and the data folder in the page's IndexedDB.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "StartScene.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Platform/WebVibrationBackend.h"
#include "engine/Random/Random.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/WebCanvas.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"

namespace {

// Longest frame the game is told about: a tab that was in the background resumes where it was.
constexpr float kMaxFrameTime = 0.1f;

// clang-format off
// The page's ?seed=N, or -1: a fixed seed makes the browser test's deal the same every time.
EM_JS(double, brickwise_page_seed, (), {
    const m = /[?&]seed=([0-9]+)/.exec(location.search);
    return m ? Number(m[1]) : -1;
});
// The page's ?samples=N (multisampling of the frame), or -1 for the renderer's default.
EM_JS(double, brickwise_page_samples, (), {
    const m = /[?&]samples=([0-9]+)/.exec(location.search);
    return m ? Number(m[1]) : -1;
});
// The first drawn frame, for the page's loading screen and the browser test's timing.
EM_JS(void, brickwise_first_frame, (), {
    if (Module.brickwiseFirstFrame) Module.brickwiseFirstFrame();
});
// Says on the page why the game cannot start (the console has it too).
EM_JS(void, brickwise_fail, (const char* message), {
    const text = UTF8ToString(message);
    console.error(text);
    const loading = document.getElementById('loading');
    if (loading) loading.textContent = text;
});
// clang-format on

void Fail(const std::string& message) { brickwise_fail(("brickwise: " + message).c_str()); }

struct WebGame {
    std::unique_ptr<Engine::WebCanvas> canvas;
    Engine::GLRenderer* renderer = nullptr;  // owned by Renderer::Current()
    std::unique_ptr<Engine::World> world;
    Engine::Ref<BrickwiseGameManager> game;
    Engine::Ref<AutoPlayer> advisor;  // never plays: the page hook asks it for a good move
    bool focused = true;
    double lastMs = 0.0;
    long long frames = 0;
    // Frames per second over the last whole second.
    double fpsWindowStart = 0.0;
    int fpsFrames = 0;
    double fps = 0.0;
    // Milliseconds spent inside the frame callback (game and GL calls), averaged the same way.
    double busyMs = 0.0;
    double frameMs = 0.0;

    void SetFocus(bool hasFocus) {
        if (hasFocus == focused) return;
        focused = hasFocus;
        world->scene().BroadcastFocus(hasFocus);
        // Back from the background: the time away is not a frame.
        if (hasFocus) lastMs = emscripten_get_now();
    }
};

WebGame* g_Game = nullptr;

// One frame, in the same order as the desktop window's.
void Frame() {
    WebGame& g = *g_Game;
    const double now = emscripten_get_now();
    const float dt = std::clamp(static_cast<float>((now - g.lastMs) / 1000.0), 0.0f, kMaxFrameTime);
    g.lastMs = now;
    // 1. The page's size (a turned phone, a resized window); input came in through callbacks.
    g.canvas->FollowPageSize();
    // 2. The game's frame: input, starts, updates, sequences, tweens, late updates, removals, render.
    g.world->Frame(g.frames == 0 ? Engine::Time::kFixedFrame : dt);
    // 3. Sound: the backend lets go of finished voices.
    Engine::Audio::Update();
    // 4. Show the picture (the browser presents when the callback returns).
    g.renderer->Present(g.canvas->drawableWidth(), g.canvas->drawableHeight());
    if (++g.frames == 1) {
        brickwise_first_frame();
        g.fpsWindowStart = now;
    }
    ++g.fpsFrames;
    g.busyMs += emscripten_get_now() - now;
    if (now - g.fpsWindowStart >= 1000.0) {
        g.fps = g.fpsFrames * 1000.0 / (now - g.fpsWindowStart);
        g.frameMs = g.busyMs / g.fpsFrames;
        g.busyMs = 0.0;
        g.fpsFrames = 0;
        g.fpsWindowStart = now;
    }
}

std::string Point(const Engine::Vector3& world) {
    const Engine::Camera* cam = Engine::Camera::main();
    if (!cam || !g_Game) return "null";
    const Engine::Vector3 s = cam->WorldToScreenPoint(world);
    // Screen pixels from the bottom-left to CSS pixels from the top-left, as the page measures.
    const float ratio = g_Game->canvas->devicePixelRatio();
    char text[64];
    std::snprintf(text, sizeof text, "[%.1f,%.1f]", s.x / ratio, (g_Game->canvas->drawableHeight() - s.y) / ratio);
    return text;
}

}  // namespace

// The page hook: what the game shows, as JSON, for the browser test and anyone curious in the
// console (Module.brickwiseState()). "move" is a drop the built-in bot would make, in CSS
// pixels: press at "from", drag to "to" once the card is picked up; "card" is its place in
// the hand.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brickwise_state() {
    static std::string out;
    if (!g_Game || !g_Game->game) return "null";
    WebGame& g = *g_Game;
    const auto& data = g.game->gameData();
    const GridManager* grid = GridManager::Instance();
    const CardsManager* cards = CardsManager::Instance();
    const Engine::RenderStats& stats = g.renderer->stats();
    std::string move = "null";
    Card* card = nullptr;
    Engine::Vector3 centre;
    bool turn = false;
    if (g.advisor && g.advisor->ChooseMove(card, centre, turn) && card) {
        const CardGridInputManager* input = g.game->m_Input();
        const Engine::Vector3 drop = input ? centre - input->m_InputGap - input->m_InputTouchCorrection : centre;
        const Engine::Vector3 from =
            card->m_InputImage ? card->m_InputImage->transform().position() : card->transform().position();
        int index = -1;  // where the card sits in the hand (0: the first card)
        if (cards && cards->m_Cards) {
            const std::vector<Engine::GameObject*> hand = cards->m_Cards->Cards();
            for (std::size_t i = 0; i < hand.size(); ++i)
                if (hand[i] && hand[i]->GetComponent<Card>() == card) index = static_cast<int>(i);
        }
        move = "{\"card\":" + std::to_string(index) + ",\"from\":" + Point(from) + ",\"to\":" + Point(drop) +
               ",\"turn\":" + (turn ? "true" : "false") + "}";
    }
    out = "{\"frame\":" + std::to_string(g.frames) + ",\"fps\":" + std::to_string(g.fps) +
          ",\"frameMs\":" + std::to_string(g.frameMs) + ",\"width\":" + std::to_string(g.canvas->drawableWidth()) +
          ",\"height\":" + std::to_string(g.canvas->drawableHeight()) +
          ",\"drawCalls\":" + std::to_string(stats.drawCalls) + ",\"coins\":" + std::to_string(data.softCurrency) +
          ",\"level\":" + std::to_string(data.progressionLevel) + ",\"score\":" + std::to_string(data.materialScore) +
          ",\"filled\":" + std::to_string(grid ? grid->GetFullGridCells().size() : 0) +
          ",\"hand\":" + std::to_string(cards && cards->m_Cards ? cards->m_Cards->Count() : 0) + ",\"audio\":\"" +
          std::string(Engine::Audio::Backend().Name()) + "\",\"deviceId\":\"" +
          Engine::Application::deviceUniqueIdentifier() + "\",\"move\":" + move + "}";
    return out.c_str();
}

int main() {
    // The game is played with one finger, as on the desktop.
    Engine::Application::multiTouchEnabled = false;
    try {
        auto game = std::make_unique<WebGame>();
        std::string error;
        game->canvas = Engine::WebCanvas::Open(error);
        if (!game->canvas) {
            Fail("cannot draw: " + error);
            return 1;
        }
        Engine::GLRenderer::Settings settings;
        if (const double samples = brickwise_page_samples(); samples >= 0 && samples <= 16)
            settings.samples = static_cast<int>(samples);
        std::unique_ptr<Engine::GLRenderer> gl = Engine::GLRenderer::Create(error, settings);
        if (!gl) {
            Fail("cannot render (" + game->canvas->glDescription() + "): " + error);
            return 1;
        }
        game->renderer = gl.get();
        Engine::Renderer::Install(std::move(gl));
        std::printf("brickwise: %s, %dx%d pixels at ratio %.2f\n", game->canvas->glDescription().c_str(),
                    game->canvas->drawableWidth(), game->canvas->drawableHeight(), game->canvas->devicePixelRatio());
        Engine::Audio::Init();
        Engine::HapticsFeedback::SetBackend(std::make_unique<Engine::WebVibrationBackend>());

        game->world = std::make_unique<Engine::World>();
        if (const double seed = brickwise_page_seed(); seed >= 0 && seed <= 4294967295.0)
            Engine::Random::InitState(static_cast<std::uint32_t>(seed));
        BuildStartScene(game->world->scene(), StartOptions{});
        Engine::Scene& scene = game->world->scene();
        if (auto* manager = scene.FindFirst<BrickwiseGameManager>(true)) game->game = *manager;
        AutoPlayer& advisor = scene.CreateGameObject("MoveAdvisor").AddComponent<AutoPlayer>();
        advisor.m_Game = game->game;
        advisor.m_DrivenFromOutside = true;
        game->advisor = advisor;
        game->world->onRender = [] { Engine::Renderer::Current().Render(g_Game->world->scene()); };
        game->canvas->onFocus = [](bool hasFocus) { g_Game->SetFocus(hasFocus); };
        game->lastMs = emscripten_get_now();
        g_Game = game.release();  // lives as long as the page
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    // The browser calls Frame before each repaint; main returns at once and the page keeps going.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
