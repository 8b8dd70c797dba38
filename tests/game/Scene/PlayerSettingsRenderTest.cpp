// Larger text and the left-handed layout through their settings levers, in the game scene
// assembled from data/ and drawn by the OpenGL backend offscreen. Larger text: the level number,
// the coin count and the side buttons' words cover more of the screen, each still inside its
// plate. Left-handed: the hand's cards and the town and library buttons change sides.
// larger_text_*.png and left_handed_*.png are written for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/UIManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/TownScenePanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/LevelPanel.h"
#include "UI/SettingsPanel.h"
#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"
#include "support/OffscreenRender.h"

using namespace Engine;
using testing_game::GameFixture;

namespace {

// The second level, played from the town: the hand dealt, the town and library buttons shown.
constexpr const char* kRecord = R"({"progressionLevel": 1, "tutorialStep": 9, "gridData": [],
                                     "globalMaxMergeLevelsData": {"Wood": 3}})";

PixelBuffer Frame(GameFixture& g, const std::string& picture) {
    return testing_support::RenderFrame(g.world().scene(), testing_support::KeptFramePath(picture));
}

// The labels are white with a dark outline: the box around their white pixels inside `area`
// (screen pixels, origin bottom-left), and how many there are.
struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

Ink WhiteInk(const PixelBuffer& frame, const Rect& area) {
    Ink ink;
    for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(frame.height, static_cast<int>(area.yMax())); ++y)
        for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(frame.width, static_cast<int>(area.xMax()));
             ++x) {
            const Color c = frame.AtScreen(x, y);
            if (c.r < 0.92f || c.g < 0.92f || c.b < 0.92f) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    return ink;
}

Rect ScreenRect(const GameObject& go) { return go.GetComponent<RectTransform>()->GetScreenRect(); }

// The plate a label sits on: its own rectangle's parent.
Rect PlateOf(const Text& label) { return label.rectTransform()->parentRectTransform()->GetScreenRect(); }

GameObject& TownButton(GameFixture& g) { return g.game().m_UIManager->m_TownScenePanel->m_TownButton->gameObject(); }
GameObject& LibraryButton(GameFixture& g) {
    return g.game().m_UIManager->m_MergeLibraryPanel->m_OpenButton->gameObject();
}

// Pixels of the hand's row that are not the sky behind it, in a third of the screen's width.
int HandInk(const PixelBuffer& frame, int third) {
    const Vector3 row = Camera::main()->WorldToScreenPoint(CardsManager::Instance()->m_Cards->transform().position());
    const int x0 = frame.width * third / 3, x1 = frame.width * (third + 1) / 3;
    const Color sky = frame.AtScreen(2, static_cast<int>(row.y));
    int n = 0;
    for (int y = static_cast<int>(row.y) - frame.height / 12; y < static_cast<int>(row.y) + frame.height / 12; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = frame.AtScreen(x, y);
            if (std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 0.15f) ++n;
        }
    return n;
}

class PlayerSettingsRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = testing_support::OpenOffscreenRenderer(error);
        ASSERT_TRUE(window) << error;
        Screen::SetResolution(540, 1200);
    }
    void TearDown() override {
        Renderer::Shutdown();
        Screen::Reset();
    }
    std::unique_ptr<Window> window;
};

TEST_F(PlayerSettingsRender, LargerTextGrowsTheWordsOnScreenAndKeepsThemOnTheirPlates) {
    GameFixture g(kRecord);
    g.PlayNextLevelFromTheTown();
    const Text& level = *g.game().m_UIManager->m_LevelPanel->levelText.Get();
    ASSERT_TRUE(TownButton(g).activeInHierarchy());
    const PixelBuffer before = Frame(g, "normal_text_540x1200.png");
    const Ink levelBefore = WhiteInk(before, PlateOf(level)), townBefore = WhiteInk(before, ScreenRect(TownButton(g)));

    g.objects.ui.settingsPanel->ToggleLargerText();
    ASSERT_TRUE(g.game().gameData().settingsData->largerText);
    const PixelBuffer after = Frame(g, "larger_text_540x1200.png");  // the very next frame
    const Ink levelAfter = WhiteInk(after, PlateOf(level)), townAfter = WhiteInk(after, ScreenRect(TownButton(g)));

    std::printf("level label %dx%d -> %dx%d px, town label %dx%d -> %dx%d px\n", levelBefore.width(),
                levelBefore.height(), levelAfter.width(), levelAfter.height(), townBefore.width(), townBefore.height(),
                townAfter.width(), townAfter.height());
    ASSERT_GT(levelBefore.count, 50) << "the level number is drawn";
    ASSERT_GT(townBefore.count, 50);
    EXPECT_GT(levelAfter.width(), levelBefore.width() * 1.15f);
    EXPECT_GT(levelAfter.height(), levelBefore.height() * 1.15f);
    EXPECT_GT(townAfter.width(), townBefore.width() * 1.05f);
    EXPECT_GT(levelAfter.count, levelBefore.count * 1.3f);
    // Still clear of its plate's rounded ends: a few pixels of plate on either side.
    const Rect plate = PlateOf(level);
    EXPECT_GT(levelAfter.left, plate.x + plate.height * 0.25f);
    EXPECT_LT(levelAfter.right, plate.xMax() - plate.height * 0.25f);
    const Rect townPlate = ScreenRect(TownButton(g));
    EXPECT_GT(townAfter.left, townPlate.x + 2.0f);
    EXPECT_LT(townAfter.right, townPlate.xMax() - 2.0f);

    g.objects.ui.settingsPanel->ToggleLargerText();
    const Ink levelBack = WhiteInk(Frame(g, "normal_text_again_540x1200.png"), PlateOf(level));
    EXPECT_EQ(levelBack.width(), levelBefore.width()) << "off again: as it was";
}

TEST_F(PlayerSettingsRender, LeftHandedPutsTheHandAndTheSideButtonsOnTheOtherSide) {
    GameFixture g(kRecord);
    g.PlayNextLevelFromTheTown();
    // Two cards in the left and middle places, so the row is lopsided and its mirror shows.
    CardsPile& pile = *CardsManager::Instance()->m_Cards.Get();
    ASSERT_EQ(pile.Count(), 3);
    GameObject* last = pile.Cards().back();
    pile.Remove(last);
    Destroy(last);
    pile.UpdatePositions();
    g.world().Step(1.0f);
    const PixelBuffer before = Frame(g, "right_handed_540x1200.png");
    const int width = before.width;
    const Rect town = ScreenRect(TownButton(g)), library = ScreenRect(LibraryButton(g));
    ASSERT_LT(town.center().x, width * 0.5f);
    const Ink townWords = WhiteInk(before, town), libraryWords = WhiteInk(before, library);

    g.objects.ui.settingsPanel->ToggleLeftHanded();
    ASSERT_TRUE(g.game().gameData().settingsData->leftHanded);
    g.world().Step(1.0f);  // the cards glide over
    const PixelBuffer after = Frame(g, "left_handed_540x1200.png");

    // The word that was in the left button is now in the right one, and the other way round:
    // "Library" is the wider of the two.
    const Ink leftWords = WhiteInk(after, town), rightWords = WhiteInk(after, library);
    std::printf("button words (white px wide): left %d right %d -> left %d right %d\n", townWords.width(),
                libraryWords.width(), leftWords.width(), rightWords.width());
    ASSERT_GT(libraryWords.width(), townWords.width() * 1.15f) << "the two words tell apart";
    EXPECT_EQ(rightWords.width(), townWords.width());
    EXPECT_EQ(leftWords.width(), libraryWords.width());
    EXPECT_EQ(rightWords.count, townWords.count);
    EXPECT_EQ(leftWords.count, libraryWords.count);

    const int leftBefore = HandInk(before, 0), rightBefore = HandInk(before, 2);
    const int leftAfter = HandInk(after, 0), rightAfter = HandInk(after, 2);
    std::printf("hand row (px off the sky): left %d right %d -> left %d right %d\n", leftBefore, rightBefore, leftAfter,
                rightAfter);
    EXPECT_GT(leftBefore, 1000) << "a card in the left place";
    EXPECT_LT(rightBefore, leftBefore / 10) << "the right place empty";
    EXPECT_GT(rightAfter, 1000) << "the first card now on the right";
    EXPECT_LT(leftAfter, rightAfter / 10) << "and the left place empty";
}

}  // namespace
