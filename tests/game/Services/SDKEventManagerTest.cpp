// The analytics catalogue: each report and the lines it writes for each service, in order.
// Attribution lines carry the event's configured name, never its token.
#include <gtest/gtest.h>

#include <functional>

#include "Core/AdSettings.h"
#include "ServicesWorld.h"

using namespace services_test;
using Quillmoor::Core::AdSettings;
using Quillmoor::Core::SDKEventManager;

namespace {

class SDKEventManagerTest : public ServicesWorld {};

// One row of the catalogue: a call on the manager and everything it may write. The name serves
// only to tell the rows apart in a failure message.
struct Case {
    const char* name;
    // The fixed signature lets the rows use short lambdas taking auto&, which are instantiated for
    // SDKEventManager.
    std::function<void(SDKEventManager&)> report;
    // Each line reads service/event, a space, then the fields as JSON with their keys in
    // alphabetical order. An empty list means the report must write nothing at all, which is how
    // the caps and the non-milestones are tested.
    std::vector<std::string> lines;
};

// The format is Interstitial whatever the unit, yet the rewarded and banner rows expect rewarded
// and banner events. The kind of ad must therefore be told from the unit id and not from this
// field. "Net" and "shop" are the values that return as network and placement in the expected
// lines.
Engine::AdInfo Info(const std::string& unit) {
    return Engine::AdInfo{unit, Engine::AdFormat::Interstitial, "Net", "shop", 0.0};
}

}  // namespace

