// The game's screen at phone sizes and in a landscape window: the top bar, the speech bubble, the
// board and the hand each in their band, inside the screen and clear of each other, with room for
// a two-block card lying or standing in any slot of the hand.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Core/UIManager.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/TownManager.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/MainCharacter.h"
#include "UI/LevelPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SettingsPanel.h"
#include "UI/SoftCurrencyPanel.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/GameObject.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshRenderer.h"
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
        float boardTop = 0, boardBottom = H, boardLeft = W, boardRight = 0;
        for (float x : {-0.5f, grid.m_Size.x - 0.5f})
            for (float z : {-0.5f, grid.m_Size.y - 0.5f}) {
                const Engine::Vector3 s = cam.WorldToScreenPoint({x, 0, z});
                EXPECT_GE(s.x, 0.0f);
                EXPECT_LE(s.x, W);
                boardTop = std::max(boardTop, s.y);
                boardBottom = std::min(boardBottom, s.y);
                boardLeft = std::min(boardLeft, s.x);
                boardRight = std::max(boardRight, s.x);
            }
        EXPECT_LT(boardTop, bar.yMin());  // the board starts below the material bar
        // On a tall phone the board uses the height it is given, not a band of empty sky: its
        // picture covers more than a quarter of the screen. In a landscape window, with the hand
        // beside it, more than a sixteenth (it was half that with the hand below).
        if (h >= 2 * w || w > h) {
            std::vector<Engine::Vector3> quad;
            for (const auto& [x, z] : {std::pair{-0.5f, -0.5f},
                                       {grid.m_Size.x - 0.5f, -0.5f},
                                       {grid.m_Size.x - 0.5f, grid.m_Size.y - 0.5f},
                                       {-0.5f, grid.m_Size.y - 0.5f}})
                quad.push_back(cam.WorldToScreenPoint({x, 0, z}));
            float twice = 0.0f;
            for (std::size_t i = 0; i < quad.size(); ++i)
                twice += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
            EXPECT_GT(std::fabs(twice) * 0.5f, (w > h ? 0.0625f : 0.25f) * W * H);
        }
        // The bubble the character speaks in stays above the board's top row, or in a wide window
        // left of the board, which then has the height up to the material bar: no band of sky.
        const CharacterCanvas* bubbles = g.objects.ui.characterCanvas.Get();
        ASSERT_NE(bubbles, nullptr);
        const Engine::Rect bubble = RectOf(bubbles->m_LevelStartDialog.Get());
        EXPECT_TRUE(bubble.yMin() > boardTop || (w > h && bubble.xMax() < boardLeft))
            << "bubble bottom " << bubble.yMin() << ", board top " << boardTop << "; bubble right " << bubble.xMax()
            << ", board left " << boardLeft;
        if (w >= 2 * h) {
            EXPECT_GT(boardTop, bar.yMin() - H * 0.15f) << "sky between the bar and the board";
        }
        EXPECT_GE(bubble.xMin(), 0.0f);
        EXPECT_LE(bubble.xMax(), W);
        // Its tail points at the character: it sits on the side of the bubble the character is on.
        const Engine::Transform* tail = bubbles->m_LevelStartDialog->transform().Find("Tail");
        ASSERT_TRUE(tail && g.objects.ui.character);
        const float tailX = RectOf(tail->gameObject().GetComponent<Engine::RectTransform>()).center().x;
        const float characterX = cam.WorldToScreenPoint(g.objects.ui.character->transform().position()).x;
        EXPECT_LT(std::fabs(characterX - tailX), std::fabs(characterX - bubble.center().x))
            << "tail at " << tailX << ", bubble from " << bubble.xMin() << " to " << bubble.xMax() << ", character at "
            << characterX;

        ASSERT_EQ(g.HandCount(), 3);
        // Every slot has room for a pair of blocks either way round: a block and the card's rim
        // beyond the slot's centre on each side.
        const float reach = 1.05f;
        for (const auto& holder : CardsManager::Instance()->m_Cards->cardsHolders) {
            ASSERT_TRUE(holder);
            const Engine::Vector3 c = holder->transform().position();
            for (float dx : {-reach, reach})
                for (float dz : {-reach, reach}) {
                    const Engine::Vector3 s = cam.WorldToScreenPoint(c + Engine::Vector3(dx, 0, dz));
                    EXPECT_GT(s.x, 0.0f) << "slot at x " << c.x;
                    EXPECT_LT(s.x, W) << "slot at x " << c.x;
                    // Clear of the board: below it, or in a landscape window beside it.
                    EXPECT_TRUE(s.y < boardBottom - H * 0.01f || (w > h && s.x > boardRight + W * 0.01f))
                        << "slot at x " << c.x;
                    EXPECT_GT(s.y, H * 0.05f);
                }
        }
    }
    Engine::Screen::Reset();
}

