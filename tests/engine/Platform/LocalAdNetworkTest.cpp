/*
 * Checks the simulated ad network: initialisation, loading, full-screen ads, banners and random
 * fill. Calls on the network mostly queue work, and callbacks arrive in a later Update, so a test
 * calls, advances frames and then compares the list of callbacks in order. The fixture writes each
 * callback down as text and drives time by a frame counter at 75 frames per second, which lets
 * tests pin an event to an exact frame. The network must have a key and be initialised before
 * loads can succeed.
 */
#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/Platform/LocalAdNetwork.h"
#include "engine/Time/Time.h"

using namespace Engine;

namespace {

const std::string kInter = "00000000000a0001";
const std::string kReward = "00000000000a0002";
const std::string kBanner = "00000000000a0003";

// A network with every callback written down as "<format>.<callback> <detail>".
class LocalAdNetworkTest : public ::testing::Test {
protected:
    // Also called directly by a test that replaces the network, since the new one has no
    // callbacks.
    void SetUp() override {
        Wire(network.interstitial, "inter");
        Wire(network.rewarded, "reward");
        Wire(network.banner, "banner");
        network.onInitialized = [this](const MediationConfiguration&) { calls.push_back("initialized"); };
    }

    void Wire(AdCallbacks& c, const std::string& tag) {
        // The tag is captured by value because the callbacks outlive the argument they were wired
        // with.
        c.onLoaded = [this, tag](const std::string&, const AdInfo& i) {
            calls.push_back(tag + ".loaded " + i.networkName);
        };
        c.onLoadFailed = [this, tag](const std::string&, const AdError& e) {
            calls.push_back(tag + ".loadFailed " + std::to_string(e.code));
        };
        c.onDisplayed = [this, tag](const std::string&, const AdInfo& i) {
            calls.push_back(tag + ".displayed " + i.placement);
        };
        c.onDisplayFailed = [this, tag](const std::string&, const AdError& e, const AdInfo& i) {
            calls.push_back(tag + ".displayFailed " + std::to_string(e.code) + " " + i.placement);
        };
        c.onClicked = [this, tag](const std::string&, const AdInfo&) { calls.push_back(tag + ".clicked"); };
        c.onHidden = [this, tag](const std::string&, const AdInfo& i) {
            calls.push_back(tag + ".hidden " + i.placement);
        };
        c.onRevenuePaid = [this, tag](const std::string& unit, const AdInfo& i) {
            // to_string gives six decimals, so 0.02 becomes 0.020000 and its first five characters
            // are 0.020.
            calls.push_back(tag + ".revenue " + unit + " " + std::to_string(i.revenue).substr(0, 5));
        };
        c.onReceivedReward = [this, tag](const std::string&, const AdReward& r, const AdInfo&) {
            calls.push_back(tag + ".reward " + r.label + " " + std::to_string(r.amount));
        };
        c.onExpanded = [this, tag](const std::string&, const AdInfo&) { calls.push_back(tag + ".expanded"); };
        c.onCollapsed = [this, tag](const std::string&, const AdInfo&) { calls.push_back(tag + ".collapsed"); };
    }

    // Advances game time in fixed frames, as the main loop does.
    void Frames(int count) {
        // Time is the frame number times the frame length, not a running sum, so rounding errors
        // do not build up and the frame limits in the tests stay exact.
        for (int i = 0; i < count; ++i) network.Update(static_cast<float>(++frame) * Time::kFixedFrame);
    }
    // Rounds to the nearest frame: 1 second is 75 frames and 2 seconds are 150.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 75.0f + 0.5f)); }

    void StartNetwork() {
        network.SetSdkKey("key");
        network.Initialize({kInter, kReward, kBanner});
        // Initialisation completes in an Update, not in the call. Its callback is cleared next, so
        // tests start with an empty list.
        Frames(1);
        calls.clear();
    }