// Runs each row on the same manager and compares exactly the lines it added.
TEST_F(SDKEventManagerTest, EveryReportWritesItsLinesForEachService) {
    // Publisher events are held back until the mediation service is ready, so the services are
    // started and given a second before the first row. Lines written during that start fall before
    // the first mark.
    StartServices();
    world.Step(1.0f);
    // The ad rows capture these ids by reference, so they have to outlive the loop that calls the
    // reports.
    const std::string inter = AdSettings::InterstitialAdUnit(), rv = AdSettings::RewardedAdUnit(),
                      banner = AdSettings::BannerAdUnit();
    // Only the code is expected in the reports, as "reason":204. The message does not appear in
    // them.
    const Engine::AdError error{204, "no fill"};
    // Rows come in pairs around each limit. Level 300 is still reported and 301 is not. Tutorial
    // steps are padded to two digits, so 4 gives 04, 0 gives 00 and 10 stays 10. Completing level
    // 5 adds level_complete_5 after the general level_complete, while level 6 writes only the
    // general one. Interstitials work the same way at 30, but rewarded videos have no general
    // event: a count of 3 writes one line and 4 writes none.
    const std::vector<Case> cases{
        {"LevelStarted",
         [](auto& e) { e.LevelStarted(3, 42, 100); },
         {R"(publisher_analytics/level_start {"attempt":1,"isTutorial":false,"level":3,"missionName":"Level","missionType":"Level","score":100})",
          R"(second_analytics/LevelStart {"parameters":"LevelNum=3;Currency=100;TimeInApp=42;"})"}},
        {"LevelStarted at the cap",
         [](auto& e) { e.LevelStarted(300, 1, 2); },
         {R"(publisher_analytics/level_start {"attempt":1,"isTutorial":false,"level":300,"missionName":"Level","missionType":"Level","score":2})",
          R"(second_analytics/LevelStart {"parameters":"LevelNum=300;Currency=2;TimeInApp=1;"})"}},
        {"LevelStarted above the cap", [](auto& e) { e.LevelStarted(301, 1, 2); }, {}},
        {"LevelCompleted",
         [](auto& e) { e.LevelCompleted(2, 61, 95); },
         {R"(publisher_analytics/level_complete {"attempt":1,"isTutorial":false,"level":2,"missionName":"Level","missionType":"Level","score":95})",
          R"(second_analytics/LevelComplete {"parameters":"LevelNum=2;Currency=95;TimeInApp=61;"})"}},
        {"LevelFailed",
         [](auto& e) { e.LevelFailed(4, 130); },
         {R"(publisher_analytics/level_fail {"attempt":1,"isTutorial":false,"level":4,"missionName":"Level","missionType":"Level"})",
          R"(second_analytics/LevelFail {"parameters":"LevelNum=4;TimeInApp=130;"})"}},
        {"LevelFailed above the cap", [](auto& e) { e.LevelFailed(400, 1); }, {}},
        {"LevelRestarted",
         [](auto& e) { e.LevelRestarted(4, 131); },
         {R"(publisher_analytics/level_restart {"attempt":1,"isTutorial":false,"level":4,"missionName":"Level","missionType":"Level"})",
          R"(publisher_analytics/level_abandoned {"level":4})",
          R"(second_analytics/LevelRestart {"parameters":"LevelNum=4;TimeInApp=131;"})"}},
        {"StructurePartCompleted",
         [](auto& e) { e.StructurePartCompleted(4, 2); },
         {R"(second_analytics/StructureTargetComplete {"parameters":"GameLevel=4;StructureIndex=2;"})"}},
        {"StructurePartCompleted above the cap", [](auto& e) { e.StructurePartCompleted(301, 0); }, {}},
        {"TutorialStep",
         [](auto& e) { e.TutorialStep(4, "Onboarding_Completed"); },
         {R"(publisher_analytics/level_start {"attempt":1,"isTutorial":true,"level":1,"missionName":"04_Onboarding_Completed","missionType":"tutorial"})",
          R"(second_analytics/TutorialStep {"parameters":"step=04_Onboarding_Completed;"})"}},
        {"TutorialStep 10",
         [](auto& e) { e.TutorialStep(10, "X"); },
         {R"(publisher_analytics/level_start {"attempt":1,"isTutorial":true,"level":1,"missionName":"10_X","missionType":"tutorial"})",
          R"(second_analytics/TutorialStep {"parameters":"step=10_X;"})"}},
        {"TutorialStep 0",
         [](auto& e) { e.TutorialStep(0, "X"); },
         {R"(publisher_analytics/level_start {"attempt":1,"isTutorial":true,"level":1,"missionName":"00_X","missionType":"tutorial"})",
          R"(second_analytics/TutorialStep {"parameters":"step=00_X;"})"}},
        {"MissionStarted",
         [](auto& e) { e.MissionStarted(7, "Build"); },
         {R"(publisher_analytics/mission_started {"attempt":1,"isTutorial":false,"missionId":"7","missionName":"Build","missionType":"mission"})"}},
        {"MissionCompleted",
         [](auto& e) { e.MissionCompleted(7, "Build"); },
         {R"(publisher_analytics/mission_step {"isTutorial":false,"missionId":"7","missionName":"Build","missionType":"mission_completed","userScore":1})",
          R"(second_analytics/MissionCompleted {"parameters":"MissionNum=7;MissionName=Build;"})"}},
        {"MissionClaimed",
         [](auto& e) { e.MissionClaimed(12, 3, 600, "M"); },
         {R"(publisher_analytics/mission_step {"isTutorial":false,"missionId":"3","missionName":"M","missionType":"mission_claimed_12","userScore":1})",
          R"(second_analytics/MissionClaimed {"parameters":"Level=12;MissionNum=3;TimeInApp=600;"})"}},
        {"UIInteraction",
         [](auto& e) { e.UIInteraction("Shop", SDKEventManager::UIAction::click); },
         {R"(publisher_analytics/ui_interaction {"action":"click","uiName":"Shop"})",
          R"(second_analytics/UIinteraction {"parameters":"UIName=Shop;UIAction=click;"})"}},
        {"SetupExperimentBucket",
         [](auto& e) { e.SetupExperimentBucket("colours", "B"); },
         {R"(publisher_analytics/ab_cohort {"cohort":"B","experiment":"colours"})"}},
        {"SetupExperimentBucket without a name", [](auto& e) { e.SetupExperimentBucket("", "B"); }, {}},
        {"LevelCompletedTargetedEvent milestone",
         [](auto& e) { e.LevelCompletedTargetedEvent(5); },
         {R"(attribution/event {"name":"level_complete"})", R"(attribution/event {"name":"level_complete_5"})"}},
        {"LevelCompletedTargetedEvent other",
         [](auto& e) { e.LevelCompletedTargetedEvent(6); },
         {R"(attribution/event {"name":"level_complete"})"}},
        {"WatchInterstitialTargetedEvent other",
         [](auto& e) { e.WatchInterstitialTargetedEvent(7); },
         {R"(attribution/event {"name":"watch_interstitial"})"}},
        {"WatchInterstitialTargetedEvent milestone",
         [](auto& e) { e.WatchInterstitialTargetedEvent(30); },
         {R"(attribution/event {"name":"watch_interstitial"})",
          R"(attribution/event {"name":"watch_interstitial30"})"}},
        {"WatchRVTargetedEvent other", [](auto& e) { e.WatchRVTargetedEvent(4); }, {}},
        {"WatchRVTargetedEvent milestone",
         [](auto& e) { e.WatchRVTargetedEvent(3); },
         {R"(attribution/event {"name":"watch_rewarded_3"})"}},
        {"PlayerRetentionTargetedEvent",
         [](auto& e) { e.PlayerRetentionTargetedEvent(7); },
         {R"(attribution/event {"name":"retention_day_7"})"}},
        {"PlayerRetentionTargetedEvent other", [](auto& e) { e.PlayerRetentionTargetedEvent(2); }, {}},
        {"OnAdLoaded interstitial",
         [&](auto& e) { e.OnAdLoaded(inter, Info(inter)); },
         {R"(publisher_analytics/interstitial_load {"network":"Net","placement":"shop"})"}},
        {"OnAdLoaded unknown unit", [&](auto& e) { e.OnAdLoaded("00000000000c0001", Info(inter)); }, {}},
        {"OnAdLoaded no unit", [&](auto& e) { e.OnAdLoaded("", Info(inter)); }, {}},
        {"OnAdLoadFail rewarded",
         [&](auto& e) { e.OnAdLoadFail(rv, error); },
         {R"(publisher_analytics/rewarded_video_load_fail {"network":"no_network","placement":"no_placement","reason":204})"}},
        {"OnAdLoadFail banner",
         [&](auto& e) { e.OnAdLoadFail(banner, error); },
         {R"(publisher_analytics/banner_load_fail {"network":"no_network","reason":204})"}},
        // The game assigns no watched-ads counts, so no milestone follows.
        {"OnAdDisplayed interstitial",
         [&](auto& e) { e.OnAdDisplayed(inter, Info(inter)); },
         {R"(publisher_analytics/interstitial_start {"network":"Net","placement":"shop"})"}},
        {"OnAdDisplayed banner",
         [&](auto& e) { e.OnAdDisplayed(banner, Info(banner)); },
         {R"(publisher_analytics/banner_show {"network":"Net","placement":"shop"})"}},
        {"OnAdDisplayFailed rewarded",
         [&](auto& e) {
             // A failed display comes with the ad's info, so the real network and placement are
             // reported next to the reason. A failed load has no such info, hence the no_network
             // and no_placement in the rows for it.
             e.OnAdDisplayFailed(rv, Engine::AdError{-3, ""}, Info(rv));
         },
         {R"(publisher_analytics/rewarded_video_show_fail {"network":"Net","placement":"shop","reason":-3})"}},
        {"OnAdClicked rewarded",
         [&](auto& e) { e.OnAdClicked(rv, Info(rv)); },
         {R"(publisher_analytics/rewarded_video_click {"network":"Net","placement":"shop"})"}},
        {"OnAdClicked interstitial", [&](auto& e) { e.OnAdClicked(inter, Info(inter)); }, {}},
        {"OnAdHidden rewarded",
         [&](auto& e) { e.OnAdHidden(rv, Info(rv)); },
         {R"(publisher_analytics/rewarded_video_end {"network":"Net","placement":"shop"})"}},
        {"OnReceivedReward any unit",
         [&](auto& e) { e.OnReceivedReward(banner, {}, Info(banner)); },
         {R"(publisher_analytics/rewarded_video_collect {"placement":"shop"})"}},
    };
    for (const Case& c : cases) {
        // Lines are only ever added during the loop, so their count before the call marks where
        // this row's output begins.
        const std::size_t mark = Lines().size();
        c.report(events());
        // Gives anything sent on a later frame the chance to arrive, so that it is compared with
        // its own row and does not spill into the next one.
        world.StepFrames(1);
        // Compares the whole list, so a missing line, an extra one or a changed order all fail.
        EXPECT_EQ(BriefSince(mark), c.lines) << c.name;
    }
    // No token in the clear, whatever was sent.
    for (const std::string& line : Lines())
        for (const std::string& secret : content.config.Secrets())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Starts without StartServices, so the reports are made while the mediation service is down. It
// then starts the service and checks that the held events arrive complete, once each and in the
// order they were reported.
TEST_F(SDKEventManagerTest, PublisherEventsWaitForTheMediationServiceTheOthersGoAtOnce) {
    events().LevelStarted(1, 0, 0);
    events().TutorialStep(1, "Initial_Onboarding");
    events().TutorialStep(2, "Second_Step");  // its text is built where the first one's was
    {
        const std::string name = "Build a wall, then a roof";
        // The string is destroyed at the closing brace, long before the event goes out, so the
        // waiting event has to hold its own copy. The full name expected at the end shows that it
        // does.
        events().MissionStarted(7, name);  // the name is gone before the event is sent
    }
    // Four reports give three lines here, since a started mission is reported to the publisher's
    // service only.
    EXPECT_EQ(NamesSince(0), (std::vector<std::string>{"second_analytics/LevelStart", "second_analytics/TutorialStep",
                                                       "second_analytics/TutorialStep"}));
    world.Step(1.0f);  // the mediation service was never started: they keep waiting
    // Time alone must not release the events, nor may they be dropped: the same ones are expected
    // after the start below.
    EXPECT_EQ(Count("publisher_analytics/level_start"), 0);

    // Called directly on the SDK manager, after the reports, so that the service becomes ready
    // while events are already waiting.
    sdk().Initialize();
    world.StepFrames(3);
    const auto names = NamesSince(0);
    // Counting from this position on ties the events to the moment the service became ready. None
    // had been written a moment before the start, and all must come after this line.
    const auto ready = std::find(names.begin(), names.end(), "ads/initialized");
    ASSERT_NE(ready, names.end());
    // Three, because tutorial steps also go to the publisher as level_start: one from LevelStarted
    // and two from TutorialStep.
    EXPECT_EQ(std::count(ready, names.end(), "publisher_analytics/level_start"), 3);
    std::vector<std::string> waited;
    // The slash before and the space after the name match the whole event name in a brief line.
    // The second service's LevelStart is spelled differently and stays out.
    for (const std::string& line : BriefSince(0))
        if (line.find("/level_start ") != std::string::npos || line.find("/mission_started ") != std::string::npos)
            waited.push_back(line);
    // The waiting events go out first in, first out, each with its own text: 01_Initial_Onboarding
    // must not have been overwritten by 02_Second_Step. The list has to match in full, so an event
    // sent twice would fail as well.
    EXPECT_EQ(
        waited,
        (std::vector<std::string>{
            R"(publisher_analytics/level_start {"attempt":1,"isTutorial":false,"level":1,"missionName":"Level","missionType":"Level","score":0})",
            R"(publisher_analytics/level_start {"attempt":1,"isTutorial":true,"level":1,"missionName":"01_Initial_Onboarding","missionType":"tutorial"})",
            R"(publisher_analytics/level_start {"attempt":1,"isTutorial":true,"level":1,"missionName":"02_Second_Step","missionType":"tutorial"})",
            R"(publisher_analytics/mission_started {"attempt":1,"isTutorial":false,"missionId":"7","missionName":"Build a wall, then a roof","missionType":"mission"})"}));
}
