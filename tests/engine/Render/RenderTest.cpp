// The real OpenGL backend on a machine without a screen: the test scene is rendered offscreen
// (SDL's offscreen driver, EGL, Mesa's software renderer), written to PNG, read back, and its
// pixels checked. A missing GL context fails these tests; it never skips them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Core/World.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/PngFile.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "harness/Render/TestScene.h"
#include "support/OffscreenRender.h"
#include "support/TestFiles.h"

using namespace Engine;
using testing_support::HueMatch;

namespace {

// One file per test, so suites run side by side do not overwrite each other's pictures.
std::string ShotPath() { return (testing_files::TestFolder("render") / "render.png").string(); }

float Brightness(const Color& c) { return c.r + c.g + c.b; }

bool IsOrange(const Color& c) { return c.r > 0.85f && c.g > 0.5f && c.g < 0.8f && c.b < 0.4f; }

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings settings;
        settings.visible = false;
        s_Window = Window::Open(settings, s_Error).release();
        if (!s_Window) return;
        std::unique_ptr<GLRenderer> gl = GLRenderer::Create(s_Error);
        if (!gl) return;
        s_Renderer = gl.get();
        Renderer::Install(std::move(gl));
    }
    static void TearDownTestSuite() {
        Renderer::Shutdown();
        s_Renderer = nullptr;
        delete s_Window;
        s_Window = nullptr;
        Screen::Reset();
    }

    void SetUp() override {
        ASSERT_NE(s_Window, nullptr) << "no OpenGL window, even offscreen: " << s_Error;
        ASSERT_NE(s_Renderer, nullptr) << "no GL renderer on " << s_Window->glDescription() << ": " << s_Error;
        Screen::SetResolution(540, 1200);
    }

    // Builds the scene, lets a second of game time pass, renders one frame and returns it as it
    // comes back from a PNG file.
    PixelBuffer Shoot(int extraBoxes = 0) {
        world = std::make_unique<World>();
        scene = TestScene::Build(world->scene(), extraBoxes);
        world->Step(1.0f);
        Renderer::Current().Render(world->scene());
        PixelBuffer frame;
        EXPECT_TRUE(Renderer::Current().ReadPixels(frame));
        const std::string path = ShotPath();
        std::string error;
        EXPECT_TRUE(PngFile::Save(path, frame, error)) << error;
        PixelBuffer loaded;
        EXPECT_TRUE(PngFile::Load(path, loaded, error)) << error;
        EXPECT_EQ(loaded.width, 540);
        EXPECT_EQ(loaded.height, 1200);
        return loaded;
    }
    Color AtWorld(const PixelBuffer& img, const Vector3& p) const {
        const Vector3 s = scene.camera->WorldToScreenPoint(p);
        return img.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    static inline Window* s_Window = nullptr;
    static inline GLRenderer* s_Renderer = nullptr;
    static inline std::string s_Error;
    std::unique_ptr<World> world;
    TestScene scene;
};

TEST_F(RenderTest, BackgroundFillsTheCornerAboveTheHorizon) {
    const PixelBuffer img = Shoot();
    for (const Color c : {img.At(0, 0), img.At(img.width - 1, 0)}) {
        EXPECT_NEAR(c.r, scene.background.r, 2.0f / 255);
        EXPECT_NEAR(c.g, scene.background.g, 2.0f / 255);
        EXPECT_NEAR(c.b, scene.background.b, 2.0f / 255);
    }
}

TEST_F(RenderTest, EveryBoxShowsItsOwnColourAtItsCentre) {
    const PixelBuffer img = Shoot();
    std::vector<TestScene::Box> boxes = scene.boxes;
    boxes.push_back(scene.twin);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Color seen = AtWorld(img, boxes[i].centre);
        // Lit, the colour is brighter or darker, but it is nearer its own paint than any other's.
        std::size_t best = 0;
        for (std::size_t j = 1; j < boxes.size(); ++j)
            if (HueMatch(seen, boxes[j].color) > HueMatch(seen, boxes[best].color)) best = j;
        EXPECT_EQ(best, i) << "box " << i << " shows (" << seen.r << ", " << seen.g << ", " << seen.b << ")";
        EXPECT_GT(HueMatch(seen, boxes[i].color), 0.99f) << "box " << i;
        // Soft shading: no face goes near black.
        EXPECT_GT(std::max({seen.r, seen.g, seen.b}), 0.35f) << "box " << i;
    }
}

