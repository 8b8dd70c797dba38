#pragma once
// The picture tests' common ground: a hidden window with the GL renderer, and a colour measure.
#include <memory>
#include <string>

#include "engine/Math/Color.h"
#include "engine/Render/Window.h"

namespace testing_support {

// Opens a hidden window of that size and installs the GL renderer on it. The caller keeps the
// window until after Renderer::Shutdown(). Null, with `error` saying why, when either fails.
std::unique_ptr<Engine::Window> OpenOffscreenRenderer(std::string& error, int width = 540, int height = 1200);

// How close two colours are in hue, ignoring how brightly each is lit (1: the same direction).
float HueMatch(const Engine::Color& a, const Engine::Color& b);

}  // namespace testing_support
