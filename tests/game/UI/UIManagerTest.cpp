/*
 * Tests the UI hub that stands between the panels and the game: which panels it shows, how it
 * forwards their events and how it passes on numbers and settings. The main fixture builds the
 * screen from data/ui.json, hands over a record with level index 2 and 40 coins, and waits until
 * the coin counter has settled. The tests then call the hub or raise a panel's event, step past
 * the animations and read the panels or the hub's own events. A last test runs a hub with no
 * panels attached, where the calls must simply pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/GameData.h"
#include "Core/UIManager.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Town/TownScenePanel.h"
#include "Scene/UIScene.h"
#include "UI/FailPanel.h"
#include "UI/LevelPanel.h"
#include "UI/SettingsPanel.h"
#include "UI/SoftCurrencyPanel.h"
#include "UI/UIButton.h"
#include "UI/WinPanel.h"
#include "UiWorld.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Quillmoor;

namespace {

// The real screen from data/ui.json, with the hub initialised as the game manager would.
class UIManagerTest : public UiWorld {
protected:
    UIManagerTest() {
        content = LoadUIContent(std::string(BRICKWISE_SOURCE_DIR) + "/data/ui.json");
        objects = BuildUIScene(scene(), content);
        ui = objects.uiManager.Get();
        // The level index counts from zero, so 2 is shown as Level 3.
        data.progressionLevel = 2;
        data.softCurrency = 40;
        ui->SetSettingsData(data.settingsData);
        ui->Initialize(false, data);
        // The coin counter counts up from 0 to the saved coins after its delay.
        world.Step(2.0f);
    }

    // Level, coin, settings and restart elements, each shown or not.
    std::vector<bool> LevelElements() const {
        // The four elements are compared as one list, so a test fails if a single one of them is
        // left in the wrong state.
        return {ui->m_LevelPanel->gameObject().activeSelf(), ui->m_SoftCurrencyPanel->gameObject().activeSelf(),
                ui->m_SettingsPanel->gameObject().activeSelf(), ui->m_RestartPanel->gameObject().activeSelf()};
    }
    static std::vector<bool> All(bool shown) { return {shown, shown, shown, shown}; }

    UIContent content;
    UISceneObjects objects;
    Core::UIManager* ui = nullptr;
    Core::GameData data;
};

TEST_F(UIManagerTest, InitializeShowsTheLevelElementsWithTheNumbers) {
    EXPECT_EQ(LevelElements(), All(true));
    EXPECT_EQ(ui->m_LevelPanel->levelText->text, "Level 3");
    EXPECT_EQ(ui->m_MainScenePanel->m_LevelText->text, "Level 3");
    EXPECT_EQ(ui->m_SoftCurrencyPanel->m_SoftCurrencyText->Text->text, "40");
    EXPECT_FALSE(ui->m_WinPanel->gameObject().activeSelf());
    EXPECT_FALSE(ui->m_FailPanel->gameObject().activeSelf());
}

TEST_F(UIManagerTest, FailPanelHidesTheLevelElementsAndRestartBringsThemBackFirst) {
    int raisedPanels = 0;
    std::vector<bool> shownAtRestart;
    // The state is captured inside the callback because a check after Restart could not tell
    // whether the elements came back before or after the event was raised.
    ui->OnRestart.Add([&] {
        ++raisedPanels;
        shownAtRestart = LevelElements();
    });
    ui->ShowHideLevelFailPanel(true);
    world.Step(0.35f);
    EXPECT_TRUE(ui->m_FailPanel->gameObject().activeSelf());
    EXPECT_EQ(LevelElements(), All(false));

    ui->Restart();
    EXPECT_EQ(raisedPanels, 1);
    EXPECT_EQ(shownAtRestart, All(true)) << "the elements are back before OnRestart";
    world.Step(0.35f);
    EXPECT_FALSE(ui->m_FailPanel->gameObject().activeSelf());
    EXPECT_EQ(LevelElements(), All(true));
}

TEST_F(UIManagerTest, WithoutAWinPanelTheLevelElementsStillHide) {
    // With the reference cleared there is no win panel to show, but hiding and restoring the level
    // elements must not depend on it.
    ui->m_WinPanel.Reset();
    ui->ShowHideLevelWinPanel(true);
    world.Step(0.35f);
    EXPECT_EQ(LevelElements(), All(false));
    ui->ShowHideLevelWinPanel(false);
    world.Step(0.35f);
    EXPECT_EQ(LevelElements(), All(true));
}

TEST_F(UIManagerTest, TheFailPanelsRestartButtonRestartsThroughTheHub) {
    int restarts = 0;
    ui->OnRestart.Add([&] { ++restarts; });
    ui->ShowHideLevelFailPanel(true);
    // The wait is longer than the 0.35 s used elsewhere, as the button has to be ready for a tap
    // and not just visible.
    world.Step(0.6f);
    Tap(objects.failPanel->m_RestartButton->gameObject());
    EXPECT_EQ(restarts, 1);
    world.Step(0.35f);
    EXPECT_FALSE(ui->m_FailPanel->gameObject().activeSelf());
}

TEST_F(UIManagerTest, PanelEventsBecomeHubEvents) {
    int starts = 0, towns = 0, restarts = 0;
    std::vector<bool> settingsActive;
    ui->OnStart.Add([&] { ++starts; });
    ui->OnTownOpen.Add([&] { ++towns; });
    ui->OnRestart.Add([&] { ++restarts; });
    ui->OnSettingsActive.Add([&](bool a) { settingsActive.push_back(a); });

    ui->ActivateMainScenePanel(true);
    world.Step(0.35f);
    Tap(ui->m_MainScenePanel->m_PlayButton->gameObject());
    EXPECT_EQ(starts, 1);

    ui->ActivateTownButton(true);
    world.Step(0.35f);
    Tap(objects.townScenePanel->m_TownButton->gameObject());
    EXPECT_EQ(towns, 1);

    // The handler is called directly, so the settings window has not been opened. The single call
    // must give one restart and one report of the window's state.
    objects.settingsPanel->OnRestartPressed();
    EXPECT_EQ(restarts, 1);
    // Restart closes the settings window at once, which reports the window's toggled state.
    ASSERT_EQ(settingsActive.size(), 1u);
    // Raising the panel's event by hand tests the forwarding alone. A closed window reports true
    // when forced shut, so the false expected next can be told apart from the earlier report.
    objects.settingsPanel->OnPanelActive(false);
    EXPECT_EQ(settingsActive.back(), false);
}

TEST_F(UIManagerTest, HapticsChoiceChangesTheRecordsOwnSettings) {
    std::shared_ptr<Core::SettingsData> heard;
    ui->OnSettignsChanged.Add([&](std::shared_ptr<Core::SettingsData> s) { heard = s; });
    objects.settingsPanel->OnHapticSet(false);
    EXPECT_FALSE(data.settingsData->hapticsEnabled);
    // The shared pointers are compared by address, so this fails if the hub stores or sends a
    // copy.
    EXPECT_EQ(heard, data.settingsData) << "the same object, not a copy";
}

TEST_F(UIManagerTest, CoinsCountUpAfterTheRegisterDelay) {
    ui->SetLevelSoftCurrency(100);
    Text& coins = *ui->m_SoftCurrencyPanel->m_SoftCurrencyText->Text;
    // Stopping 0.05 s before the delay ends and then stepping 0.1 s brackets its end from both
    // sides. The delay is read from the content, so retuning it in ui.json does not break the
    // test.
    world.Step(content.value(ScreenValue::m_SoftCurrencyRegisterDelay) - 0.05f);
    EXPECT_EQ(coins.text, "40");
    world.Step(0.1f);
    EXPECT_NE(coins.text, "40");
    // The text passes through values between 40 and 100, so the final number is checked after a
    // further 1.5 s.
    world.Step(1.5f);
    EXPECT_EQ(coins.text, "100");
    // Counting is for gains: a fall from 100 to 20 is expected without any step in between.
    ui->SetLevelSoftCurrency(20);
    EXPECT_EQ(coins.text, "20") << "a lower value shows at once";
}

// Adds no screen, so the hub in the test below has none of its panel references set.
class BareUIManagerTest : public UiWorld {};

TEST_F(BareUIManagerTest, ReferencesThatAreMissingAreSkipped) {
    Core::UIManager& bare = scene().CreateGameObject("Bare").AddComponent<Core::UIManager>();
    world.StepFrames(1);
    Core::GameData data;
    // From here to Restart the calls have no checks of their own; getting through them without a
    // crash is the test. A new hub method that uses a panel belongs in this list.
    bare.Initialize(true, data);
    bare.ShowHideLevelFailPanel(true);
    bare.SetBar(1, 2, 0, 0, nullptr, 0.0f);
    bare.ActivateLibrary(true);
    bare.InitializeMergeLibrary();
    bare.UpdateMergeLibrary({{BlockType::Wood, 1}});
    bare.ShowScoreEffect(5, {}, 0.5f);
    bare.ShowComboEffect({}, 2, 10, 2);
    bare.ActivateTownButton(true);
    bare.ActivateMainScenePanel(true);
    int restarts = 0;
    bare.OnRestart.Add([&] { ++restarts; });
    bare.Restart();
    // Raising the event must not depend on any panel, since listeners still need to hear of the
    // restart.
    EXPECT_EQ(restarts, 1);
}

}  // namespace
