// A restored board of every material at several levels, rendered through the real OpenGL backend
// offscreen: each block shows its material's colour where its pieces project, and a highlighted
// block looks warmer than its plain twin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MergeItem.h"
#include "Scene/BlockTemplates.h"
#include "Scene/LevelTemplate.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/PngFile.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "support/OffscreenRender.h"
#include "support/TestFiles.h"

using namespace Engine;
using testing_support::HueMatch;

namespace {

TEST(BoardRender, EveryMaterialShowsItsColourAndTheHighlightIsWarmer) {
    std::string error;
    // The window is declared outside the inner block, so it outlives the world and is still there
    // when the renderer shuts down.
    const std::unique_ptr<Window> window = testing_support::OpenOffscreenRenderer(error);
    ASSERT_TRUE(window) << error;
    // Set before anything is projected, as the points computed below are used as pixel positions
    // in frames of this size.
    Screen::SetResolution(540, 1200);
    {
        // The inner block ends the world and its objects before the renderer is shut down.
        World world;
        const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
        const LevelContent level = LoadLevelContent("data/level.json", lines);
        Camera& camera = world.scene().CreateGameObject("Camera").AddComponent<Camera>();
        camera.SetFieldOfView(level.cameraFieldOfView);
        camera.SetBackgroundColor(Color(0.72f, 0.86f, 0.95f, 1.0f));
        camera.transform().SetPosition(level.cameraPosition);
        camera.transform().SetEulerAngles(level.cameraRotation);
        world.scene().CreateGameObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, -30, 0});
        // Registered before any block is placed, so the grid can ask for blocks by type and level.
        // The handler refers to the local lines, so it has to be removed before they go out of
        // scope.
        const EventToken token = GridManager::OnGetBlock.Add([&](BlockType t, int l) { return lines.GetBlock(t, l); });
        Instantiate(MakeLevelPrefab(level, &lines, nullptr));
        GridManager& grid = *GridManager::Instance();
        grid.Initialize();
        // Two blocks of each material, at a low and a high level, in no merging shape.
        std::vector<GridData> saved;
        // Each material gets a column of its own with rows 1 and 3 left empty, so equal materials
        // never touch. The line's highest level stands in the middle row.
        for (int m = 0; m < 5; ++m) {
            const BlockType t = kMaterials[m];
            saved.emplace_back(GridManager::Index{m, 0}, t, 0);
            saved.emplace_back(GridManager::Index{m, 2}, t, lines.GetMaxLevelInMergeLine(t));
            saved.emplace_back(GridManager::Index{m, 4}, t, 1);
        }
        grid.InitializeBlocksOnGrid(saved, 3);
        for (auto& c : grid.m_GridCells) c->ActivateGridVisual(true, true, 0);
        world.StepFrames(2);
        GridBlock* highlighted = grid(0, 2)->m_Block.Get();  // the darkest wood: its added light is not clipped
        ASSERT_NE(highlighted, nullptr);
        const auto folder = testing_files::TestFolder("render");
        // Draws the scene as it stands without stepping the world, so two shots in a row differ
        // only by what was changed between them. The frame is also saved as a picture for looking
        // at.
        auto shoot = [&](const char* name) {
            Renderer::Current().Render(world.scene());
            PixelBuffer frame;
            EXPECT_TRUE(Renderer::Current().ReadPixels(frame));
            const std::string path = (folder / name).string();
            EXPECT_TRUE(PngFile::Save(path, frame, error)) << error;
            return frame;
        };
        auto topPiece = [](const GridBlock& b) {
            // The centre of the top face of the highest piece.
            const Transform& t = b.GetMergeItems().back()->transform();
            return t.position() + Vector3(0, t.lossyScale().y * 0.5f, 0);
        };
        const PixelBuffer plain = shoot("board_render_plain.png");
        // The camera and the blocks stay put between the shots, so the same pixel can be compared
        // before and after.
        highlighted->SetGlowEnabled(true, false, false);
        const PixelBuffer lit = shoot("board_render.png");
        // Projects a world point to the screen and cuts the result to whole pixels before
        // sampling.
        auto at = [&](const PixelBuffer& img, const Vector3& p) {
            const Vector3 s = camera.WorldToScreenPoint(p);
            return img.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
        };
        for (const GridData& d : saved) {
            const GridBlock* b = grid[d.gridIndex]->m_Block.Get();
            ASSERT_NE(b, nullptr);
            // The glow changes this block's colour on purpose, so it is left out here and compared
            // with its own plain shot below.
            if (b == highlighted) continue;
            const Color authored =
                b->GetMergeItems().back()->gameObject().GetComponent<MeshRenderer>()->material().color();
            const Color seen = at(lit, topPiece(*b));
            // Light and shade change the brightness of a pixel, so the match is held against a
            // threshold instead of asking for equal colours.
            EXPECT_GT(HueMatch(seen, authored), 0.97f)
                << BlockTypeName(b->m_Type) << b->m_MergeLevel << " seen " << seen.r << "," << seen.g << "," << seen.b;
        }
        // The same pixel of the highlighted block before and after: brighter, and warmer (red
        // gains more than blue).
        const Color before = at(plain, topPiece(*highlighted));
        const Color after = at(lit, topPiece(*highlighted));
        // The gain is measured over the three channels together: a pixel summing to 1.5 must come
        // out above 1.7.
        EXPECT_GT(after.r + after.g + after.b, before.r + before.g + before.b + 0.2f);
        // This rules out a highlight that only brightens evenly or turns the block bluer.
        EXPECT_GT(after.r - before.r, after.b - before.b);
        GridManager::OnGetBlock.Remove(token);
    }
    Renderer::Shutdown();
    // The resolution is shared by the whole process, so it is put back for the tests that follow.
    Screen::Reset();
}

}  // namespace
