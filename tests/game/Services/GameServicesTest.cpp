// The services in the assembled game: the reports a played level writes, the restart, the
// onboarding steps, no key or token anywhere, the debug panel with and without --debug, and the
// banner clear of the hand and the buttons at phone sizes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Core/BrickwiseDebugger.h"
#include "Core/LocalAdScreen.h"
#include "Core/ServicesHost.h"
#include "Core/UIManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/TownScenePanel.h"
#include "ServicesWorld.h"
#include "UI/UIButton.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Toggle.h"
#include "support/GameFixture.h"

using namespace services_test;
using nlohmann::json;
using Quillmoor::Core::BrickwiseDebugger;

namespace {

// Reaches the log through the scene's services host, so the reference is good only while the
// fixture lives.
Engine::EventLog& Log(testing_game::GameFixture& g) { return g.objects.services.host->services()->log(); }

// Made with the scene, before anything is written: the lines are kept from the first on.
void KeepLines(testing_game::GameFixture& g) { Log(g).SetKeepLines(true); }

// Empty unless KeepLines ran first. The log goes on growing as the game steps, so each call sees
// the lines written up to then.
const std::vector<std::string>& Lines(testing_game::GameFixture& g) { return Log(g).Lines(); }

// The second service's events of that name: their parameter strings and game times.
std::vector<std::pair<std::string, double>> Second(testing_game::GameFixture& g, const std::string& name) {
    // The service is tested before the event name, and parameters and time are read only from a
    // matching line, so lines of other services may have quite different fields. Matches keep the
    // order in which they were written, which lets the tests index them as first and second.
    std::vector<std::pair<std::string, double>> out;
    for (const std::string& line : Lines(g)) {
        const json r = json::parse(line);
        if (r["service"] == "second_analytics" && r["event"] == name)
            out.emplace_back(r["fields"]["parameters"].get<std::string>(), r["time"].get<double>());
    }
    return out;
}

// Runs frame by frame until done() holds, for at most seconds * 75 frames: 60 seconds allow 4500.
// The condition is asked before each frame and once more at the end, so one met by the very last
// frame still counts. It must therefore be free of side effects.
bool StepUntil(testing_game::GameFixture& g, const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 75) && !done(); ++i) g.world().StepFrames(1);
    return done();
}

// The object must have a RectTransform, as the pointer is used unchecked.
Engine::Rect RectOf(const Engine::GameObject& go) { return go.GetComponent<Engine::RectTransform>()->GetScreenRect(); }

// Press and release fall in separate frames, so the game gets a frame to handle each. The
// rectangle is read once, before the press, so both land on the same point even if the press moves
// or resizes the button. A button covered by something else may not get the tap, which is why
// callers first step past the loading screen.
void Tap(testing_game::GameFixture& g, const Engine::GameObject& go) {
    const Engine::Rect r = RectOf(go);
    Engine::InputSource::PointerDown(r.x + r.width / 2, r.y + r.height / 2);
    g.world().StepFrames(1);
    Engine::InputSource::PointerUp(r.x + r.width / 2, r.y + r.height / 2);
    g.world().StepFrames(1);
}

}  // namespace

