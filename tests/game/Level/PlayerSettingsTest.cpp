// The larger-text and left-handed settings in the assembled game: a flip of the lever changes the
// screen at once, is saved, and a record saved with it starts that way; the mirrored hand and
// buttons still take the finger where they are shown.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Core/UIManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "Game/Town/TownScenePanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/SettingsPanel.h"
#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;
using namespace Engine;

namespace {

constexpr const char* kPlaying = R"({"progressionLevel": 0, "tutorialStep": 9, "gridData": []})";
// The second level, past the first level's lessons: the town and library buttons are shown.
constexpr const char* kSecondLevel = R"({"progressionLevel": 1, "tutorialStep": 9, "gridData": [],
                                         "globalMaxMergeLevelsData": {"Wood": 3}, "settingsData": {"leftHanded": %s}})";

// Fills the %s in kSecondLevel with a bare true or false, which JSON reads as a boolean; with
// quotes around it, it would be a string. The 2 is the length of the placeholder, and without a
// placeholder to find, replace would throw std::out_of_range.
std::string SecondLevel(bool leftHanded) {
    std::string s = kSecondLevel;
    s.replace(s.find("%s"), 2, leftHanded ? "true" : "false");
    return s;
}

// Reads the record from disk on each call, so a test sees what has been written by that moment and
// not what the game holds in memory. A missing setting comes back as null, which equals neither
// true nor false, so the comparison fails.
nlohmann::json SavedSettings(const GameFixture& g) {
    std::ifstream in(g.dataDir() + "/GameData.json");
    return nlohmann::json::parse(in)["settingsData"];
}

Quillmoor::UI::SettingsPanel& Settings(GameFixture& g) { return *g.objects.ui.settingsPanel.Get(); }

// The labels showing now, active ones only.
std::vector<Text*> ShownTexts(GameFixture& g) { return g.world().scene().FindAll<Text>(); }

float ScreenCentreX(const GameObject& go) { return go.GetComponent<RectTransform>()->GetScreenRect().center().x; }

GameObject& TownButton(GameFixture& g) { return g.game().m_UIManager->m_TownScenePanel->m_TownButton->gameObject(); }
GameObject& LibraryButton(GameFixture& g) {
    return g.game().m_UIManager->m_MergeLibraryPanel->m_OpenButton->gameObject();
}

// Keeps the order of the pile and does not sort by position, so the same index can be compared
// before and after a flip, and a front() greater than back() reveals a mirrored hand.
std::vector<float> HandX() {
    std::vector<float> xs;
    for (GameObject* card : CardsManager::Instance()->m_Cards->Cards()) xs.push_back(card->transform().position().x);
    return xs;
}

TEST(PlayerSettings, LargerTextGrowsTheLabelsAtOnceIsSavedAndComesBack) {
    // Declared outside the block because the relaunch needs the path after the first fixture has
    // been destroyed.
    std::string folder;
    {
        GameFixture g(kPlaying);
        g.world().Step(1.0f);
        const std::vector<Text*> texts = ShownTexts(g);
        ASSERT_FALSE(texts.empty());
        for (const Text* t : texts) EXPECT_EQ(t->drawnFontSize(), t->fontSize) << t->text;

        Settings(g).ToggleLargerText();  // what the lever does
        EXPECT_EQ(Text::scale(), BrickwiseGameManager::kLargerTextScale);
        EXPECT_EQ(SavedSettings(g)["largerText"], true);
        int grown = 0;
        // The size is bounded on both sides and not expected to reach the wanted size exactly: a
        // label with little room may stop in between or stay as authored.
        for (const Text* t : texts) {
            EXPECT_GE(t->drawnFontSize(), t->fontSize) << t->text;
            EXPECT_LE(t->drawnFontSize(), t->wantedFontSize()) << t->text;
            if (!t->text.empty() && t->drawnFontSize() > t->fontSize) ++grown;
        }
        // Integer division: with 9 labels the bar is 4, so at least 5 must grow. Empty labels are
        // in the total but never count as grown.
        EXPECT_GT(grown, static_cast<int>(texts.size()) / 2) << "most labels have room to grow";

        Settings(g).ToggleLargerText();
        EXPECT_EQ(Text::scale(), 1.0f);
        EXPECT_EQ(SavedSettings(g)["largerText"], false);
        for (const Text* t : texts) EXPECT_EQ(t->drawnFontSize(), t->fontSize) << t->text;
        // The second flip saved the setting as off, so a third is needed for the relaunch to find
        // it on.
        Settings(g).ToggleLargerText();
        folder = g.dataDir();
    }
    // A relaunch with it on starts with it on.
    GameFixture again(GameFixture::Relaunch{folder});
    // The scale is static and was left larger by the first world, so this shows that a new fixture
    // resets it. The saved choice is expected only once frames have run.
    EXPECT_EQ(Text::scale(), 1.0f) << "a new world starts at the authored size";
    again.world().StepFrames(2);
    EXPECT_EQ(Text::scale(), BrickwiseGameManager::kLargerTextScale);
    EXPECT_TRUE(Settings(again).largerText());
}

