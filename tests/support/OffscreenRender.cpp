/*
 * Gives picture tests a GL renderer without a visible window, then turns a scene into pixels they
 * can measure or keep as a PNG. OpenOffscreenRenderer must succeed before RenderFrame, which draws
 * through the globally installed renderer.
 */
#include "support/OffscreenRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/Render/GLRenderer.h"
#include "engine/Render/PngFile.h"
#include "engine/Render/Renderer.h"

namespace testing_support {

std::unique_ptr<Engine::Window> OpenOffscreenRenderer(std::string& error, int width, int height) {
    Engine::WindowSettings settings;
    settings.visible = false;
    settings.width = width;
    settings.height = height;
    std::string why;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(settings, why);
    if (!window) {
        error = "no OpenGL window, even offscreen: " + why;
        return nullptr;
    }
    // The window comes first because GL calls need its context; on failure the early return closes
    // it again.
    std::unique_ptr<Engine::GLRenderer> gl = Engine::GLRenderer::Create(why);
    if (!gl) {
        error = "no GL renderer on " + window->glDescription() + ": " + why;
        return nullptr;
    }
    Engine::Renderer::Install(std::move(gl));
    return window;
}

Engine::PixelBuffer RenderFrame(Engine::Scene& scene, const std::string& keepAs) {
    Engine::Renderer::Current().Render(scene);
    Engine::PixelBuffer frame;
    // A failed expectation marks the test but does not stop it, so the caller still receives the
    // frame.
    EXPECT_TRUE(Engine::Renderer::Current().ReadPixels(frame));
    if (!keepAs.empty()) {
        std::string error;
        EXPECT_TRUE(Engine::PngFile::Save(keepAs, frame, error)) << error;
    }
    return frame;
}

std::string KeptFramePath(const std::string& name) {
    const char* dir = std::getenv("BRICKWISE_DATA_DIR");
    return std::string(dir && *dir ? dir : ::testing::TempDir().c_str()) + "/" + name;
}

float HueMatch(const Engine::Color& a, const Engine::Color& b) {
    const float la = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b), lb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
    // Black has no direction, so it matches nothing, not even black.
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    // Cosine of the angle between the RGB vectors: (0.2, 0.1, 0) and (0.8, 0.4, 0) give 0.2 / 0.2
    // = 1, pure red and pure green give 0.
    return (a.r * b.r + a.g * b.g + a.b * b.b) / (la * lb);
}

}  // namespace testing_support
