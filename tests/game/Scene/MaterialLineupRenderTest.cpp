// Every material at every level on the real board, seen through the real camera and the OpenGL
// backend offscreen: each block must read apart from its neighbours in the picture.
//
// The measure, per block, against the same frame rendered with the blocks hidden: its silhouette
// is the set of pixels in its cell's screen rectangle that changed by more than 0.1 (RGB distance,
// channels 0..1); its colour is the mean colour of those pixels. Two neighbouring levels of a line
// differ clearly when their colours lie at least 0.06 apart or their silhouettes differ in area
// by at least a fifth; two materials at the same level when their colours lie at least 0.1 apart.
// The line-up is written to material_lineup.png (with the level badges on) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Scene/BlockTemplates.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Camera.h"
#include "engine/Render/GLRenderer.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "support/GameFixture.h"
#include "support/OffscreenRender.h"

using namespace Engine;

namespace {

struct Seen {
    Color colour;
    float area = 0.0f;  // fraction of the cell's screen rectangle
};

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Glass and paint have five levels, so they take the columns whose top cell is locked.
const BlockType kColumns[5] = {BlockType::Glass, BlockType::Wood, BlockType::Stone, BlockType::Metal, BlockType::Paint};

TEST(MaterialLineupRender, EveryLevelAndMaterialReadsApart) {
    std::string error;
    const std::unique_ptr<Window> window = testing_support::OpenOffscreenRenderer(error);
    ASSERT_TRUE(window) << error;
    Screen::SetResolution(540, 1200);
    {
        std::string grid = "[";
        const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
        for (int x = 0; x < 5; ++x) {
            const int levels = lines.GetMaxLevelInMergeLine(kColumns[x]) + 1;
            for (int l = 0; l < levels && l < 6; ++l) {
                if (grid.size() > 1) grid += ",";
                grid += std::string("{\"blockType\":\"") + BlockTypeName(kColumns[x]) +
                        "\",\"mergeLevel\":" + std::to_string(l) + ",\"gridIndex\":{\"x\":" + std::to_string(x) +
                        ",\"y\":" + std::to_string(l) + "}}";
            }
        }
        grid += "]";
        testing_game::GameFixture g("{\"progressionLevel\":0,\"tutorialStep\":9,\"gridData\":" + grid + "}");
        // The lineup fills the board, so the hand dealt after the dialog would lose the level and
        // sink the blocks: the game's own flow stays out of this picture.
        g.world().StepFrames(1);
        g.game().SetEnabled(false);
        g.world().Step(6.0f);  // past the loading screen, every block popped in
        GridManager& board = *GridManager::Instance();
        const Camera& camera = *Camera::main();
        LevelBadgeLayer* badges = g.objects.ui.levelBadges.Get();
        ASSERT_NE(badges, nullptr);
        auto shoot = [&](const char* name) {
            g.world().StepFrames(1);
            return testing_support::RenderFrame(g.world().scene(), name ? testing_support::KeptFramePath(name) : "");
        };
        shoot("material_lineup.png");
        badges->SetShown(false);
        const PixelBuffer with = shoot(nullptr);
        std::vector<GameObject*> blocks;
        for (const auto& cell : board.m_GridCells)
            if (cell && cell->m_Block) blocks.push_back(&cell->m_Block->gameObject());
        for (GameObject* b : blocks) b->SetActive(false);
        const PixelBuffer without = shoot(nullptr);
        for (GameObject* b : blocks) b->SetActive(true);

        std::map<std::pair<int, int>, Seen> seen;  // (column, level)
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 6; ++y) {
                const GridCell* cell = board(x, y);
                if (!cell || !cell->m_Block || cell->m_Block->m_Type == BlockType::Obstacle) continue;
                float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
                for (float dx : {-0.5f, 0.5f})
                    for (float dz : {-0.5f, 0.5f})
                        for (float h : {0.0f, 0.6f}) {
                            const Vector3 s = camera.WorldToScreenPoint({x + dx, h, y + dz});
                            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y),
                            y1 = std::max(y1, s.y);
                        }
                int changed = 0, total = 0;
                Color sum(0, 0, 0, 0);
                for (int py = static_cast<int>(y0); py < static_cast<int>(y1); ++py)
                    for (int px = static_cast<int>(x0); px < static_cast<int>(x1); ++px) {
                        if (px < 0 || py < 0 || px >= with.width || py >= with.height) continue;
                        ++total;
                        const Color a = with.AtScreen(px, py), b = without.AtScreen(px, py);
                        if (Distance(a, b) <= 0.1f) continue;
                        ++changed;
                        sum = Color(sum.r + a.r, sum.g + a.g, sum.b + a.b, 0);
                    }
                ASSERT_GT(changed, 0) << BlockTypeName(kColumns[x]) << y << " cannot be seen";
                Seen s;
                s.colour = Color(sum.r / changed, sum.g / changed, sum.b / changed, 1);
                s.area = static_cast<float>(changed) / static_cast<float>(std::max(total, 1));
                seen[{x, y}] = s;
            }
        for (const auto& [key, s] : seen) {
            const auto [x, level] = key;
            const std::string name = std::string(BlockTypeName(kColumns[x])) + std::to_string(level);
            std::printf("%-7s colour %.2f %.2f %.2f area %.2f\n", name.c_str(), s.colour.r, s.colour.g, s.colour.b,
                        s.area);
            if (auto next = seen.find({x, level + 1}); next != seen.end()) {
                const float d = Distance(s.colour, next->second.colour);
                const float ratio = std::max(s.area, next->second.area) / std::min(s.area, next->second.area);
                EXPECT_TRUE(d >= 0.06f || ratio >= 1.2f) << name << " and the next level look alike: colour " << d
                                                         << " apart, areas " << s.area << " and " << next->second.area;
            }
            for (int other = x + 1; other < 5; ++other)
                if (auto same = seen.find({other, level}); same != seen.end()) {
                    EXPECT_GE(Distance(s.colour, same->second.colour), 0.1f)
                        << name << " and " << BlockTypeName(kColumns[other]) << level << " look alike";
                }
        }
    }
    Renderer::Shutdown();
    Screen::Reset();
}

}  // namespace
