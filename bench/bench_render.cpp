// Frames per second of the renderer's test scene with 500 extra boxes: the game's logic alone
// (headless, the null renderer) and the whole frame drawn into a 1080 x 2400 offscreen
// framebuffer through OpenGL. Instancing should keep the draw calls of a frame to a handful;
// the last line compares them with a budget of 50 (ratio at most 1). Beside them, the game screen's
// UI draw list, and its canvas walk telling components apart by their tags against the same walk
// asking each component its type (dynamic_cast), side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "Game/Board/MergeItem.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Town/TownManager.h"
#include "Scene/BlockTemplates.h"
#include "Scene/GameScene.h"
#include "Scene/TownScene.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/Light.h"
#include "engine/Render/NullRenderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/UiDrawList.h"
#include "engine/Render/Window.h"
#include "engine/Time/Time.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/GlyphAtlas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/Text.h"
#include "harness/Render/TestScene.h"

namespace {

constexpr int kBoxes = 500;
constexpr double kDrawCallBudget = 50.0;
constexpr double kTownDrawCallBudget = 30.0;
constexpr double kFrameBudgetMs = 1000.0 / 75.0;

struct Figures {
    double fps = 0.0;
    double drawCallsPerFrame = 0.0;
    int instances = 0;
};

// Runs `frames` frames of a freshly built scene after a short warm-up and times them.
Figures Measure(int frames, bool finishEachFrame, Engine::GLRenderer* gl) {
    Engine::World world;
    Engine::TestScene::Build(world.scene(), kBoxes);
    Engine::Renderer& renderer = Engine::Renderer::Current();
    world.onRender = [&] {
        renderer.Render(world.scene());
        if (finishEachFrame && gl) gl->Finish();
    };
    world.StepFrames(10);
    long long drawCalls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world.Frame(Engine::Time::kFixedFrame);
        drawCalls += renderer.stats().drawCalls;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Figures f;
    f.fps = frames / seconds;
    f.drawCallsPerFrame = static_cast<double>(drawCalls) / frames;
    f.instances = renderer.stats().meshInstances;
    return f;
}

// The town view: the whole street with every house finished and 200 material pieces in flight,
// drawn into the same framebuffer; instancing by mesh keeps it to a few draw calls.
struct TownFigures {
    double drawCallsPerFrame = 0.0;
    int instances = 0;
    double msPerFrame = 0.0;
};

TownFigures MeasureTown(int frames, Engine::GLRenderer* gl) {
    Engine::World world;
    const EvolutionLinesSO lines = LoadEvolutionLines(BRICKWISE_SOURCE_DIR "/data/evolution_lines.json");
    const ProgressionSO progression = ProgressionSO::Load(BRICKWISE_SOURCE_DIR "/data/progression.json");
    const TownContent content = LoadTownContent(BRICKWISE_SOURCE_DIR "/data/town.json", progression);
    Engine::Camera& camera = world.scene().CreateGameObject("Camera").AddComponent<Engine::Camera>();
    camera.SetFieldOfView(55.0f);
    world.scene().CreateGameObject("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({50, -30, 0});
    Engine::GameObject& level = world.scene().CreateGameObject("Level");
    const auto items = MakeTownItemTemplates(world.scene(), lines, content.itemSize);
    TownManager& town = BuildTown(level, content, items, {}, {});
    town.UpdateTownHousesStatus(content.CheckpointCount());
    town.m_TownParent->SetActive(true);
    camera.transform().SetPosition(town.m_TownMainCameraTransform->position());
    camera.transform().SetRotation(town.m_TownMainCameraTransform->rotation());
    // Two hundred pieces of every material on long flights from below the view into the houses.
    const Engine::Vector3 start =
        camera.transform().position() + camera.transform().forward() * 8.0f - camera.transform().up() * 4.0f;
    int i = 0;
    for (int n = 0; n < 200; ++n) {
        auto it = items.begin();
        std::advance(it, n % static_cast<int>(items.size()));
        Engine::GameObject& go = Engine::Instantiate(it->second, &town.transform());
        go.transform().SetPosition(start + Engine::Vector3(0.05f * static_cast<float>(n % 20), 0.0f, 0.1f * (n / 20)));
        go.transform().SetLocalScale(0.25f);
        HousePartInConstruction& house =
            *town.m_TownBuildings[static_cast<std::size_t>(i++ % 13)].m_HousePartInConstruction;
        go.GetComponent<MergeItem>()->FlyToBuilding(house.transform().position(), 0.0f, 1000.0f, nullptr);
    }
    Engine::Renderer& renderer = Engine::Renderer::Current();
    world.onRender = [&] {
        renderer.Render(world.scene());
        if (gl) gl->Finish();
    };
    world.StepFrames(30);
    long long drawCalls = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        world.Frame(Engine::Time::kFixedFrame);
        drawCalls += renderer.stats().drawCalls;
    }
    TownFigures out;
    out.msPerFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    out.drawCallsPerFrame = static_cast<double>(drawCalls) / frames;
    out.instances = renderer.stats().meshInstances;
    return out;
}

// The canvas walk of the draw list, counting what it would draw: by tag, and by asking each
// component its type as the walk did before.
int WalkByTag(const Engine::Transform& t) {
    if (!t.gameObject().activeInHierarchy()) return 0;
    int n = 0;
    for (const auto& c : t.gameObject().components())
        if (c->enabled() && (c->HasTag(Engine::ComponentTag::Image) || c->HasTag(Engine::ComponentTag::RawImage) ||
                             c->HasTag(Engine::ComponentTag::Text)))
            ++n;
    for (int i = 0; i < t.childCount(); ++i) n += WalkByTag(t.GetChild(i));
    return n;
}
int WalkByCast(const Engine::Transform& t) {
    if (!t.gameObject().activeInHierarchy()) return 0;
    int n = 0;
    for (const auto& c : t.gameObject().components())
        if (c->enabled() &&
            (dynamic_cast<const Engine::Image*>(c.get()) || dynamic_cast<const Engine::RawImage*>(c.get()) ||
             dynamic_cast<const Engine::Text*>(c.get())))
            ++n;
    for (int i = 0; i < t.childCount(); ++i) n += WalkByCast(t.GetChild(i));
    return n;
}

// Microseconds a call of f takes, over `reps` calls.
template <class F>
double MicrosPerCall(int reps, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// The game's screen as it starts, its draw list and its canvas walks.
void MeasureGameUi() {
    Engine::World world;
    auto content = GameContent::Load(BRICKWISE_SOURCE_DIR "/data", /*renderSounds*/ false);
    BuildGameScene(world.scene(), *content);
    world.StepFrames(600);  // past the loading overlay, the first hand dealt
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::Enabled().CollectInto(world.scene(), canvases);
    volatile int sink = 0;
    int drawn = 0;
    const auto walk = [&](auto how) {
        int n = 0;
        for (Engine::Canvas* c : canvases)
            if (c->isRootCanvas()) n += how(c->transform());
        drawn = n;
        sink = sink + n;
    };
    const double byTag = MicrosPerCall(2000, [&] { walk(WalkByTag); });
    const double byCast = MicrosPerCall(2000, [&] { walk(WalkByCast); });
    Engine::GlyphAtlas atlas(1024, 1024, 4096);
    Engine::UiDrawList list;
    const auto none = [](std::string_view, std::uint64_t&, int&, int&) { return false; };
    const double build = MicrosPerCall(200, [&] { list.Build(world.scene(), atlas, none); });
    std::printf(
        "game screen UI: %d graphics drawn, %d quads; draw list %.1f us a frame; canvas walk by tag %.1f us, "
        "by dynamic_cast %.1f us (%.2fx)\n",
        drawn, list.quadCount(), build, byTag, byCast, byCast / byTag);
}

}  // namespace

int main() {
    Engine::Screen::SetResolution(1080, 2400);

    Engine::Renderer::Install(std::make_unique<Engine::NullRenderer>());
    MeasureGameUi();
    const Figures headless = Measure(3000, false, nullptr);
    std::printf("headless (logic only): %.0f fps, %.3f ms a frame (%.1f%% of the %.1f ms budget)\n", headless.fps,
                1000.0 / headless.fps, 100.0 * (1000.0 / headless.fps) / kFrameBudgetMs, kFrameBudgetMs);

    std::string error;
    Engine::WindowSettings settings;
    settings.visible = false;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(settings, error);
    std::unique_ptr<Engine::GLRenderer> gl = window ? Engine::GLRenderer::Create(error) : nullptr;
    if (!gl) {
        std::printf("rendered: no OpenGL context (%s)\n", error.c_str());
        return 1;
    }
    // The window only lends its context; frames go to the renderer's own framebuffer.
    Engine::Screen::SetResolution(1080, 2400);
    Engine::GLRenderer* renderer = gl.get();
    Engine::Renderer::Install(std::move(gl));
    const Figures rendered = Measure(120, true, renderer);
    std::printf("rendered 1080x2400 offscreen (%s): %.1f fps, %.2f ms a frame\n", window->glDescription().c_str(),
                rendered.fps, 1000.0 / rendered.fps);
    std::printf("mesh instances a frame: %d; draw calls a frame: %.1f\n", rendered.instances,
                rendered.drawCallsPerFrame);
    const TownFigures town = MeasureTown(60, renderer);
    std::printf(
        "town view, every house finished, 200 pieces in flight: %.2f ms a frame, %d mesh instances, %.1f draw "
        "calls a frame (budget %.0f)\n",
        town.msPerFrame, town.instances, town.drawCallsPerFrame, kTownDrawCallBudget);
    Engine::Renderer::Shutdown();
    window.reset();
    std::printf("ratio: %.3f\n",
                std::max(rendered.drawCallsPerFrame / kDrawCallBudget, town.drawCallsPerFrame / kTownDrawCallBudget));
    return 0;
}