    // Takes the calls seen so far.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    LocalAdNetwork network;
    std::vector<std::string> calls;
    // Never goes back, even when a test swaps the network, so a fresh network may see its first
    // update at a late time.
    int frame = 0;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LocalAdNetworkTest, InitialisesAtTheNextUpdateOnlyWithAKey) {
    {
        PlatformTest::LogCapture log;
        // Without a key the request is refused with one error and is not kept: three frames later
        // nothing has started.
        network.Initialize({kInter});
        Frames(3);
        EXPECT_FALSE(network.IsInitialized());
        EXPECT_EQ(log.errors.size(), 1u);
    }
    network.SetSdkKey("key");
    network.Initialize({kInter});
    // Even with a key, the state and the callback wait for the next Update.
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_EQ(Take(), Calls{"initialized"});
    // The initialized callback comes once and is not repeated by further updates.
    Frames(5);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LocalAdNetworkTest, LoadIsReadyOneSecondLater) {
    StartNetwork();
    network.LoadInterstitial(kInter);
    // One frame short of the 75 that make a second; the next frame delivers the ad.
    Frames(74);
    EXPECT_FALSE(network.IsInterstitialReady(kInter));
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_TRUE(network.IsInterstitialReady(kInter));
    EXPECT_EQ(Take(), Calls{"inter.loaded Local Test Network"});
    ASSERT_TRUE(network.GetAdInfo(kInter).has_value());
    EXPECT_EQ(network.GetAdInfo(kInter)->format, AdFormat::Interstitial);

    network.LoadInterstitial(kInter);  // already ready: nothing new
    Seconds(2.0f);
    EXPECT_TRUE(Take().empty());
}

// How a shown full-screen ad ends, per format and per way of closing it.
TEST_F(LocalAdNetworkTest, FullscreenAdShowsUntilTapOrThreeSeconds) {
    const struct {
        AdFormat format;
        bool tap;
        // Counted from the frame that displays the ad. That frame plus 224 makes 225, which is
        // three seconds at 75 frames each; after a tap the very next frame closes it.
        int framesToClose;
        Calls atClose;
    } cases[] = {
        {AdFormat::Interstitial, true, 1, {"inter.hidden menu"}},
        {AdFormat::Interstitial, false, 224, {"inter.hidden menu"}},
        {AdFormat::Rewarded, true, 1, {"reward.reward coins 1", "reward.hidden menu"}},
        {AdFormat::Rewarded, false, 224, {"reward.reward coins 1", "reward.hidden menu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format == AdFormat::Rewarded ? "rewarded" : "interstitial") +
                     (c.tap ? " tap" : " timeout"));
        // Starts each case without leftovers such as a loaded ad. The callbacks go with the old
        // network, so SetUp has to wire them again.
        network = LocalAdNetwork();
        SetUp();
        StartNetwork();
        const bool rewarded = c.format == AdFormat::Rewarded;
        const std::string unit = rewarded ? kReward : kInter;
        const std::string tag = rewarded ? "reward" : "inter";
        rewarded ? network.LoadRewardedAd(unit) : network.LoadInterstitial(unit);
        Seconds(1.0f);
        Take();

        rewarded ? network.ShowRewardedAd(unit, "menu") : network.ShowInterstitial(unit, "menu");
        // The network counts as showing at once, while the displayed callback waits for the next
        // frame.
        EXPECT_TRUE(network.IsShowingFullscreen());
        EXPECT_TRUE(Take().empty());  // nothing from inside the call
        Frames(1);
        // Display and revenue arrive in the same update, in this order.
        EXPECT_EQ(Take(),
                  (Calls{tag + ".displayed menu", tag + ".revenue " + unit + (rewarded ? " 0.020" : " 0.010")}));
        // Showing uses the ad up, so another load is needed before the next show.
        EXPECT_FALSE(rewarded ? network.IsRewardedAdReady(unit) : network.IsInterstitialReady(unit));

        if (c.tap) network.OnScreenTap();
        // For a tap this is zero frames, which checks that the tap itself neither closes the ad
        // nor calls back. For a timeout it is 223 frames, ending just before the limit.
        Frames(c.framesToClose - 1);
        EXPECT_TRUE(network.IsShowingFullscreen());
        EXPECT_TRUE(Take().empty());
        Frames(1);
        EXPECT_FALSE(network.IsShowingFullscreen());
        // For rewarded ads the reward comes before hidden, and closing by a tap grants it just
        // like the timeout.
        EXPECT_EQ(Take(), c.atClose);
    }
}

TEST_F(LocalAdNetworkTest, ShowingWithoutAReadyAdFailsToDisplay) {
    // The failure is still delivered through Update, although the network has not been
    // initialised.
    network.ShowRewardedAd(kReward, "early");  // not even initialised
    Frames(1);
    EXPECT_EQ(Take(), Calls{"reward.displayFailed -1 early"});

    StartNetwork();
    // Initialised this time but never loaded, so the code is NotReady instead of -1.
    network.ShowRewardedAd(kReward, "shop");
    Frames(1);
    EXPECT_EQ(Take(), Calls{"reward.displayFailed " + std::to_string(int(AdErrorCode::NotReady)) + " shop"});

    network.LoadInterstitial(kInter);
    network.LoadRewardedAd(kReward);
    Seconds(1.0f);
    Take();
    network.ShowInterstitial(kInter, "a");
    network.ShowRewardedAd(kReward, "b");  // one full-screen ad at a time
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"inter.displayed a", "inter.revenue " + kInter + " 0.010",
                             "reward.displayFailed " + std::to_string(int(AdErrorCode::AlreadyShowing)) + " b"}));
    // The refused show did not use up its ad.
    EXPECT_TRUE(network.IsRewardedAdReady(kReward));
}

