/*
 * Keeps the game-wide choice between the normal and the colour-blind-safe colours, and a mark
 * shape for each of five block-type slots. A real switch stores the flag, repaints the scene's
 * tints and then raises the event. Mark images are made on demand: the mark gives an outline, the
 * outline a signed distance, and the distance decides for each sample whether it is rim, inside or
 * empty. Flag and marks are static, so they outlive scenes until set again or reset.
 */
#include "Game/Board/MaterialPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Game/Board/PaletteTint.h"
#include "engine/Core/Scene.h"
#include "engine/Math/Vector2.h"
#include "engine/Render/Renderer.h"

bool MaterialPalette::s_ColorBlindSafe = false;
Engine::Event<bool> MaterialPalette::OnPaletteChanged;

namespace {

// In the order of MaterialMark, because the name functions convert straight between index and enum
// value. A new shape also needs a key in MarkSprite.
constexpr std::array<const char*, 5> kMarkNames = {"Circle", "Square", "Triangle", "Diamond", "Star"};

// Until the content says otherwise, each material has a shape of its own.
std::array<MaterialMark, 5> DefaultMarks() {
    // Indexed by BlockType value: slot 0 gets the triangle, slot 1 the circle.
    return {MaterialMark::Triangle, MaterialMark::Circle, MaterialMark::Square, MaterialMark::Diamond,
            MaterialMark::Star};
}
std::array<MaterialMark, 5> s_Marks = DefaultMarks();

// A type with a value outside 0 to 4 shares slot 0 instead of reading past the array.
std::size_t Slot(BlockType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < s_Marks.size() ? i : 0u;
}

// The outline of a mark in a unit square centred on (0, 0), y up; empty for the circle.
std::vector<Engine::Vector2> Outline(MaterialMark mark) {
    switch (mark) {
        case MaterialMark::Square:
            return {{-0.36f, -0.36f}, {0.36f, -0.36f}, {0.36f, 0.36f}, {-0.36f, 0.36f}};
        case MaterialMark::Triangle:
            return {{-0.46f, -0.36f}, {0.46f, -0.36f}, {0.0f, 0.46f}};
        case MaterialMark::Diamond:
            return {{0.0f, -0.48f}, {0.4f, 0.0f}, {0.0f, 0.48f}, {-0.4f, 0.0f}};
        case MaterialMark::Star: {
            std::vector<Engine::Vector2> star;
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 == 0 ? 0.5f : 0.27f;
                // Starts at the top and steps 36 degrees, alternating tips at radius 0.5 with
                // notches at 0.27.
                const float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
                // The tips alone would span y from -0.40 to 0.50; the shift makes that -0.43 to
                // 0.47, closer to centred.
                star.push_back({r * std::cos(a), r * std::sin(a) - 0.03f});
            }
            return star;
        }
        case MaterialMark::Circle:
            break;
    }
    return {};
}

float SegmentDistance(Engine::Vector2 p, Engine::Vector2 a, Engine::Vector2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The clamp measures to an end point when p lies beyond it: for a = (0, 0), b = (1, 0), p =
    // (2, 0), t drops from 2 to 1 and the distance is 1. The ends must differ, or this divides by
    // zero.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Negative inside the shape, positive outside: the distance to its edge.
float SignedDistance(const std::vector<Engine::Vector2>& outline, Engine::Vector2 p) {
    if (outline.empty()) return std::hypot(p.x, p.y) - 0.42f;
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge counts too.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Engine::Vector2 a = outline[i], b = outline[j];
        d = std::min(d, SegmentDistance(p, a, b));
        // Each edge crossed by a ray from p towards +x flips the result. The first condition
        // rejects horizontal edges, which keeps the division from meeting zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
}

}  // namespace

const char* MaterialMarkName(MaterialMark mark) { return kMarkNames[static_cast<std::size_t>(mark)]; }