// The bot plays from a fresh record until level 2 starts, and the lines written on the way are
// then checked against each other and searched for secrets.
TEST(GameServices, AWonFirstLevelReportsItsStartOnboardingStepsAndCompletionWithNoSecretInSight) {
    testing_files::LogCapture log;
    // Capturing begins before the fixture exists, so whatever is printed while the scene is built
    // is searched too.
    testing::internal::CaptureStdout();
    std::string console;
    {
        testing_game::GameFixture g;
        KeepLines(g);
        // Echo puts the event lines on stdout, which the console checks at the end rely on.
        g.objects.services.host->services()->log().SetEcho(true);
        g.StartBot();
        // The second LevelStart is the sign that the first level was won and the next one entered.
        // The 60 seconds only bound the wait.
        ASSERT_TRUE(StepUntil(
            g, [&] { return Second(g, "LevelStart").size() >= 2; }, 60.0f));

        const auto starts = Second(g, "LevelStart");
        EXPECT_EQ(starts[0].first, "LevelNum=1;Currency=0;TimeInApp=0;");
        const auto completes = Second(g, "LevelComplete");
        ASSERT_EQ(completes.size(), 1u);
        // The play time in whole seconds of a fresh record is the game time, cut down.
        const int played = static_cast<int>(completes[0].second);
        // This is the balance after level 2 has started. The second start must carry exactly this
        // amount, while the completion's own currency is left open and only its level and time are
        // checked.
        const int coins = g.game().gameData().softCurrency;
        // rfind with position 0 can match only at the very beginning, so a result of 0 means
        // "starts with".
        EXPECT_EQ(completes[0].first.rfind("LevelNum=1;Currency=", 0), 0u) << completes[0].first;
        EXPECT_NE(completes[0].first.find(";TimeInApp=" + std::to_string(played) + ";"), std::string::npos)
            << completes[0].first;
        EXPECT_EQ(starts[1].first.rfind("LevelNum=2;Currency=" + std::to_string(coins) + ";", 0), 0u)
            << starts[1].first;

        std::vector<std::string> steps;
        for (const auto& [parameters, time] : Second(g, "TutorialStep")) steps.push_back(parameters);
        // The list is exact in order and in repeats: 04_Onboarding_Completed comes both before
        // 04_Initial_Onboarding and at the end, and no step 03 or 06 is reported. A change to the
        // onboarding steps has to be mirrored here.
        EXPECT_EQ(steps, (std::vector<std::string>{"step=00_Initial_Onboarding;", "step=01_Initial_Onboarding;",
                                                   "step=02_Initial_Onboarding;", "step=04_Onboarding_Completed;",
                                                   "step=04_Initial_Onboarding;", "step=05_Initial_Onboarding;",
                                                   "step=07_Initial_Onboarding;", "step=04_Onboarding_Completed;"}));

        // The file holds the same lines as were sent.
        EXPECT_EQ(testing_files::ReadLines(g.dataDir() + "/events.jsonl"), Lines(g));
        const std::string file = testing_files::ReadText(g.dataDir() + "/events.jsonl");
        console = testing::internal::GetCapturedStdout();
        // Proves that the echo really reached the captured text. Without it, the search for
        // secrets below would also pass on an empty string.
        EXPECT_NE(console.find("\"event\":\"LevelComplete\""), std::string::npos);
        // Each configured secret is looked for in the three places text can end up: the event
        // file, the console and the captured log messages.
        for (const std::string& secret : g.content->services.config.Secrets()) {
            EXPECT_EQ(file.find(secret), std::string::npos);
            EXPECT_EQ(console.find(secret), std::string::npos);
            for (const auto* lines : {&log.infos, &log.warnings, &log.errors})
                for (const std::string& line : *lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// The stored level counts from 0 and the reports from 1, so a record with progressionLevel 2 is
// reported as LevelNum=3. Three seconds of stepping give TimeInApp=3, and the 40 stored coins come
// back unchanged in the new level start.
TEST(GameServices, ARestartReportsTheRestartedLevelAndItsPlayTime) {
    testing_files::LogCapture log;
    testing_game::GameFixture g(R"({"progressionLevel": 2, "tutorialStep": 9, "softCurrency": 40})");
    KeepLines(g);
    g.world().Step(3.0f);
    g.game().m_UIManager->Restart();  // the restart button
    const auto restarts = Second(g, "LevelRestart");
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].first, "LevelNum=3;TimeInApp=3;");
    const auto starts = Second(g, "LevelStart");
    ASSERT_EQ(starts.size(), 2u);  // launch, then the restart's level start
    EXPECT_EQ(starts[1].first, "LevelNum=3;Currency=40;TimeInApp=3;");
}

TEST(GameServices, ACompletedStructurePartIsReportedWithTheStoredLevel) {
    testing_files::LogCapture log;
    testing_game::GameFixture g(R"({"progressionLevel": 2, "tutorialStep": 9})");
    KeepLines(g);
    g.world().Step(1.0f);
    g.game().StructurePartCompleted(3);
    const auto parts = Second(g, "StructureTargetComplete");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].first, "GameLevel=2;StructureIndex=3;");  // 0-based, unlike the level reports
}

TEST(GameServices, WithoutDebugTheLevelButtonsDoNothingButTheToggleStillSwitchesTwoBlockCards) {
    testing_files::LogCapture log;
    testing_game::GameFixture g;
    KeepLines(g);
    g.world().Step(3.0f);
    const auto& objects = g.objects.services;
    EXPECT_FALSE(objects.debugPanel->activeSelf());
    BrickwiseDebugger& debugger = *objects.debugger;
    // The panel is inactive, so no tap could reach its buttons. Invoking onClick directly shows
    // that the handlers themselves change nothing, not merely that they are hidden.
    debugger.m_NextLevelButton->m_Button->onClick.Invoke();
    debugger.m_PreviousLevelButton->m_Button->onClick.Invoke();
    EXPECT_EQ(g.game().gameData().progressionLevel, 0);
    EXPECT_TRUE(Second(g, "LevelComplete").empty());
    // Off comes first because the toggle starts on, so both calls are real changes.
    debugger.m_DoubleBLockToggle->SetIsOn(false);
    EXPECT_FALSE(Chest::Instance()->m_IsDoubleBlockEnabled);
    debugger.m_DoubleBLockToggle->SetIsOn(true);
    EXPECT_TRUE(Chest::Instance()->m_IsDoubleBlockEnabled);
}

