#pragma once
// The picture tests' common ground: a hidden window with the GL renderer, and a colour measure.
#include <memory>
#include <string>

#include "engine/Math/Color.h"
#include "engine/Render/PixelBuffer.h"
#include "engine/Render/Window.h"

namespace Engine {
class Scene;
}

namespace testing_support {

// Opens a hidden window of that size and installs the GL renderer on it. The caller keeps the
// window until after Renderer::Shutdown(). Null, with `error` saying why, when either fails.
std::unique_ptr<Engine::Window> OpenOffscreenRenderer(std::string& error, int width = 540, int height = 1200);

// Draws the scene with the installed renderer and reads the frame back; with keepAs, the frame is
// also written there as a PNG, for a person to look at.
Engine::PixelBuffer RenderFrame(Engine::Scene& scene, const std::string& keepAs = "");

// Where a test keeps a frame by that name for a person (or scripts/colorblind-check) to look at:
// the test run's data folder, else the temporary folder.
std::string KeptFramePath(const std::string& name);

// How close two colours are in hue, ignoring how brightly each is lit (1: the same direction).
float HueMatch(const Engine::Color& a, const Engine::Color& b);

}  // namespace testing_support
