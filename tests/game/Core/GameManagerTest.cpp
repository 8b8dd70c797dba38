/*
 * Runs the framework's game manager through launch, focus changes, UI events, restarts and wins,
 * and checks the state in memory against the save file after each. A test that needs an existing
 * record writes it before Start(), because the first frame is when the record is loaded, the level
 * started and the file written. Afterwards the tests call the manager or raise UI events, then
 * reread GameData.json to see which steps save and which don't. The record and the UI share one
 * settings object, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <set>

#include "Core/GameManager.h"
#include "CoreTestSupport.h"

namespace fs = std::filesystem;
using namespace core_test;
using nlohmann::json;
using State = GameManager::GameState;

namespace {

// The settings a first launch saves, as they stand in the file.
json DefaultSettings() {
    // Haptics and level badges start on, the other four off. The comparison is with the whole
    // object, so a setting added to the file must be added here as well.
    return {{"hapticsEnabled", true}, {"levelBadgesEnabled", true}, {"colorBlindPalette", false},
            {"leftHanded", false},    {"reducedMotion", false},     {"largerText", false}};
}

// Adds nothing to the base; it gives these tests a suite name of their own.
class GameManagerTest : public DataFolderTest {};

}  // namespace

// The file must still be absent once the scene is built and appear only with the first frame, so
// waking the managers writes nothing.
TEST_F(GameManagerTest, FirstLaunchWritesEveryFieldAndStartsTheLevel) {
    FrameworkScene s;
    EXPECT_FALSE(fs::exists(SavePath()));
    s.Start();

    TestGameManager& game = s.game();
    EXPECT_EQ(game.initializeCalls, 1);
    // The state is noted before the base StartLevel runs, so PreStart here and Started below show
    // that the change comes after the level start was called.
    EXPECT_EQ(game.statesAtStartLevel, std::vector<State>{State::PreStart});
    EXPECT_EQ(game.gameState(), State::Started);
    EXPECT_TRUE(game.gameData() == GameData{});
    EXPECT_TRUE(s.input->enabled());
    ASSERT_NE(s.levels->GetCurrentLevelObject(), nullptr);
    // The UI holds the record's own settings object.
    EXPECT_EQ(s.ui->settingsData(), game.gameData().settingsData);

    const json file = ReadJson(SavePath());
    std::set<std::string> keys;
    for (const auto& [key, value] : file.items()) keys.insert(key);
    // Both sides are sets, so a missing field and an unexpected one both fail, while the order in
    // the file doesn't matter.
    EXPECT_EQ(keys, [] {
        const auto names = GameData::FieldNames();
        return std::set<std::string>(names.begin(), names.end());
    }());
    EXPECT_EQ(file["settingsData"], DefaultSettings());
    // playTime is a float, yet it fits in this loop because the json library compares 0.0 and 0 as
    // equal numbers.
    for (const char* number : {"playTime", "townLevel", "progressionLevel", "attemptNumber", "softCurrency",
                               "hardCurrency", "tutorialStep", "materialScore"})
        EXPECT_EQ(file[number], 0) << number;
    // The two lists must be saved as [] and the three maps below as {}; null would fail either
    // way.
    EXPECT_EQ(file["gridData"], json::array());
    EXPECT_EQ(file["handData"], json::array());
    EXPECT_EQ(file["currentMaxMergeLevelsData"], json::object());
    EXPECT_EQ(file["globalMaxMergeLevelsData"], json::object());
    EXPECT_EQ(file["slotData"], json::object());
}

TEST_F(GameManagerTest, GarbageSaveFileIsSetAsideAndTheGameStarts) {
    // The doubled comma makes the text unparsable, so even the 12 coins ahead of it are not
    // recovered.
    WriteText(SavePath(), "{\"softCurrency\": 12,, oops");
    FrameworkScene s;
    s.Start();

    EXPECT_EQ(s.game().gameState(), State::Started);
    EXPECT_EQ(s.game().gameData().softCurrency, 0);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(m_Folder))
        if (entry.path().filename().string().starts_with("GameData.json.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The damaged text is kept byte for byte under the new name, and the single warning tells the
    // player's log where it went.
    EXPECT_EQ(ReadText(aside[0]), "{\"softCurrency\": 12,, oops");
    ASSERT_EQ(m_Log.warnings.size(), 1u);
    EXPECT_NE(m_Log.warnings[0].find(aside[0].filename().string()), std::string::npos) << m_Log.warnings[0];
    EXPECT_EQ(ReadJson(SavePath())["softCurrency"], 0);  // the defaults took its place
}

TEST_F(GameManagerTest, FocusLossAddsPlayTimeSinceTheLastGainAndSaves) {
    FrameworkScene s;
    s.Start();
    TestGameManager& game = s.game();
    s.world.Step(1.0f);
    s.world.scene().BroadcastFocus(true);
    s.world.Step(2.0f);
    s.world.scene().BroadcastFocus(false);
    // The second stepped before the focus gain is not counted: play time runs from the latest
    // gain, so only the 2 s after it are added.
    EXPECT_NEAR(game.gameData().playTime, 2.0f, 1e-4f);
    EXPECT_NEAR(ReadJson(SavePath())["playTime"].get<float>(), 2.0f, 1e-4f);

    // Lost again without a gain in between: the time since that gain counts once more.
    s.world.Step(1.0f);
    s.world.scene().BroadcastFocus(false);
    // 3 s have now passed since that gain, and they are added to the 2 already stored: 2 + 3 = 5.
    EXPECT_NEAR(game.gameData().playTime, 5.0f, 1e-4f);

    s.world.scene().BroadcastFocus(true);
    s.world.Step(1.0f);
    // GetPlayTime adds the running second to the stored 5 without saving, so the file still says
    // 5.
    EXPECT_NEAR(game.GetPlayTime(), 6.0f, 1e-4f);
    EXPECT_NEAR(ReadJson(SavePath())["playTime"].get<float>(), 5.0f, 1e-4f);
}

TEST_F(GameManagerTest, SecondGameManagerRemovesItself) {
    FrameworkScene s(2);
    // The reference is taken while the object exists, because it turns empty when the object is
    // destroyed; the raw pointer in games could not be tested after that.
    Engine::Ref<TestGameManager> second = s.games[1];
    // The duplicate is already disabled when the build ends, before the first frame, and is gone
    // after it.
    EXPECT_FALSE(second->enabled());
    s.Start();

    EXPECT_FALSE(second);
    EXPECT_EQ(s.game().initializeCalls, 1);
    // One listener per event shows that the duplicate left no subscription behind; with two, a
    // single press would restart twice.
    EXPECT_EQ(s.ui->OnRestart.Count(), 1u);
    EXPECT_EQ(s.ui->OnSettingsActive.Count(), 1u);
    EXPECT_NE(s.world.scene().FindFirst<TestGameManager>(), nullptr);
}

TEST_F(GameManagerTest, MissingSettingsAreRepairedAndSaved) {
    // Only the null settings are replaced by defaults. The 40 coins come through, and the repaired
    // record is written back during launch.
    WriteText(SavePath(), R"({"settingsData": null, "softCurrency": 40})");
    FrameworkScene s;
    s.Start();

    const GameData& data = s.game().gameData();
    ASSERT_NE(data.settingsData, nullptr);
    EXPECT_TRUE(data.settingsData->hapticsEnabled);
    EXPECT_EQ(data.softCurrency, 40);
    EXPECT_EQ(s.ui->settingsData(), data.settingsData);
    const json file = ReadJson(SavePath());
    EXPECT_EQ(file["settingsData"], DefaultSettings());
    EXPECT_EQ(file["softCurrency"], 40);
}

TEST_F(GameManagerTest, UIEventsReachTheGameManager) {
    FrameworkScene s;
    s.Start();
    TestGameManager& game = s.game();

    // Opening the settings pauses a started level and closing them resumes it.
    s.ui->OnSettingsActive(true);
    EXPECT_EQ(game.gameState(), State::Paused);
    s.ui->OnSettingsActive(false);
    EXPECT_EQ(game.gameState(), State::Started);

    // The switch edits the record's own settings object; the change is saved.
    s.ui->settingsData()->hapticsEnabled = false;
    s.ui->OnSettignsChanged(s.ui->settingsData());
    EXPECT_FALSE(game.gameData().settingsData->hapticsEnabled);
    EXPECT_EQ(ReadJson(SavePath())["settingsData"]["hapticsEnabled"], false);
    // Loading applied the settings once; the change applies them again.
    ASSERT_EQ(game.appliedSettings.size(), 2u);
    // appliedSettings holds copies, so the first entry still shows the value from launch although
    // the shared object has since been edited.
    EXPECT_TRUE(game.appliedSettings[0].hapticsEnabled);
    EXPECT_FALSE(game.appliedSettings[1].hapticsEnabled);

    s.ui->OnRestart();  // reaches the override
    EXPECT_EQ(game.restartCalls, 1);
    s.ui->OnNextLevel();
    EXPECT_EQ(game.gameData().progressionLevel, 1);

    // Disabling the manager must drop all four subscriptions; a sum of zero means no listener is
    // left on any of them.
    game.SetEnabled(false);
    EXPECT_EQ(s.ui->OnRestart.Count() + s.ui->OnSettignsChanged.Count() + s.ui->OnNextLevel.Count() +
                  s.ui->OnSettingsActive.Count(),
              0u);
}

TEST_F(GameManagerTest, NextLevelThenRestartRestoresTheLevelStartCurrency) {
    FrameworkScene s;
    s.Start();
    TestGameManager& game = s.game();

    // Before any NextLevel nothing was recorded: a restart keeps the coins.
    game.AddCoin(25);
    game.RestartLevel();
    EXPECT_EQ(game.gameData().softCurrency, 25);
    EXPECT_EQ(game.gameData().attemptNumber, 1);

    game.AddCoin(5);
    // Moving on records the 25 + 5 = 30 coins as the new level's starting amount, clears the
    // attempt count and saves.
    game.NextLevel();
    EXPECT_EQ(game.gameData().progressionLevel, 1);
    EXPECT_EQ(game.gameData().attemptNumber, 0);
    EXPECT_EQ(game.levelStartSoftCurrency(), 30);
    EXPECT_EQ(ReadJson(SavePath())["progressionLevel"], 1);

    game.AddCoin(20);
    EXPECT_EQ(ReadJson(SavePath())["softCurrency"], 30);  // coins alone are not a save point
    // The 20 coins earned since are given up: 50 goes back to the recorded 30.
    game.RestartLevel();
    EXPECT_EQ(game.gameData().softCurrency, 30);
    EXPECT_EQ(game.gameData().attemptNumber, 1);
    EXPECT_EQ(ReadJson(SavePath())["attemptNumber"], 1);
    // NextLevel doesn't start a level by itself, or there would be a fourth entry.
    EXPECT_EQ(game.statesAtStartLevel.size(), 3u);  // launch and two restarts
    EXPECT_EQ(game.gameState(), State::Started);
    // Each restart logs one line through the error channel, and nothing else in this run does.
    ASSERT_EQ(m_Log.errors.size(), 2u);
    EXPECT_EQ(m_Log.errors[0], "RESTART");
}

TEST_F(GameManagerTest, WinAndFailOnlyFromStarted) {
    FrameworkScene s;
    s.Start();
    TestGameManager& game = s.game();

    game.LevelWin();
    EXPECT_EQ(game.gameState(), State::Win);
    EXPECT_FALSE(s.input->enabled());
    game.LevelFail();
    EXPECT_EQ(game.gameState(), State::Win);

    // A restart returns the state to Started, which is what lets the fail count this time; the win
    // after it is then ignored in turn.
    game.RestartLevel();
    game.LevelFail();
    EXPECT_EQ(game.gameState(), State::Fail);
    game.LevelWin();
    EXPECT_EQ(game.gameState(), State::Fail);
}
