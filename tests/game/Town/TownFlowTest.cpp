/*
 * Plays the assembled game from a saved record and checks what the player sees on the way between
 * the board and the town. The tests build a GameFixture from Record, drive it by UI calls, taps or
 * a held pointer, step simulated time past the jumps and flights, and then read the managers and
 * scene objects. The step lengths therefore depend on the game's own timings: too short a step
 * looks at a flight still under way. Taps also need the loading screen to have released the
 * pointer, which is why several tests wait before their first one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Core/UIManager.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/HoldToBuildController.h"
#include "Game/Town/TownManager.h"
#include "Game/Town/TownScenePanel.h"
#include "UI/SettingsPanel.h"
#include "UI/UIButton.h"
#include "UI/UIPanel.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Camera.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;
using State = Quillmoor::Core::GameManager::GameState;

namespace {

// Each tuple is a material, its merge level and the two coordinates of its cell; an empty list
// gives a bare board. A score of 300 is passed on as {"materialScore": 300}.
std::string Record(int level, int score, const std::vector<std::tuple<const char*, int, int, int>>& blocks) {
    return testing_game::SavedRecord(level, blocks, "{\"materialScore\": " + std::to_string(score) + "}");
}

// The first two frames let the scene come up before play is requested. OnStart is called directly
// instead of through a tap, so this works while the loading screen still holds the pointer, and it
// also serves to return from the town. The 2.5 s cover the flight to the board.
void PressPlay(GameFixture& g) {
    g.world().StepFrames(2);
    g.game().m_UIManager->OnStart();
    g.world().Step(2.5f);
}

// Presses and releases at the centre of the object's screen rectangle with no frame between, so
// callers step the world before looking for the effect. A failed ASSERT here leaves only this
// helper; the calling test runs on.
void Tap(const Engine::GameObject& go) {
    const auto* rect = go.GetComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const Engine::Vector2 p = rect->GetScreenRect().center();
    Engine::InputSource::PointerDown(p.x, p.y);
    Engine::InputSource::PointerUp(p.x, p.y);
}

// House labels seen: their text is drawn.
int LabelsShown(const TownManager& town) {
    int n = 0;
    // Buildings without a house or a label are passed over. activeInHierarchy also treats a label
    // as hidden when one of its parents is switched off.
    for (const auto& b : town.m_TownBuildings)
        if (const HousePartInConstruction* house = b.m_HousePartInConstruction.Get())
            if (const Engine::Text* text = house->m_BuildingLevelText.Get())
                n += text->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
}

TEST(TownFlow, AWonLevelIsBuiltByHoldingAndPlayGoesOnOnTheSameGrid) {
    // Level 2 (the second house's first stage); one merge short of the level's target.
    const int target = ProgressionSO::Load("data/progression.json").GetTotalTargetScore(2);
    GameFixture g(Record(2, target - 2, {{"Wood", 0, 0, 0}, {"Wood", 0, 1, 0}, {"Stone", 2, 4, 4}}));
    PressPlay(g);
    TownManager& town = *TownManager::Instance();
    HoldToBuildController& gauge = *g.objects.ui.holdToBuild;
    // The third Wood of level 0 joins those at (0,0) and (1,0), and the three merge into one Wood
    // of level 1. That brings the two points still missing from the target.
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 0)}, {{2, 0}});
    g.world().Step(5.5f);  // the merge, 1 s, 2 s without merges, the 1.5 s jump and its 2 s
    EXPECT_NE(g.game().gameState(), State::Started);
    // The record already moves on to level 3 while the town still builds the stage won on level 2,
    // so the ratio further down is checked against level 2's target.
    EXPECT_EQ(g.game().gameData().progressionLevel, 3);
    ASSERT_TRUE(town.IsBuilding());
    EXPECT_TRUE(town.m_TownParent->activeSelf());
    HousePartInConstruction& house = *town.m_TownBuildings[1].m_HousePartInConstruction;
    EXPECT_LT((Engine::Camera::main()->transform().position() - house.GetCameraTransform()->position()).magnitude(),
              0.01f);
    EXPECT_TRUE(gauge.m_CanvasRect->gameObject().activeSelf());
    // On arrival the other plots show their labels; the house being built has none.
    EXPECT_GT(LabelsShown(town), 0);
    EXPECT_FALSE(house.m_BuildingLevelText->gameObject().activeInHierarchy());

    // One unbroken press places the whole stage; the release comes after the last item has been
    // sent.
    Engine::InputSource::PointerDown(270, 700);
    g.world().Step(3.0f);
    Engine::InputSource::PointerUp(270, 700);
    EXPECT_EQ(town.placedItems(), town.m_TotalAmount);
    EXPECT_FALSE(gauge.m_CanvasRect->gameObject().activeSelf());
    // Items count as placed before they land, so the house reaches its target ratio only after
    // their flight.
    g.world().Step(1.0f);
    EXPECT_FLOAT_EQ(house.m_CurrentRatio, town.GetHouseIndexByLevel(2).target);
    EXPECT_FLOAT_EQ(gauge.m_FillAmount, 0.0f);
    g.world().Step(4.0f);  // the items' last flight and 2 s, then the 2 s jump back
    EXPECT_EQ(g.game().gameState(), State::Started);
    EXPECT_FALSE(town.m_TownParent->activeSelf());
    EXPECT_EQ(g.HandCount(), 3);
    EXPECT_EQ(GridManager::Instance()->GetCurrentGridData().size(), 2u);  // Wood 1 and Stone 2 stay
    EXPECT_EQ(g.game().levelsWonThisRun(), 1);
}

TEST(TownFlow, TheTownButtonAndPlayBringThePlayerBack) {
    GameFixture g(Record(3, 300, {{"Wood", 1, 0, 0}}));
    PressPlay(g);
    ASSERT_EQ(g.game().gameState(), State::Started);
    TownScenePanel& button = *g.objects.ui.townScenePanel;
    ASSERT_TRUE(button.gameObject().activeInHierarchy());
    g.world().Step(4.0f);  // the loading screen has let go of the pointer
    bool opened = false;
    g.game().m_UIManager->OnTownOpen.Add([&] { opened = true; });
    Tap(button.m_TownButton->gameObject());
    g.world().StepFrames(2);
    // Checked apart from the flight, so a tap that missed the button is told from a town that
    // failed to open.
    ASSERT_TRUE(opened);
    g.world().Step(2.5f);
    TownManager& town = *TownManager::Instance();
    EXPECT_TRUE(town.m_TownParent->activeSelf());
    EXPECT_TRUE(town.m_TownProgressionCanvas->gameObject().activeSelf());
    EXPECT_EQ(town.m_CompletenessRatioText->text, TownManager::CompletenessText(3, town.TotalCheckpoints()));
    // The board must not take input while the town is in view.
    EXPECT_FALSE(g.game().m_Input()->enabled());
    PressPlay(g);
    EXPECT_EQ(g.game().gameState(), State::Started);
    EXPECT_EQ(g.HandCount(), 3);
    EXPECT_FALSE(town.m_TownParent->activeSelf());
}

TEST(TownFlow, TheOpenLibraryPutsTheTownButtonAwayAndBringsItBackAsItCloses) {
    // The window would leave a corner of the button showing under its own.
    GameFixture g(Record(3, 300, {{"Wood", 1, 0, 0}}));
    PressPlay(g);
    g.world().Step(4.0f);  // the loading screen has let go of the pointer
    MergeLibraryPanel& library = *g.game().m_UIManager->m_MergeLibraryPanel;
    const Engine::GameObject& town = g.objects.ui.townScenePanel->gameObject();
    ASSERT_TRUE(town.activeInHierarchy());
    Tap(library.m_OpenButton->gameObject());
    g.world().Step(1.0f);
    ASSERT_TRUE(library.m_CataloguePanel->gameObject().activeInHierarchy());
    // The tap on the library's button must hide the town button through a parent or its own
    // switch; either satisfies this check.
    EXPECT_FALSE(town.activeInHierarchy());
    Tap(library.m_CloseButton->gameObject());
    g.world().Step(1.0f);
    EXPECT_FALSE(library.m_CataloguePanel->gameObject().activeInHierarchy());
    EXPECT_TRUE(town.activeInHierarchy());
    // Being visible again is not enough: the button must also accept presses.
    EXPECT_TRUE(g.objects.ui.townScenePanel->m_TownButton->m_Button->interactable);

    // What the game asks of the button meanwhile stands when the library closes.
    Tap(library.m_OpenButton->gameObject());
    g.world().Step(1.0f);
    // Asked for while the library is open. Closing must restore the state last requested, not
    // simply show the button again or return to what it was on opening.
    g.game().m_UIManager->ActivateTownButton(false);
    Tap(library.m_CloseButton->gameObject());
    g.world().Step(1.0f);
    EXPECT_FALSE(town.activeInHierarchy());
}

// Index of the screen canvas's child that holds `t`: the canvas draws its children in order.
int CanvasSlot(const Engine::Transform& t) {
    // Climbs until the parent is the root, taken to be the canvas. For canvas/window/backdrop it
    // stops at window and returns that child's index, so objects nested at different depths can be
    // compared.
    const Engine::Transform* at = &t;
    while (at->parent() && at->parent()->parent()) at = at->parent();
    return at->GetSiblingIndex();
}

TEST(TownFlow, TheOpenLibraryDimsTheGearWithTheTopBarAndTheTownHidesIt) {
    GameFixture g(Record(3, 300, {{"Wood", 1, 0, 0}}));
    PressPlay(g);
    g.world().Step(4.0f);
    Quillmoor::Core::UIManager& ui = *g.game().m_UIManager;
    MergeLibraryPanel& library = *ui.m_MergeLibraryPanel;
    const Engine::GameObject& gear = g.objects.ui.settingsPanel->m_SettingsButton->gameObject();
    const Engine::Transform& settingsWindow = g.objects.ui.settingsPanel->m_SettingsWindow->transform();
    const Engine::Transform& backdrop = library.m_CataloguePanel->m_TransparentBackgroundController->transform();
    Tap(library.m_OpenButton->gameObject());
    g.world().Step(1.0f);
    ASSERT_TRUE(library.m_CataloguePanel->gameObject().activeInHierarchy());
    // The gear stays active under the open library; it is covered by the backdrop, not switched
    // off.
    EXPECT_TRUE(gear.activeInHierarchy());
    // A lower slot is drawn earlier and so lies beneath: gear, then backdrop, then settings
    // window.
    EXPECT_LT(CanvasSlot(gear.transform()), CanvasSlot(backdrop)) << "drawn under the library's backdrop";
    EXPECT_LT(CanvasSlot(backdrop), CanvasSlot(settingsWindow)) << "the settings window still opens over all";
    Tap(library.m_CloseButton->gameObject());
    g.world().Step(1.0f);
    // The town view puts the settings away, gear and all, and the board brings them back.
    ui.ActivateSettingsButton(false);
    EXPECT_FALSE(gear.activeInHierarchy());
    ui.ActivateSettingsButton(true);
    EXPECT_TRUE(gear.activeInHierarchy());
    Tap(gear);
    g.world().Step(1.0f);
    EXPECT_FALSE(gear.activeInHierarchy()) << "hidden while its window is open";
}

TEST(TownFlow, HouseLabelsShowOnlyWhileTheCameraIsInTheTownNotOnTheFlights) {
    GameFixture g(Record(3, 300, {{"Wood", 1, 0, 0}}));
    g.world().StepFrames(2);
    TownManager& town = *TownManager::Instance();
    EXPECT_GT(LabelsShown(town), 0) << "a relaunch opens in the town";
    g.game().m_UIManager->OnStart();
    // Half a second lands in the middle of the flight, before the camera reaches the board.
    g.world().Step(0.5f);
    EXPECT_EQ(LabelsShown(town), 0) << "flying back to the board";
    g.world().Step(6.0f);  // the loading screen has let go of the pointer too
    ASSERT_EQ(g.game().gameState(), State::Started);
    Tap(g.objects.ui.townScenePanel->m_TownButton->gameObject());
    g.world().Step(0.5f);
    // The town is already switched on during the flight, so the zero labels below come from the
    // labels being held back, not from a hidden town.
    EXPECT_TRUE(town.m_TownParent->activeSelf());
    EXPECT_EQ(LabelsShown(town), 0) << "flying to the town";
    g.world().Step(2.0f);
    EXPECT_GT(LabelsShown(town), 0) << "arrived";
}

TEST(TownFlow, ARelaunchOpensInTheTownWithTheEarlierHousesFinished) {
    GameFixture g(Record(3, 300, {}));
    g.world().StepFrames(2);
    TownManager& town = *TownManager::Instance();
    EXPECT_TRUE(town.m_TownParent->activeSelf());
    const TownManager::HouseStage s = town.GetHouseIndexByLevel(3);
    // Fixes the indices used below: house 0 is finished, house 1 is in progress and house 2 is
    // still to come.
    ASSERT_EQ(s.house, 1);
    HousePartInConstruction& done = *town.m_TownBuildings[0].m_HousePartInConstruction;
    HousePartInConstruction& current = *town.m_TownBuildings[1].m_HousePartInConstruction;
    HousePartInConstruction& later = *town.m_TownBuildings[2].m_HousePartInConstruction;
    EXPECT_TRUE(done.m_LowPolyBuilding->activeSelf());
    // The house in progress resumes at the start ratio of level 3's stage, with none of that stage
    // built yet.
    EXPECT_FLOAT_EQ(current.m_CurrentRatio, s.start);
    EXPECT_TRUE(current.m_ConstructionBuilding->activeSelf());
    EXPECT_TRUE(later.m_BuildingLevelCanvas->activeSelf());
    // A house not yet reached shows its level label and no construction model.
    EXPECT_FALSE(later.m_ConstructionBuilding->activeSelf());
    const Engine::Vector3 eye = Engine::Camera::main()->transform().position();
    // The camera stands at the town's overall view, not at a single house as it does after a win.
    // The small tolerance allows for rounding.
    EXPECT_LT((eye - town.m_TownMainCameraTransform->position()).magnitude(), 0.01f);
}

}  // namespace
