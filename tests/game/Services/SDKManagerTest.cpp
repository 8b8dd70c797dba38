// The outside services' start-up in its fixed order, what a failing start skips, and the
// routing of the mediation service's rewarded-video callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Core/AdSettings.h"
#include "ServicesWorld.h"
#include "engine/Platform/IAttribution.h"

using namespace services_test;
using Quillmoor::Core::SDKManager;

namespace {

// Adds nothing to ServicesWorld but a suite name. Each test gets a fresh fixture, so the kept
// event lines can be counted from index 0.
class SDKManagerTest : public ServicesWorld {};

// An attribution client whose start throws, as a broken SDK would.
class ThrowingAttribution : public Engine::IAttribution {
public:
    // Writes no event before it throws, so a start through this client leaves no attribution/start
    // line. The message is what the test looks for in the error log.
    void Start(const Engine::AttributionConfig&) override { throw std::runtime_error("attribution SDK crashed"); }
    bool IsStarted() const override { return false; }
    void TrackEvent(std::string_view) override {}
    void TrackAdRevenue(const Engine::AdRevenue&) override {}
};

// Every outcome OnRVResulted reports while alive.
struct Outcomes {
    // The handler captures this, so an Outcomes must stay where it was built: a copy would leave
    // the handler filling the first object's results.
    Outcomes() {
        token = SDKManager::OnRVResulted.Add([this](const std::string& p, bool ok) { results.emplace_back(p, ok); });
    }
    // OnRVResulted is static and outlives the test. Without the removal, a later outcome would
    // call a handler whose object is gone.
    ~Outcomes() { SDKManager::OnRVResulted.Remove(token); }
    std::vector<std::pair<std::string, bool>> results;
    Engine::EventToken token;
};

}  // namespace

TEST_F(SDKManagerTest, ServicesStartInTheirOrderAndTheAdsLoadOnceTheMediationIsReady) {
    StartServices();
    const std::vector<std::string> expected{
        "second_analytics/start",
        "ads/set_sdk_key",
        "ads/set_user_id",
        "ads/set_verbose_logging",
        "ads/initialize",
        "ads/initialized",
        "attribution/start",
        "purchase_verification/initialize",
        "publisher_analytics/set_whitelist_priority",
        "publisher_analytics/add_whitelist_countries",
        "publisher_analytics/add_whitelist_countries",
        "publisher_analytics/add_whitelist_countries",
        "publisher_analytics/add_whitelist_countries",
        "publisher_analytics/add_whitelist_countries",
        "publisher_analytics/game_start",
        "social/initialize",
        "ads/load",
        "ads/load",
        "ads/banner_created",
        "ads/load",
        "ads/banner_shown",
        "social/initialized",
        "social/activate_app",
    };
    // Compares the whole list, so a missing, extra or swapped event fails here, and the positions
    // used below can be relied on when it passes.
    EXPECT_EQ(NamesSince(0), expected);
    const auto brief = BriefSince(0);
    EXPECT_EQ(brief[8], R"(publisher_analytics/set_whitelist_priority {"level":"P4"})");
    const std::vector<std::string> countries{"br", "ca", "us", "in", "au"};
    // The five country calls sit at positions 9 to 13, right after the priority at 8; i = 2, for
    // example, checks brief[11] against "us".
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(brief[9 + i],
                  R"(publisher_analytics/add_whitelist_countries {"countries":[")" + countries[i] + "\"]}");
    EXPECT_EQ(brief[6], R"(attribution/start {"environment":"production","logLevel":"info","sendInBackground":true})");
    EXPECT_EQ(brief[16], R"(ads/load {"adUnit":"00000000000a0001","format":"interstitial"})");
    EXPECT_EQ(brief[17], R"(ads/load {"adUnit":"00000000000a0002","format":"rewarded"})");
    // The consent state is logged, and nothing else is done about it.
    EXPECT_EQ(std::count_if(log.infos.begin(), log.infos.end(),
                            [](const std::string& l) { return l.find("consent dialog: does not apply") != l.npos; }),
              1);

    // One of each kind loads; the banner's revenue reaches attribution.
    const std::size_t mark = Lines().size();
    // Gives the requested ads time to finish loading. The mark taken before it keeps the start-up
    // lines out of the search.
    world.Step(1.0f);
    const auto later = BriefSince(mark);
    // Each line is looked for anywhere after the mark, so their order is left open. Brief sorts
    // the field keys, so the keys in these strings must stay in alphabetical order to match.
    for (
        const char* line :
        {R"(publisher_analytics/interstitial_load {"network":"Local Test Network","placement":""})",
         R"(publisher_analytics/rewarded_video_load {"network":"Local Test Network","placement":""})",
         R"(publisher_analytics/banner_load {"network":"Local Test Network","placement":""})",
         R"(attribution/ad_revenue {"adUnit":"00000000000a0003","currency":"USD","network":"Local Test Network","placement":"","revenue":0.001,"source":"mediation_sdk"})"})
        EXPECT_NE(std::find(later.begin(), later.end(), line), later.end()) << line;
}

TEST_F(SDKManagerTest, AFailingAttributionStartSkipsTheRestOfItsBlockButNotTheAdsOrCallbacks) {
    ThrowingAttribution broken;
    // Starts from the installed set and swaps one member, so the other services stay the local
    // ones. It has to be installed before StartServices, which is when attribution is started.
    Engine::ServiceSet set = Engine::Services::Current();
    set.attribution = &broken;
    Engine::Services::Install(set);
    StartServices();
    const auto names = NamesSince(0);
    for (const char* skipped : {"purchase_verification/initialize", "publisher_analytics/game_start",
                                "social/initialize", "attribution/start"})
        EXPECT_EQ(std::count(names.begin(), names.end(), skipped), 0) << skipped;
    // The interstitial, the rewarded video and the banner, the same three loads as in an
    // undisturbed start.
    EXPECT_EQ(Count("ads/load"), 3);
    EXPECT_EQ(Count("ads/banner_shown"), 1);
    // Stops the test unless there is exactly one error, which also keeps errors[0] below within
    // range.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("attribution SDK crashed"), std::string::npos);
    // Callbacks are subscribed; revenue tracking (later in the failed block) is not.
    EXPECT_TRUE(network().interstitial.onLoaded);
    EXPECT_TRUE(network().rewarded.onReceivedReward);
    EXPECT_FALSE(network().banner.onRevenuePaid);
    world.Step(1.0f);
    EXPECT_EQ(Count("publisher_analytics/banner_load"), 1);
}

TEST_F(SDKManagerTest, WithoutAnAdsControllerTheRewardedHandlersStillSayNotReadyReloadAndReportOnce) {
    // Cleared before the start, so Initialize already runs without the controller.
    objects.sdkManager->m_AdManager = nullptr;
    StartServices();
    EXPECT_EQ(Count("ads/load"), 0);  // nothing is loaded without the controller
    ASSERT_TRUE(network().rewarded.onDisplayFailed);

    Outcomes outcomes;
    const std::size_t mark = Lines().size();
    // Goes straight to the network, since there is no controller to ask. Nothing was loaded, so
    // the show fails and the display-failed handler has to do the rest.
    network().ShowRewardedAd(Quillmoor::Core::AdSettings::RewardedAdUnit(), "shop");
    world.StepFrames(2);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Ad not ready"});
    EXPECT_EQ(Count("ads/load", mark), 1);  // a new rewarded video is asked for
    EXPECT_EQ(Count("publisher_analytics/rewarded_video_show_fail", mark), 1);
    // Comparing the full list checks the placement, the failure flag and that the outcome came
    // only once.
    EXPECT_EQ(outcomes.results, (std::vector<std::pair<std::string, bool>>{{"shop", false}}));
}

TEST_F(SDKManagerTest, ARewardedVideoThatPaysOutSendsTheCollectEventFirstThenTheSuccess) {
    StartServices();
    world.Step(1.0f);  // loaded
    Outcomes outcomes;
    std::size_t linesAtOutcome = 0;
    // Notes how many lines exist at the moment the outcome is reported. The line at that count
    // minus one is then the last event sent before it.
    const auto token = SDKManager::OnRVResulted.Add([&](const std::string&, bool) { linesAtOutcome = Lines().size(); });
    const float before = ads().m_InterLastShownTime;

    ads().ShowRV("double_coins");
    EXPECT_TRUE(Toasts().empty());  // one was ready
    world.StepFrames(2);
    EXPECT_TRUE(network().IsShowingFullscreen());
    const std::size_t mark = Lines().size();
    network().OnScreenTap();
    world.StepFrames(2);
    // The handler refers to a local variable, so it is removed before the assertions below, which
    // leave the test at once when they fail.
    SDKManager::OnRVResulted.Remove(token);

    ASSERT_EQ(outcomes.results, (std::vector<std::pair<std::string, bool>>{{"double_coins", true}}));
    // Zero would mean the handler never ran, and the unsigned subtraction below would wrap round
    // to a huge index.
    ASSERT_GT(linesAtOutcome, 0u);
    EXPECT_EQ(Name(Lines()[linesAtOutcome - 1]), "publisher_analytics/rewarded_video_collect");
    EXPECT_EQ(Brief(Lines()[linesAtOutcome - 1]),
              R"(publisher_analytics/rewarded_video_collect {"placement":"double_coins"})");
    // Watching a rewarded video also moves the interstitial's last-shown time forward.
    EXPECT_GT(ads().m_InterLastShownTime, before);
    EXPECT_EQ(Count("ads/load", mark), 1);  // the next rewarded video is on its way
}
