// A level that brings a material the player has not met introduces it before play resumes; a
// material already met (or already on the board) is not introduced again; the town's labels do
// not hang over the board meanwhile.
#include <gtest/gtest.h>

#include "Core/UIManager.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/InputSource.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;
using State = Quillmoor::Core::GameManager::GameState;

namespace {

Quillmoor::UI::LevelNewMaterialPanel& Panel(GameFixture& g) { return *g.objects.ui.newMaterialPanel.Get(); }

TEST(NewMaterial, ALevelThatBringsStoneShowsItAndWaitsForTheClaim) {
    // Level 3 (index 2) is where stone arrives.
    GameFixture g(R"({"progressionLevel": 2, "tutorialStep": 9, "gridData": [],
                      "globalMaxMergeLevelsData": {"Wood": 3}})");
    g.PlayFromTheTown();
    ASSERT_TRUE(Panel(g).gameObject().activeInHierarchy());
    EXPECT_EQ(Panel(g).m_MaterialName->text, "Stone");
    // Its icon is the first stone block as the board shows it, standing on the colour swatch.
    ASSERT_TRUE(Panel(g).m_MaterialPicture);
    EXPECT_TRUE(Panel(g).m_MaterialPicture->gameObject().activeInHierarchy());
    EXPECT_FALSE(Panel(g).m_MaterialPicture->sprite.empty());
    EXPECT_NE(g.game().gameState(), State::Started) << "play waits for the claim";
    g.world().Step(2.0f);
    EXPECT_TRUE(Panel(g).gameObject().activeInHierarchy()) << "it stays until claimed";
    // The camera is over the board: no house label of the town hangs over it meanwhile.
    for (const HousePartInConstruction* house : g.world().scene().FindAll<HousePartInConstruction>(true)) {
        const Engine::GameObject* label = house->m_BuildingLevelCanvas.Get();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->activeInHierarchy()) << label->GetComponentInChildren<Engine::Text>()->text;
    }

    // The claim button, tapped as a finger would.
    const auto* claim = Panel(g).m_ClaimButton->gameObject().GetComponent<Engine::RectTransform>();
    const Engine::Vector2 p = claim->GetScreenRect().center();
    Engine::InputSource::PointerDown(p.x, p.y);
    Engine::InputSource::PointerUp(p.x, p.y);
    g.world().Step(1.0f);
    EXPECT_FALSE(Panel(g).gameObject().activeInHierarchy());
    EXPECT_EQ(g.game().gameState(), State::Started);
    const auto& met = g.game().gameData().globalMaxMergeLevelsData;
    ASSERT_TRUE(met);
    EXPECT_TRUE(met->count(BlockType::Stone)) << "stone counts as met from now on";
    EXPECT_EQ(met->at(BlockType::Wood), 3) << "what was reached before stays";
}

TEST(NewMaterial, AMaterialAlreadyMetOrOnTheBoardIsNotIntroducedAgain) {
    const char* records[] = {
        R"({"progressionLevel": 2, "tutorialStep": 9, "gridData": [], "globalMaxMergeLevelsData": {"Stone": 1}})",
        R"({"progressionLevel": 2, "tutorialStep": 9,
            "gridData": [{"blockType": "Stone", "mergeLevel": 0, "gridIndex": {"x": 1, "y": 1}}]})",
        R"({"progressionLevel": 3, "tutorialStep": 9, "gridData": []})",  // level 4 brings nothing new
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        GameFixture g(record);
        g.PlayFromTheTown();
        EXPECT_FALSE(Panel(g).gameObject().activeInHierarchy());
        EXPECT_EQ(g.game().gameState(), State::Started);
    }
}

}  // namespace