TEST_F(RenderTest, TheGlowingBoxIsBrighterAndWarmerThanItsTwin) {
    const PixelBuffer img = Shoot();
    const Color glow = AtWorld(img, scene.glowing.centre);
    const Color plain = AtWorld(img, scene.twin.centre);
    EXPECT_GT(Brightness(glow), Brightness(plain) + 0.5f);
    EXPECT_GT(glow.r - glow.b, plain.r - plain.b + 0.1f) << "the glow (0.4, 0.3, 0.2) tints towards red";
}

TEST_F(RenderTest, TheTitleIsDrawnInsideThePanel) {
    const PixelBuffer img = Shoot();
    const Rect panel = scene.panel->GetScreenRect();
    const Rect title = scene.title->rectTransform()->GetScreenRect();
    int white = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.AtScreen(x, y);
            if (c.r < 0.92f || c.g < 0.92f || c.b < 0.92f) continue;
            if (title.Contains({x + 0.5f, y + 0.5f}) && panel.Contains({x + 0.5f, y + 0.5f}))
                ++white;
            else
                ++outside;
        }
    EXPECT_GT(white, 1500) << "white glyph pixels in the title's rectangle";
    EXPECT_EQ(outside, 0) << "white pixels elsewhere";
    // The dark outline rings the glyphs: the title's rectangle holds much darker pixels too.
    int dark = 0;
    for (int y = static_cast<int>(title.y); y < static_cast<int>(title.yMax()); ++y)
        for (int x = static_cast<int>(title.x); x < static_cast<int>(title.xMax()); ++x)
            if (Brightness(img.AtScreen(x, y)) < 0.9f) ++dark;
    EXPECT_GT(dark, 300);
}

TEST_F(RenderTest, TheBarIsFilledToHalfItsWidth) {
    const PixelBuffer img = Shoot();
    const Rect bar = scene.bar->GetScreenRect();
    const int y = static_cast<int>(bar.center().y);
    int lastOrange = -1;
    for (int x = static_cast<int>(bar.x); x < static_cast<int>(bar.xMax()); ++x)
        if (IsOrange(img.AtScreen(x, y))) lastOrange = x;
    EXPECT_NEAR(lastOrange + 1, bar.x + bar.width * 0.5f, 2.0f);
    EXPECT_TRUE(IsOrange(img.AtScreen(static_cast<int>(bar.x + bar.width * 0.25f), y)));
    EXPECT_FALSE(IsOrange(img.AtScreen(static_cast<int>(bar.x + bar.width * 0.75f), y)));
}

TEST_F(RenderTest, ThePanelIconIsASnapshotOfTheBlock) {
    const PixelBuffer img = Shoot();
    ASSERT_TRUE(Renderer::Current().HasTexture(TestScene::kIconKey));
    const Rect icon = scene.icon->rectTransform()->GetScreenRect();
    // The block's wood and red, not the panel's blue, fill the middle of the icon.
    int warm = 0;
    for (int y = static_cast<int>(icon.y); y < static_cast<int>(icon.yMax()); ++y)
        for (int x = static_cast<int>(icon.x); x < static_cast<int>(icon.xMax()); ++x) {
            const Color c = img.AtScreen(x, y);
            if (c.r > c.b + 0.2f) ++warm;
        }
    EXPECT_GT(warm, static_cast<int>(icon.width * icon.height * 0.2f));
}

TEST_F(RenderTest, HundredsOfBoxesCostAFewDrawCalls) {
    Shoot(500);
    const RenderStats& s = Renderer::Current().stats();
    EXPECT_GE(s.meshInstances, 510);
    EXPECT_GT(s.particles, 0);
    EXPECT_GT(s.uiQuads, 9);
    EXPECT_LE(s.drawCalls, 12);
}

}  // namespace
