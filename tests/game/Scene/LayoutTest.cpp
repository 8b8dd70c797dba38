// The game's screen at a phone's two common sizes: the top bar, the board and the hand each in
// their band, inside the screen and clear of each other.
#include <gtest/gtest.h>

#include "Core/UIManager.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "UI/LevelPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SoftCurrencyPanel.h"
#include "engine/Core/GameObject.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"
#include "support/GameFixture.h"

namespace {

Engine::Rect RectOf(const Engine::Component* c) {
    const auto* rt = c ? c->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    return rt ? rt->GetScreenRect() : Engine::Rect{};
}

class Layout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Layout, TopBarBoardAndHandKeepToTheirBands) {
    const auto [w, h] = GetParam();
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g;
        g.world().Step(6.0f);  // past the onboarding dialog: the hand is dealt
        const float W = static_cast<float>(w), H = static_cast<float>(h);
        auto* ui = g.game().m_UIManager.Get();
        ASSERT_NE(ui, nullptr);
        const Engine::Rect level = RectOf(ui->m_LevelPanel.Get());
        const Engine::Rect coins = RectOf(ui->m_SoftCurrencyPanel.Get());
        ASSERT_TRUE(ui->m_ProgressionBarController);
        const Engine::Rect bar = RectOf(ui->m_ProgressionBarController->m_FillImage.Get());
        for (const Engine::Rect& r : {level, coins, bar}) {
            EXPECT_GT(r.width, 0.0f);
            EXPECT_GE(r.xMin(), 0.0f);
            EXPECT_LE(r.xMax(), W);
            EXPECT_LE(r.yMax(), H);
            EXPECT_GT(r.yMin(), H * 0.75f);  // the top quarter of the screen
        }
        EXPECT_LE(level.xMax(), coins.xMin());  // side by side, not overlapping

        // The board's outer corners, seen through the camera.
        const GridManager& grid = *GridManager::Instance();
        const Engine::Camera& cam = *Engine::Camera::main();
        float boardTop = 0, boardBottom = H;
        for (float x : {-0.5f, grid.m_Size.x - 0.5f})
            for (float z : {-0.5f, grid.m_Size.y - 0.5f}) {
                const Engine::Vector3 s = cam.WorldToScreenPoint({x, 0, z});
                EXPECT_GE(s.x, 0.0f);
                EXPECT_LE(s.x, W);
                boardTop = std::max(boardTop, s.y);
                boardBottom = std::min(boardBottom, s.y);
            }
        EXPECT_LT(boardTop, bar.yMin());  // the board starts below the material bar

        ASSERT_EQ(g.HandCount(), 3);
        for (Engine::GameObject* card : CardsManager::Instance()->m_Cards->Cards()) {
            const Engine::Vector3 s = cam.WorldToScreenPoint(card->transform().position());
            EXPECT_GT(s.x, 0.0f);
            EXPECT_LT(s.x, W);
            EXPECT_LT(s.y, boardBottom);  // the hand lies below the board
            EXPECT_GT(s.y, H * 0.05f);
        }
    }
    Engine::Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, Layout, ::testing::Values(std::make_pair(540, 1200), std::make_pair(1080, 2400)),
                         [](const auto& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
