/*
 * Runs the renderer that draws nothing and checks that callers can still use it like a real one:
 * frames are counted, icons get keys and ids, and bad textures are refused. The fixture installs
 * it as the current renderer for the length of a test and puts the previous one back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/NullRenderer.h"
#include "engine/Time/Time.h"
#include "harness/Render/TestScene.h"

using namespace Engine;

namespace {

class NullRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = std::make_unique<NullRenderer>();
        // The plain pointer has to be taken before the move, which hands ownership to Renderer and
        // leaves r empty.
        renderer = r.get();
        previous = Renderer::Install(std::move(r));
    }
    void TearDown() override { Renderer::Install(std::move(previous)); }

    NullRenderer* renderer = nullptr;
    std::unique_ptr<Renderer> previous;
};

// The smallest template that has something to show: its function adds a box renderer to the root
// it is given.
Prefab Block() {
    return {"Block", [](GameObject& root) { root.AddComponent<MeshRenderer>(Mesh::Box()); }};
}

TEST_F(NullRendererTest, TheHeadlessLoopRunsTenThousandFramesOfTheTestScene) {
    World world;
    TestScene::Build(world.scene(), 50);
    // Rendering is hooked into the world's frame, so 10000 steps must give 10000 counted frames,
    // though not one draw call.
    world.onRender = [&] { Renderer::Current().Render(world.scene()); };
    world.StepFrames(10000);
    EXPECT_EQ(Time::frameCount, 10000);
    EXPECT_EQ(renderer->stats().frames, 10000u);
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    PixelBuffer none;
    EXPECT_FALSE(renderer->ReadPixels(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(NullRendererTest, IconsAreIdentifiersCachedByKey) {
    World world;
    const std::string key = renderer->RequestIcon("blocks/wood-1", Block(), 64);
    EXPECT_EQ(key, "blocks/wood-1");
    EXPECT_TRUE(renderer->HasTexture(key));
    const std::uint64_t id = renderer->TextureId(key);
    // Id 0 means that there is no such texture; it comes back below once the icon is forgotten.
    EXPECT_NE(id, 0u);
    // Nothing of the template lands in the game's scene.
    EXPECT_EQ(world.scene().objectCount(), 0u);

    // No size is passed this time, yet the icon keeps its 64 by 64 from the first request, as the
    // size check shows.
    EXPECT_EQ(renderer->RequestIcon(key, Block()), key);
    EXPECT_EQ(renderer->TextureId(key), id) << "a second request reuses the first";
    int w = 0, h = 0;
    renderer->TextureSize(key, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);

    renderer->ForgetTexture(key);
    EXPECT_FALSE(renderer->HasTexture(key));
    EXPECT_EQ(renderer->TextureId(key), 0u);
    renderer->RequestIcon(key, Block());
    // A new id keeps anything that remembered the old one from mistaking this icon for it.
    EXPECT_NE(renderer->TextureId(key), id) << "forgotten icons are made afresh";
}

TEST_F(NullRendererTest, BadTextureRequestsAreRefused) {
    World world;
    EXPECT_EQ(renderer->RequestIcon("", Block()), "");
    EXPECT_FALSE(renderer->HasTexture(""));
    // A default prefab has nothing to build, so no texture is stored under its key.
    renderer->RequestIcon("empty", Prefab{});
    EXPECT_FALSE(renderer->HasTexture("empty"));

    EXPECT_FALSE(renderer->RegisterTexture("blank", PixelBuffer()));
    PixelBuffer torn(4, 4);
    // Ten entries cannot cover the 16 pixels that the buffer's size still claims.
    torn.rgba.resize(10);
    EXPECT_FALSE(renderer->RegisterTexture("torn", torn));
    EXPECT_FALSE(renderer->RegisterTexture("", PixelBuffer(2, 2)));
    EXPECT_TRUE(renderer->RegisterTexture("dot", PixelBuffer(2, 2)));
    EXPECT_TRUE(renderer->HasTexture("dot"));
}

TEST_F(NullRendererTest, TheCurrentRendererIsNullUntilOneIsInstalled) {
    // Drops the renderer that SetUp installed; Current() must then still return a headless one to
    // call.
    Renderer::Shutdown();
    EXPECT_TRUE(Renderer::Current().isHeadless());
}

}  // namespace
