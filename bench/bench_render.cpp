// Frames per second of the renderer's test scene with 500 extra boxes: the game's logic alone
// (headless, the null renderer) and the whole frame drawn into a 1080 x 2400 offscreen
// framebuffer through OpenGL. Instancing should keep the draw calls of a frame to a handful;
// the last line compares them with a budget of 50 (ratio at most 1).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Core/World.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/NullRenderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "engine/Time/Time.h"
#include "harness/Render/TestScene.h"

namespace {

constexpr int kBoxes = 500;
constexpr double kDrawCallBudget = 50.0;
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

}  // namespace

int main() {
    Engine::Screen::SetResolution(1080, 2400);

    Engine::Renderer::Install(std::make_unique<Engine::NullRenderer>());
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
    Engine::Renderer::Shutdown();
    window.reset();
    std::printf("ratio: %.3f\n", rendered.drawCallsPerFrame / kDrawCallBudget);
    return 0;
}