// The match is exact, case included; an unknown name leaves out unchanged.
bool MaterialMarkFromName(std::string_view name, MaterialMark& out) {
    for (std::size_t i = 0; i < kMarkNames.size(); ++i)
        if (name == kMarkNames[i]) {
            out = static_cast<MaterialMark>(i);
            return true;
        }
    return false;
}

bool MaterialPalette::IsColorBlindSafe() { return s_ColorBlindSafe; }

void MaterialPalette::SetColorBlindSafe(bool _ColorBlindSafe) {
    if (s_ColorBlindSafe == _ColorBlindSafe) return;
    // Stored before tints and listeners run, so an IconKey call from a listener already gets the
    // new palette's key.
    s_ColorBlindSafe = _ColorBlindSafe;
    if (Engine::Scene* scene = Engine::Scene::current())
        for (PaletteTint* tint : scene->FindAll<PaletteTint>(true)) tint->Apply(_ColorBlindSafe);
    OnPaletteChanged(_ColorBlindSafe);
}

std::string MaterialPalette::IconKey(const std::string& _BlockIcon) {
    return s_ColorBlindSafe && !_BlockIcon.empty() ? _BlockIcon + "#safe" : _BlockIcon;
}

void MaterialPalette::SetMark(BlockType _Type, MaterialMark _Mark) { s_Marks[Slot(_Type)] = _Mark; }

MaterialMark MaterialPalette::Mark(BlockType _Type) { return s_Marks[Slot(_Type)]; }

const std::string& MaterialPalette::MarkSprite(BlockType _Type) {
    static const std::array<std::string, 5> kKeys = {"MarkCircle", "MarkSquare", "MarkTriangle", "MarkDiamond",
                                                     "MarkStar"};
    const MaterialMark mark = Mark(_Type);
    const std::string& key = kKeys[static_cast<std::size_t>(mark)];
    Engine::Renderer& renderer = Engine::Renderer::Current();
    // Keys go by shape, so materials with the same mark share one texture. The current renderer is
    // asked each time, as a new one may not hold it yet.
    if (!renderer.HasTexture(key)) renderer.RegisterTexture(key, DrawMark(mark, 96));
    return key;
}

Engine::PixelBuffer MaterialPalette::DrawMark(MaterialMark _Mark, int _Size) {
    // A white inside, a dark navy rim an eighth of the size wide, smoothed with 4 x 4 samples a pixel.
    constexpr int kSamples = 4;
    constexpr float kRim = 0.12f;
    const std::vector<Engine::Vector2> outline = Outline(_Mark);
    Engine::PixelBuffer image(_Size, _Size);
    const float rim[3] = {0.13f, 0.2f, 0.34f};
    for (int y = 0; y < _Size; ++y)
        for (int x = 0; x < _Size; ++x) {
            float cover = 0.0f, white = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Maps the sample's centre to the unit square, flipping y because rows run
                    // downwards. At size 96 the first sample has x = 0.125 / 96 - 0.5, about
                    // -0.499.
                    const Engine::Vector2 p{(static_cast<float>(x) + (sx + 0.5f) / kSamples) / _Size - 0.5f,
                                            0.5f - (static_cast<float>(y) + (sy + 0.5f) / kSamples) / _Size};
                    const float d = SignedDistance(outline, p);
                    if (d > 0.0f) continue;
                    cover += 1.0f;
                    if (d < -kRim) white += 1.0f;
                }
            std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * _Size + x) * 4];
            if (cover <= 0.0f) continue;
            // Colour averages the covered samples only, alpha all 16, so soft edges do not blend
            // in the empty background. With 8 covered and 2 of them white, w is 0.25, red 89 and
            // alpha 128.
            const float w = white / cover;
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(std::lround(255.0f * (w + (1.0f - w) * rim[c])));
            px[3] = static_cast<std::uint8_t>(std::lround(255.0f * cover / (kSamples * kSamples)));
        }
    return image;
}

void MaterialPalette::Reset() {
    s_ColorBlindSafe = false;
    s_Marks = DefaultMarks();
}
