// The colour-blind-safe palette through the settings lever, on the real board seen through the
// real camera and the OpenGL backend offscreen: every block takes its safe colour at once, the
// materials of one level stay apart on screen, each block of the board and the hand shows its
// material's mark, the library shows its safe pictures, and the lever back restores the normal
// look. The frames are written for scripts/colorblind-check (a look under simulated deuteranopia,
// protanopia and tritanopia), for the levels 1 to 5 and, prefixed top_, 2 to 6:
// colorblind_lineup.png as the player sees it, colorblind_blocks.png without badges and marks,
// colorblind_empty.png without blocks, colorblind_cells.json with each block's screen rectangle,
// and normal_blocks.png and normal_empty.png, the same frames in the normal palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#include "Core/UIManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Board/MergeItem.h"
#include "Game/Board/PaletteTint.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/ItemLine.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Scene/BlockTemplates.h"
#include "UI/SettingsPanel.h"
#include "VFX/LevelBadgeLayer.h"
#include "VFX/MaterialMarkLayer.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "support/GameFixture.h"
#include "support/OffscreenRender.h"

using namespace Engine;

namespace {

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

const BlockType kColumns[5] = {BlockType::Glass, BlockType::Wood, BlockType::Stone, BlockType::Metal, BlockType::Paint};

// Every material at the levels first..last, a column each, row 0 holding `first`. All levels at
// once would fill the board and end the game, so the test looks at two line-ups: 1 to 5 and 2 to 6.
std::string LineupRecord(const EvolutionLinesSO& lines, int first, int last) {
    std::string grid = "[";
    for (int x = 0; x < 5; ++x)
        for (int l = first; l <= lines.GetMaxLevelInMergeLine(kColumns[x]) && l <= last; ++l) {
            if (grid.size() > 1) grid += ",";
            grid += std::string("{\"blockType\":\"") + BlockTypeName(kColumns[x]) +
                    "\",\"mergeLevel\":" + std::to_string(l) + ",\"gridIndex\":{\"x\":" + std::to_string(x) +
                    ",\"y\":" + std::to_string(l - first) + "}}";
        }
    return "{\"progressionLevel\":0,\"tutorialStep\":9,\"gridData\":" + grid + "]}";
}

struct Lineup {
    int first, last;
    const char* set;  // prefix of the files it writes
};

struct Box {
    int x0, y0, x1, y1;  // screen pixels, y up
};

// The screen rectangle of cell (x, y) with a block standing on it.
Box CellBox(const Camera& camera, int x, int y) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f})
            for (float h : {0.0f, 0.6f}) {
                const Vector3 s = camera.WorldToScreenPoint({x + dx, h, y + dz});
                x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
            }
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

// Pixels of `box` that differ by more than 0.1 between two frames, and their mean in `with`.
int Changed(const PixelBuffer& with, const PixelBuffer& without, const Box& b, Color* mean = nullptr) {
    int changed = 0;
    Color sum(0, 0, 0, 0);
    for (int py = std::max(b.y0, 0); py < std::min(b.y1, with.height); ++py)
        for (int px = std::max(b.x0, 0); px < std::min(b.x1, with.width); ++px) {
            const Color a = with.AtScreen(px, py);
            if (Distance(a, without.AtScreen(px, py)) <= 0.1f) continue;
            ++changed;
            sum = Color(sum.r + a.r, sum.g + a.g, sum.b + a.b, 0);
        }
    if (mean && changed > 0) *mean = Color(sum.r / changed, sum.g / changed, sum.b / changed, 1);
    return changed;
}

// The colour a block's first piece is authored with in either palette.
Color Authored(const GridBlock& block, bool safe) {
    for (const MergeItem* item : block.GetMergeItems())
        if (const auto* tint = item ? item->gameObject().GetComponent<PaletteTint>() : nullptr)
            return safe ? tint->m_SafeColor : tint->m_NormalColor;
    return Color::Clear();
}