TEST_F(LocalAdNetworkTest, LoadFailures) {
    network.LoadInterstitial(kInter);  // before initialisation
    Frames(1);
    EXPECT_EQ(Take(), Calls{"inter.loadFailed -1"});

    StartNetwork();
    network.LoadInterstitial("");
    // At a fill rate of zero no load can succeed.
    network.settings().fillRate = 0.0f;
    network.LoadRewardedAd(kReward);
    Frames(1);
    // An invalid unit is reported at the next update, while the valid request is still pending and
    // fails only after the full load time.
    EXPECT_EQ(Take(), Calls{"inter.loadFailed " + std::to_string(int(AdErrorCode::InvalidAdUnit))});
    Seconds(1.0f);
    EXPECT_EQ(Take(), Calls{"reward.loadFailed 204"});
    EXPECT_FALSE(network.IsRewardedAdReady(kReward));
}

// The game reloads from inside the hidden callback; that load runs its full second.
TEST_F(LocalAdNetworkTest, CallbacksMayCallBackIn) {
    StartNetwork();
    // Replaces the callback wired by the fixture, so the list gets a plain "hidden" without tag or
    // placement.
    network.interstitial.onHidden = [this](const std::string& unit, const AdInfo&) {
        calls.push_back("hidden");
        network.LoadInterstitial(unit);
    };
    network.LoadInterstitial(kInter);
    Seconds(1.0f);
    network.ShowInterstitial(kInter, "p");
    // Show, click and tap all happen before the next update, which must then deliver their
    // callbacks in the order of the calls.
    network.ClickFullscreenAd();
    network.OnScreenTap();
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"inter.loaded Local Test Network", "inter.displayed p",
                             "inter.revenue " + kInter + " 0.010", "inter.clicked", "hidden"}));
    // The reload counts from the frame that ran the hidden callback: not ready after 74 more
    // frames, ready on the 75th.
    Frames(74);
    EXPECT_FALSE(network.IsInterstitialReady(kInter));
    Frames(1);
    EXPECT_TRUE(network.IsInterstitialReady(kInter));
}

TEST_F(LocalAdNetworkTest, BannerLifecycle) {
    StartNetwork();
    // Creating a banner also starts its load; no separate load call is made.
    network.CreateBanner(kBanner, BannerPosition::BottomCenter);
    // Asked for too early, the show is remembered and takes effect when the ad arrives.
    network.ShowBanner(kBanner);
    Frames(74);
    EXPECT_FALSE(network.IsBannerVisible());  // still loading
    Frames(1);
    EXPECT_TRUE(network.IsBannerVisible());
    EXPECT_EQ(network.GetBannerPosition(), BannerPosition::BottomCenter);
    EXPECT_EQ(Take(), (Calls{"banner.loaded Local Test Network", "banner.revenue " + kBanner + " 0.001"}));

    network.ClickBanner(kBanner);
    Frames(1);
    // One click gives the whole sequence of clicked, expanded and collapsed within a single
    // update.
    EXPECT_EQ(Take(), (Calls{"banner.clicked", "banner.expanded", "banner.collapsed"}));

    network.HideBanner(kBanner);
    // Hiding takes effect at once, without an update.
    EXPECT_FALSE(network.IsBannerVisible());
    network.ShowBanner(kBanner);
    Frames(1);
    EXPECT_TRUE(network.IsBannerVisible());
    EXPECT_TRUE(Take().empty());  // the same ad: no second impression

    network.DestroyBanner(kBanner);
    EXPECT_FALSE(network.IsBannerVisible());
    // Destroying drops the loaded ad as well, whereas hiding kept it for the next show.
    EXPECT_FALSE(network.GetAdInfo(kBanner).has_value());
    EXPECT_STREQ(LocalAdNetwork::kTestAdText, "Test ad");
}

// A partial fill rate gives both outcomes, in the same order for the same seed.
TEST(LocalAdNetwork, FillDrawsFollowTheSeed) {
    auto outcomes = [](std::uint32_t seed) {
        LocalAdNetworkSettings settings;
        settings.fillRate = 0.5f;
        // With no latency each load is decided at the very next update.
        settings.loadLatency = 0.0f;
        settings.seed = seed;
        LocalAdNetwork network(settings);
        std::string seen;
        network.interstitial.onLoaded = [&](const std::string&, const AdInfo&) { seen += 'F'; };
        network.interstitial.onLoadFailed = [&](const std::string&, const AdError&) { seen += '-'; };
        network.SetSdkKey("key");
        network.Initialize({kInter});
        network.Update(0.0f);
        for (int i = 1; i <= 32; ++i) {
            network.LoadInterstitial(kInter);
            network.Update(static_cast<float>(i));
            // A load does nothing while an ad is ready, so each filled ad has to be shown and
            // closed, or later rounds would add no letter.
            network.ShowInterstitial(kInter, "p");  // uses the ad up, if there was one
            network.OnScreenTap();
            // Half a second on, the tapped ad closes, which leaves the screen free for the next
            // round.
            network.Update(static_cast<float>(i) + 0.5f);
        }
        return seen;
    };
    const std::string first = outcomes(7);
    // Exactly one outcome for each of the 32 loads.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
    // A new network with the same seed must repeat the whole sequence, so the draws depend on the
    // seed and not on shared state.
    EXPECT_EQ(outcomes(7), first);
}