TEST(GameServices, WithDebugThePanelShowsAndItsButtonsSkipLevelsThroughTheNextLevelStep) {
    testing_files::LogCapture log;
    testing_game::GameFixture g;
    KeepLines(g);
    EnableDebugPanel(g.objects.services);
    g.world().Step(5.0f);  // past the loading screen
    const BrickwiseDebugger& debugger = *g.objects.services.debugger;
    ASSERT_TRUE(g.objects.services.debugPanel->activeInHierarchy());

    // The count of two completions further down also shows that this tap reported nothing.
    Tap(g, debugger.m_PreviousLevelButton->gameObject());  // at level 0: nothing
    EXPECT_EQ(g.game().gameData().progressionLevel, 0);
    Tap(g, debugger.m_NextLevelButton->gameObject());
    EXPECT_EQ(g.game().gameData().progressionLevel, 1);
    Tap(g, debugger.m_PreviousLevelButton->gameObject());
    EXPECT_EQ(g.game().gameData().progressionLevel, 0);
    const auto completes = Second(g, "LevelComplete");
    // The number reported is the stored level after the move: going from 0 to 1 gives LevelNum=1,
    // going back to 0 gives LevelNum=0.
    ASSERT_EQ(completes.size(), 2u);  // both went through the next-level step
    EXPECT_EQ(completes[0].first.rfind("LevelNum=1;", 0), 0u);
    EXPECT_EQ(completes[1].first.rfind("LevelNum=0;", 0), 0u);

    Tap(g, debugger.m_DoubleBLockToggle->gameObject());
    EXPECT_FALSE(Chest::Instance()->m_IsDoubleBlockEnabled);
}

// The parameter is the screen's width and height in pixels.
class BannerLayout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BannerLayout, TheBannerSitsAtTheBottomClearOfTheHandAndTheButtons) {
    const auto [w, h] = GetParam();
    // Set before the fixture is built, so the scene is laid out for this size from the start, and
    // reset only after the fixture is gone, because the resolution is shared by the whole process.
    Engine::Screen::SetResolution(w, h);
    {
        testing_files::LogCapture log;
        testing_game::GameFixture g(R"({"progressionLevel": 1, "tutorialStep": 9})");
        g.world().Step(3.0f);
        g.game().m_UIManager->OnStart();  // the Play button
        g.world().Step(3.0f);             // the gameplay view, with its hand and buttons
        const Engine::GameObject& banner = *g.objects.services.adScreen->m_Banner;
        ASSERT_TRUE(banner.activeInHierarchy());
        const Engine::Rect b = RectOf(banner);
        // Screen y grows upwards from the bottom edge, so "above the banner" below means a y
        // greater than its yMax.
        EXPECT_FLOAT_EQ(b.yMin(), 0.0f);
        EXPECT_FLOAT_EQ(b.width, static_cast<float>(w));
        // At least 48 pixels on the 1200 high screen and 96 on the 2400 one, so a collapsed banner
        // cannot pass the clearance checks.
        EXPECT_GT(b.height, 0.04f * h);

        auto* ui = g.game().m_UIManager.Get();
        const Engine::GameObject& town = ui->m_TownScenePanel->m_TownButton->gameObject();
        const Engine::GameObject& library = ui->m_MergeLibraryPanel->m_OpenButton->gameObject();
        ASSERT_TRUE(town.activeInHierarchy());
        ASSERT_TRUE(library.activeInHierarchy());
        EXPECT_GT(RectOf(town).yMin(), b.yMax());
        EXPECT_GT(RectOf(library).yMin(), b.yMax());

        // Makes sure the loop below has cards to check, as an empty hand would pass it unseen.
        ASSERT_EQ(g.HandCount(), 3);
        const Engine::Camera& cam = *Engine::Camera::main();
        // Cards stand in the world and not on the canvas, so their positions are projected to the
        // screen before they are compared with the banner. The margin of 0.05 * h is 60 pixels at
        // 1200 and 120 at 2400.
        for (Engine::GameObject* card : CardsManager::Instance()->m_Cards->Cards())
            // A card's centre more than its half height above the banner.
            EXPECT_GT(cam.WorldToScreenPoint(card->transform().position()).y, b.yMax() + 0.05f * h);
    }
    Engine::Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, BannerLayout,
                         ::testing::Values(std::make_pair(540, 1200), std::make_pair(1080, 2400)), [](const auto& i) {
                             // Gives test names such as 540x1200. GoogleTest allows only letters,
                             // digits and underscores in this suffix.
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });
