// The ad break, the banner, the rewarded entry point and the test network's screen, which
// pauses the game under a full-screen ad.
#include <gtest/gtest.h>

#include "Core/AdSettings.h"
#include "ServicesWorld.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/GameObject.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"

using namespace services_test;
using Quillmoor::Core::AdManager;
using Quillmoor::Core::AdSettings;

namespace {

class AdManagerTest : public ServicesWorld {
protected:
    // Records the ad break's events with the game time they came at.
    struct Watch {
        Watch() {
            ui = AdManager::OnInterUIActivated.Add([this](bool on) { uiEvents.emplace_back(on, Engine::Time::time); });
            reward = AdManager::OnInterRewardCollected.Add(
                [this](int amount) { rewards.emplace_back(amount, Engine::Time::time); });
        }
        ~Watch() {
            AdManager::OnInterUIActivated.Remove(ui);
            AdManager::OnInterRewardCollected.Remove(reward);
        }
        std::vector<std::pair<bool, float>> uiEvents;
        std::vector<std::pair<int, float>> rewards;
        Engine::EventToken ui, reward;
    };

    Engine::GameObject& Notice() { return ads().m_AdBreakGroup->gameObject(); }
};

constexpr float kFrame = Engine::Time::kFixedFrame;

}  // namespace

TEST_F(AdManagerTest, TheAdBreakShowsTheNoticeRewardsAndThenShowsTheInterstitial) {
    StartServices();
    world.Step(1.0f);
    ASSERT_TRUE(network().IsInterstitialReady(AdSettings::InterstitialAdUnit()));
    Watch watch;
    const float called = Engine::Time::time;
    ads().ForceInterstitialSequence(0.0f);
    EXPECT_FLOAT_EQ(ads().m_InterLastShownTime, called);
    world.StepFrames(1);  // a wait of 0 lasts one frame
    ASSERT_EQ(watch.uiEvents.size(), 1u);
    EXPECT_TRUE(watch.uiEvents[0].first);
    EXPECT_TRUE(Notice().activeSelf());
    EXPECT_FLOAT_EQ(ads().m_AdBreakGroup->alpha(), 1.0f);  // opaque at once, no fade-in
    EXPECT_TRUE(ads().m_TransparentBackgroundController->m_Background->gameObject().activeSelf());

    world.Step(0.3f);
    ASSERT_EQ(watch.rewards.size(), 1u);
    EXPECT_EQ(watch.rewards[0].first, 20);
    EXPECT_NEAR(watch.rewards[0].second - watch.uiEvents[0].second, 0.2f, 1.5f * kFrame);
    for (int i = 0; i < 200 && !network().IsShowingFullscreen(); ++i) world.StepFrames(1);
    ASSERT_TRUE(network().IsShowingFullscreen());
    EXPECT_EQ(network().ShowingAd()->placement, "interstitial");
    EXPECT_NEAR(Engine::Time::time - called, 1.7f, 2.5f * kFrame);

    // The player taps the test ad away: the notice goes at once and a new interstitial loads.
    const std::size_t mark = Lines().size();
    network().OnScreenTap();
    world.StepFrames(2);
    EXPECT_FALSE(network().IsShowingFullscreen());
    ASSERT_EQ(watch.uiEvents.size(), 2u);
    EXPECT_FALSE(watch.uiEvents[1].first);
    EXPECT_FALSE(Notice().activeSelf());
    EXPECT_EQ(Count("ads/load", mark), 1);
}

TEST_F(AdManagerTest, NothingIsShownWithoutAReadyInterstitialAndRemovingANeverShownNoticeDoesNothing) {
    StartServices();
    Watch watch;
    ads().DisableAdInfo("interstitial", Engine::AdInfo{});
    EXPECT_TRUE(watch.uiEvents.empty());

    // Still loading: the request is dropped (a load is asked for, which the network ignores
    // while one is on its way).
    ads().ForceInterstitialSequence(0.0f);
    world.Step(2.0f);
    EXPECT_TRUE(watch.uiEvents.empty());
    EXPECT_FALSE(network().IsShowingFullscreen());
}

TEST_F(AdManagerTest, LoadAdsBeforeTheServiceIsReadyRequestsNothingAndASecondOneReplacesTheBanner) {
    AdManager::LoadAds();  // the network was never initialised
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(log.warnings.size(), 1u);

    StartServices();
    EXPECT_TRUE(AdManager::isBannerCreated);
    EXPECT_FALSE(AdManager::IsFirstInterLoad);
    EXPECT_FALSE(AdManager::IsFirstRVLoad);
    const std::size_t mark = Lines().size();
    AdManager::LoadAds();
    const auto names = NamesSince(mark);
    const auto destroyed = std::find(names.begin(), names.end(), "ads/banner_destroyed");
    const auto created = std::find(names.begin(), names.end(), "ads/banner_created");
    ASSERT_NE(destroyed, names.end());
    EXPECT_LT(destroyed, created);
}

TEST_F(AdManagerTest, ARewardedVideoThatIsNotReadySaysSoTwiceAndFailsOnce) {
    StartServices();  // the first rewarded video is still loading
    int failures = 0;
    const auto token =
        Quillmoor::Core::SDKManager::OnRVResulted.Add([&](const std::string&, bool ok) { failures += ok ? 0 : 1; });
    ads().ShowRV("revive");
    world.Step(1.0f);
    Quillmoor::Core::SDKManager::OnRVResulted.Remove(token);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Ad not ready", "Ad not ready"}));
    EXPECT_EQ(failures, 1);
}

TEST_F(AdManagerTest, TheGameIsPausedUnderTheTestAdWhichTakesEveryTapAndClosesOnOne) {
    StartServices();
    world.Step(5.0f);  // past the loading screen
    Engine::GameObject& banner = *objects.adScreen->m_Banner;
    EXPECT_TRUE(banner.activeSelf());

    ads().ForceInterstitialSequence(0.0f);
    world.Step(1.8f);
    ASSERT_TRUE(network().IsShowingFullscreen());
    EXPECT_TRUE(objects.adScreen->m_Fullscreen->activeSelf());
    EXPECT_TRUE(Engine::Audio::IsPaused());
    // Whatever is under the middle of the screen, the test ad is hit first.
    const auto hits = Engine::EventSystem::RaycastAll(scene(), {540.0f, 1200.0f});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.Get(), objects.adScreen->m_Fullscreen.Get());

    Tap(*objects.adScreen->m_Fullscreen);
    world.StepFrames(2);
    EXPECT_FALSE(network().IsShowingFullscreen());
    EXPECT_FALSE(objects.adScreen->m_Fullscreen->activeSelf());
    EXPECT_FALSE(Engine::Audio::IsPaused());
}