TEST(PlayerSettings, LeftHandedMirrorsTheHandAndTheSideButtonsAtOnce) {
    GameFixture g(SecondLevel(false));
    g.PlayNextLevelFromTheTown();
    ASSERT_EQ(g.HandCount(), 3);
    ASSERT_TRUE(TownButton(g).activeInHierarchy());
    ASSERT_TRUE(LibraryButton(g).activeInHierarchy());
    const std::vector<float> hand = HandX();
    const float centre = (hand.front() + hand.back()) * 0.5f;
    ASSERT_LT(hand.front(), hand.back()) << "the first card on the left";
    const float town = ScreenCentreX(TownButton(g)), library = ScreenCentreX(LibraryButton(g));
    const float width = static_cast<float>(Screen::width());
    ASSERT_LT(town, width * 0.5f);
    ASSERT_GT(library, width * 0.5f);

    Settings(g).ToggleLeftHanded();
    EXPECT_EQ(SavedSettings(g)["leftHanded"], true);
    // Mirrored about the middle of the screen: at a width of 1000, a button centred at 100 must
    // move to 900. No frame is stepped before this check, unlike the one for the cards.
    EXPECT_NEAR(ScreenCentreX(TownButton(g)), width - town, 1.0f) << "the town button changes sides at once";
    EXPECT_NEAR(ScreenCentreX(LibraryButton(g)), width - library, 1.0f);
    g.world().Step(1.0f);  // the cards glide to their new places
    const std::vector<float> mirrored = HandX();
    ASSERT_EQ(mirrored.size(), hand.size());
    // Same distance from the centre, on the other side: with cards at -1, 0 and 1 the centre is 0,
    // and card 0 must end at 1.
    for (std::size_t i = 0; i < hand.size(); ++i)
        EXPECT_NEAR(mirrored[i] - centre, centre - hand[i], 0.01f) << "card " << i << " in the mirrored place";

    // A second flip puts everything back where it was.
    Settings(g).ToggleLeftHanded();
    g.world().Step(1.0f);
    EXPECT_NEAR(ScreenCentreX(TownButton(g)), town, 1.0f);
    EXPECT_NEAR(ScreenCentreX(LibraryButton(g)), library, 1.0f);
    const std::vector<float> back = HandX();
    for (std::size_t i = 0; i < hand.size(); ++i) EXPECT_NEAR(back[i], hand[i], 0.01f);
}

TEST(PlayerSettings, LeftHandedInputHitsWhatItShows) {
    GameFixture g(SecondLevel(true));
    g.PlayNextLevelFromTheTown();
    ASSERT_TRUE(g.game().m_UIManager->sideButtonsMirrored()) << "a saved choice applies at start";
    const std::vector<float> hand = HandX();
    ASSERT_EQ(hand.size(), 3u);
    EXPECT_GT(hand.front(), hand.back()) << "the first card on the right";

    // The town button where it now shows takes the tap.
    int townOpened = 0;
    g.game().m_UIManager->OnTownOpen.Add([&] { ++townOpened; });
    const Vector2 p = TownButton(g).GetComponent<RectTransform>()->GetScreenRect().center();
    ASSERT_GT(p.x, Screen::width() * 0.5f);
    // A frame runs between press and release so that they do not fall together, and the exact
    // count below also catches a tap delivered twice.
    InputSource::PointerDown(p.x, p.y);
    g.world().StepFrames(1);
    InputSource::PointerUp(p.x, p.y);
    g.world().StepFrames(2);
    EXPECT_EQ(townOpened, 1);
}

TEST(PlayerSettings, TheBotDragsTheMirroredCardsOntoTheBoard) {
    GameFixture g(R"({"progressionLevel": 0, "tutorialStep": 9, "gridData": [],
                      "settingsData": {"leftHanded": true}})");
    AutoPlayer& bot = g.StartBot();
    // At most 1500 frames, ending early at six moves; without the limit, a bot that cannot pick up
    // a card would hang the test.
    for (int i = 0; i < 75 * 20 && bot.moves < 6; ++i) g.world().StepFrames(1);
    EXPECT_GE(bot.moves, 6) << "cards picked up where they show and dropped on the board";
    // Either trace of play is enough: blocks still on the board or material score already earned.
    EXPECT_GT(g.game().gameData().materialScore + static_cast<int>(g.game().gameData().gridData.size()), 0);
}

}  // namespace