// The settings and library windows open whole, close button and all, clear of the banner: on a
// short screen they open smaller, on a tall phone at their own size.
TEST_P(Layout, TheSettingsAndLibraryWindowsOpenWithinTheScreen) {
    const auto [w, h] = GetParam();
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g;
        g.world().Step(6.0f);
        auto* ui = g.game().m_UIManager.Get();
        ASSERT_NE(ui, nullptr);
        auto check = [&](const Quillmoor::UI::UIPanel* window, const char* what) {
            ASSERT_TRUE(window && window->gameObject().activeInHierarchy()) << what;
            const Engine::Rect r = RectOf(window);
            EXPECT_GE(r.xMin(), 0.0f) << what;
            EXPECT_LE(r.xMax(), static_cast<float>(w)) << what;
            EXPECT_GE(r.yMin(), h >= 2 * w ? 0.0f : static_cast<float>(h) * 0.07f) << what;  // the banner's band
            EXPECT_LE(r.yMax(), static_cast<float>(h)) << what;
            if (h >= 2 * w) {
                EXPECT_FLOAT_EQ(window->transform().localScale().x, 1.0f) << what;
            }
        };
        g.objects.ui.settingsPanel->OpenPanel();
        g.world().Step(1.0f);
        check(g.objects.ui.settingsPanel->m_SettingsWindow.Get(), "settings");
        g.objects.ui.settingsPanel->ForceClosePanel();
        ui->m_MergeLibraryPanel->OpenButton();
        g.world().Step(1.0f);
        check(ui->m_MergeLibraryPanel->m_CataloguePanel.Get(), "library");
    }
    Engine::Screen::Reset();
}

// The town view shows every house between the top bar and the banner, none of them under its
// panels: in a landscape window the panels go to the sides and the overview stands back.
TEST_P(Layout, TheTownViewShowsEveryHouseClearOfItsPanels) {
    const auto [w, h] = GetParam();
    Engine::Screen::SetResolution(w, h);
    {
        // A relaunch at level 3 opens in the town.
        testing_game::GameFixture g(R"({"progressionLevel": 3, "tutorialStep": 9, "materialScore": 300})");
        g.world().Step(3.0f);
        const float W = static_cast<float>(w), H = static_cast<float>(h);
        const TownManager* town = TownManager::Instance();
        const MainScenePanel* main = g.objects.ui.mainScenePanel.Get();
        ASSERT_TRUE(town && main && main->gameObject().activeInHierarchy());
        const Engine::Rect top = RectOf(g.game().m_UIManager->m_LevelPanel.Get());
        const Engine::Rect panels[] = {RectOf(main->m_PlayButton.Get()), RectOf(main->m_LevelText.Get()),
                                       RectOf(g.objects.town.progressCanvas.Get())};
        const Engine::Camera& cam = *Engine::Camera::main();
        ASSERT_FALSE(town->m_TownBuildings.empty());
        for (const TownBuilding& building : town->m_TownBuildings) {
            const Engine::Vector3 at = building.m_HousePartInConstruction->transform().position();
            // Round the house on its plot, and its top.
            for (const Engine::Vector3& d :
                 {Engine::Vector3(-1.0f, 0, -1.0f), Engine::Vector3(1.0f, 0, -1.0f), Engine::Vector3(-1.0f, 0, 1.0f),
                  Engine::Vector3(1.0f, 0, 1.0f), Engine::Vector3(0, 2.5f, 0)}) {
                const Engine::Vector3 s = cam.WorldToScreenPoint(at + d);
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, W);
                EXPECT_GT(s.y, H * 0.07f) << "over the banner";
                EXPECT_LT(s.y, top.yMin()) << "under the top bar";
                for (const Engine::Rect& r : panels)
                    EXPECT_FALSE(r.Contains({s.x, s.y}))
                        << "a house at " << s.x << ", " << s.y << " under a panel from " << r.xMin() << ", " << r.yMin()
                        << " to " << r.xMax() << ", " << r.yMax();
            }
        }
    }
    Engine::Screen::Reset();
}