TEST(ColorBlindPaletteRender, TheLeverRepaintsEveryMaterialAndMarksEveryBlock) {
    std::string error;
    const std::unique_ptr<Window> window = testing_support::OpenOffscreenRenderer(error);
    ASSERT_TRUE(window) << error;
    Screen::SetResolution(540, 1200);
    const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
    for (const Lineup& lineup : {Lineup{0, 4, ""}, Lineup{1, 5, "top_"}}) {
        SCOPED_TRACE(lineup.set);
        testing_game::GameFixture g(LineupRecord(lines, lineup.first, lineup.last));
        g.world().Step(6.0f);  // past the loading screen, every block popped in
        GridManager& board = *GridManager::Instance();
        const Camera& camera = *Camera::main();
        LevelBadgeLayer& badges = *g.objects.ui.levelBadges.Get();
        MaterialMarkLayer* marks = g.world().scene().FindFirst<MaterialMarkLayer>();
        ASSERT_NE(marks, nullptr);
        auto shoot = [&](const char* name) {
            g.world().StepFrames(1);
            return testing_support::RenderFrame(
                g.world().scene(), name ? testing_support::KeptFramePath(std::string(lineup.set) + name) : "");
        };
        std::vector<GameObject*> blocks;
        std::map<const GameObject*, Vector2Int> cellOf;
        for (const auto& cell : board.m_GridCells)
            if (cell && cell->m_Block && cell->m_Block->m_Type != BlockType::Obstacle) {
                blocks.push_back(&cell->m_Block->gameObject());
                cellOf[blocks.back()] = cell->m_GridIndex;
            }
        // Each block's mean colour on screen, with badges and marks hidden; the frames are kept
        // under `prefix` when one is given.
        auto measure = [&](const std::string& prefix) {
            badges.SetShown(false);
            marks->gameObject().SetActive(false);
            const std::string blocksName = prefix + "blocks.png", emptyName = prefix + "empty.png";
            const PixelBuffer with = shoot(prefix.empty() ? nullptr : blocksName.c_str());
            for (GameObject* b : blocks) b->SetActive(false);
            const PixelBuffer without = shoot(prefix.empty() ? nullptr : emptyName.c_str());
            for (GameObject* b : blocks) b->SetActive(true);
            badges.SetShown(true);
            marks->gameObject().SetActive(true);
            std::map<std::pair<int, int>, Color> seen;
            for (GameObject* b : blocks) {
                const Vector2Int at = cellOf.at(b);
                Color mean;
                EXPECT_GT(Changed(with, without, CellBox(camera, at.x, at.y), &mean), 0);
                seen[{at.x, at.y}] = mean;
            }
            return seen;
        };

        const auto normal = measure("normal_");
        g.world().StepFrames(2);
        EXPECT_EQ(marks->shownCount(), 0) << "marks belong to the safe palette only";

        // The player flips the lever: the choice is saved and the board repaints on the next frame.
        Quillmoor::UI::SettingsPanel& settings = *g.objects.ui.settingsPanel.Get();
        settings.ToggleColorBlindPalette();
        EXPECT_TRUE(MaterialPalette::IsColorBlindSafe());
        ASSERT_TRUE(g.game().gameData().settingsData);
        EXPECT_TRUE(g.game().gameData().settingsData->colorBlindPalette);
        const PixelBuffer look = shoot("colorblind_lineup.png");
        const auto safe = measure("colorblind_");

        std::ofstream cells(testing_support::KeptFramePath(std::string(lineup.set) + "colorblind_cells.json"));
        cells << "[";
        int n = 0;
        for (GameObject* b : blocks) {
            const GridBlock& block = *b->GetComponent<GridBlock>();
            const Vector2Int at = cellOf.at(b);
            const std::string name = std::string(BlockTypeName(block.m_Type)) + std::to_string(block.m_MergeLevel);
            const Color s = safe.at({at.x, at.y}), before = normal.at({at.x, at.y});
            const Color wanted = Authored(block, true), old = Authored(block, false);
            std::printf("%-7s normal %.2f %.2f %.2f  safe %.2f %.2f %.2f\n", name.c_str(), before.r, before.g, before.b,
                        s.r, s.g, s.b);
            // Lit and shaded (metal shines grey), a block's colour on screen turns towards the hue
            // of its safe colour wherever that differs from the normal one.
            if (Distance(wanted, old) > 0.15f) {
                EXPECT_GT(Distance(s, before), 0.05f) << name << " did not change on screen";
            }
            if (testing_support::HueMatch(wanted, old) < 0.97f) {
                EXPECT_GT(testing_support::HueMatch(s, wanted), testing_support::HueMatch(before, wanted))
                    << name << " does not show its safe colour";
            }
            for (GameObject* o : blocks) {
                const GridBlock& other = *o->GetComponent<GridBlock>();
                if (&other == &block || other.m_MergeLevel != block.m_MergeLevel || other.m_Type <= block.m_Type)
                    continue;
                const Vector2Int oat = cellOf.at(o);
                EXPECT_GE(Distance(s, safe.at({oat.x, oat.y})), 0.1f)
                    << name << " and " << BlockTypeName(other.m_Type) << other.m_MergeLevel << " look alike";
            }
            const Box box = CellBox(camera, at.x, at.y);
            cells << (n++ ? "," : "") << "\n {\"material\": \"" << BlockTypeName(block.m_Type)
                  << "\", \"level\": " << block.m_MergeLevel << ", \"box\": [" << box.x0 << ", " << look.height - box.y1
                  << ", " << box.x1 << ", " << look.height - box.y0 << "]}";
        }
        cells << "\n]\n";

        // A mark on every block of the board and of the hand, drawn where the layer put it.
        int wearers = 0;
        for (GridBlock* block : g.world().scene().FindAll<GridBlock>())
            if (block->m_Type != BlockType::Obstacle && LevelBadgeLayer::Wears(*block)) ++wearers;
        EXPECT_EQ(marks->shownCount(), wearers);
        EXPECT_GT(wearers, static_cast<int>(blocks.size()));  // the hand's blocks too
        marks->gameObject().SetActive(false);
        const PixelBuffer unmarked = shoot(nullptr);
        marks->gameObject().SetActive(true);
        for (GameObject* b : blocks) {
            const Vector3 p = camera.WorldToScreenPoint(b->transform().TransformPoint(marks->m_Offset));
            const Box around{static_cast<int>(p.x) - 8, static_cast<int>(p.y) - 8, static_cast<int>(p.x) + 8,
                             static_cast<int>(p.y) + 8};
            EXPECT_GT(Changed(look, unmarked, around), 40)
                << "no mark drawn on " << BlockTypeName(b->GetComponent<GridBlock>()->m_Type);
        }

        // The library's pictures are the safe ones now.
        MergeLibraryPanel& library = *g.objects.ui.uiManager->m_MergeLibraryPanel.Get();
        for (const auto& [type, rows] : library.m_ItemLines)
            for (const auto& row : rows) {
                const std::string& sprite = row->m_MaterialIcon->sprite;
                EXPECT_TRUE(sprite.ends_with("#safe")) << sprite;
                EXPECT_TRUE(Renderer::Current().HasTexture(sprite)) << sprite;
            }

        // And back: the normal look returns, the marks go.
        settings.ToggleColorBlindPalette();
        EXPECT_FALSE(MaterialPalette::IsColorBlindSafe());
        const auto again = measure("");
        for (const auto& [at, colour] : normal) EXPECT_LT(Distance(colour, again.at(at)), 0.02f);
        g.world().StepFrames(1);
        EXPECT_EQ(marks->shownCount(), 0);
    }
    MaterialPalette::Reset();
    Renderer::Shutdown();
    Screen::Reset();
}

}  // namespace