// Standing back in a landscape window, the town view would take in the board and its character,
// small in the sky at its side: they are not drawn there, and are drawn again once play resumes.
TEST_P(Layout, AWideTownViewLeavesTheBoardOutUntilPlayResumes) {
    const auto [w, h] = GetParam();
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g(R"({"progressionLevel": 3, "tutorialStep": 9, "materialScore": 300})");
        g.world().Step(3.0f);
        const GridManager* grid = GridManager::Instance();
        const MainCharacter* character = MainCharacter::Instance();
        ASSERT_TRUE(grid && character && g.objects.ui.levelBadges);
        auto drawn = [&] {
            int n = 0;
            for (const Engine::Component* root : std::initializer_list<const Engine::Component*>{grid, character})
                for (const Engine::MeshRenderer* r : root->gameObject().GetComponentsInChildren<Engine::MeshRenderer>())
                    n += r->enabled() ? 1 : 0;
            return n;
        };
        const bool wide = w > h;
        EXPECT_EQ(drawn() == 0, wide);
        EXPECT_EQ(g.objects.ui.levelBadges->gameObject().activeSelf(), !wide);
        g.game().ActivateGameplayScene();
        g.world().Step(0.1f);
        // Back on the way to the board: all of it shows again.
        EXPECT_GT(drawn(), 10);
        EXPECT_TRUE(g.objects.ui.levelBadges->gameObject().activeSelf());
    }
    Engine::Screen::Reset();
}

// A won level's close-up shows its house whole between the top bar and the banner.
TEST_P(Layout, AHouseCloseUpShowsTheHouseClearOfTheBanner) {
    const auto [w, h] = GetParam();
    if (w <= h) GTEST_SKIP() << "a tall window keeps the authored close-ups";
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g(R"({"progressionLevel": 3, "tutorialStep": 9, "materialScore": 300})");
        g.world().Step(3.0f);
        const float W = static_cast<float>(w), H = static_cast<float>(h);
        const TownManager* town = TownManager::Instance();
        const Engine::Rect top = RectOf(g.game().m_UIManager->m_LevelPanel.Get());
        Engine::Camera& cam = *Engine::Camera::main();
        ASSERT_TRUE(town && !town->m_TownBuildings.empty());
        for (int i = 0; i < static_cast<int>(town->m_TownBuildings.size()); ++i) {
            const Engine::Transform* place = town->m_TownBuildings[i].m_HousePartInConstruction->GetCameraTransform();
            ASSERT_TRUE(place);
            cam.transform().SetPosition(place->position());
            cam.transform().SetRotation(place->rotation());
            const Engine::Vector3 at = town->m_TownBuildings[i].m_HousePartInConstruction->transform().position();
            for (const Engine::Vector3& d :
                 {Engine::Vector3(-1.0f, 0, -1.0f), Engine::Vector3(1.0f, 0, -1.0f), Engine::Vector3(-1.0f, 0, 1.0f),
                  Engine::Vector3(1.0f, 0, 1.0f), Engine::Vector3(0, 2.5f, 0)}) {
                const Engine::Vector3 s = cam.WorldToScreenPoint(at + d);
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, W);
                EXPECT_GT(s.y, H * 0.14f) << "house " << i << " under the banner";
                EXPECT_LT(s.y, top.yMin()) << "house " << i << " under the top bar";
            }
        }
    }
    Engine::Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, Layout,
                         ::testing::Values(std::make_pair(540, 1200), std::make_pair(1080, 2400),
                                           std::make_pair(720, 1280), std::make_pair(1280, 720),
                                           std::make_pair(2400, 1080)),
                         [](const auto& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
