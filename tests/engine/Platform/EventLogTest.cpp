#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "PlatformTestSupport.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/EventLog.h"
#include "engine/Platform/LocalAdNetwork.h"
#include "engine/Platform/LocalAttribution.h"
#include "engine/Platform/LocalPublisherAnalytics.h"
#include "engine/Platform/LocalPurchaseVerification.h"
#include "engine/Platform/LocalReviewService.h"
#include "engine/Platform/LocalSecondAnalytics.h"
#include "engine/Platform/LocalSocialSdk.h"
#include "engine/Platform/ServiceConfig.h"
#include "engine/Time/Time.h"

namespace fs = std::filesystem;
using namespace Engine;
using nlohmann::json;

namespace {

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        path = PlatformTest::TestFolder() / "events.jsonl";
    }
    void TearDown() override {
        Time::Reset();
        Application::Reset();
    }

    // Every line of the file, parsed; fails the test on a line that is not a complete record.
    std::vector<json> Records() const {
        std::vector<json> records;
        for (const auto& line : PlatformTest::ReadLines(path)) {
            const json record = json::parse(line, nullptr, false);
            EXPECT_TRUE(record.is_object()) << line;
            if (!record.is_object()) continue;
            for (const char* key : {"seq", "service", "event", "fields", "time"})
                EXPECT_TRUE(record.contains(key)) << line;
            EXPECT_TRUE(record["fields"].is_object()) << line;
            records.push_back(record);
        }
        return records;
    }

    fs::path path;
};

}  // namespace

TEST_F(EventLogTest, OneOrderedJsonLinePerEvent) {
    EventLog log(path.string());
    Time::time = 1.5f;
    EXPECT_TRUE(log.Append("second_analytics", "LevelStart", {{"parameters", "LevelNum=1;"}}));
    Time::time = 0.1f;
    EXPECT_TRUE(log.Append("svc", "bare"));
    EXPECT_TRUE(log.Append("svc", "wrapped", json(42)));

    const auto lines = PlatformTest::ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(
        lines[0],
        R"({"seq":1,"service":"second_analytics","event":"LevelStart","fields":{"parameters":"LevelNum=1;"},"time":1.5})");
    EXPECT_EQ(lines[1], R"({"seq":2,"service":"svc","event":"bare","fields":{},"time":0.1})");
    EXPECT_EQ(lines[2], R"({"seq":3,"service":"svc","event":"wrapped","fields":{"value":42},"time":0.1})");
    EXPECT_EQ(log.Lines(), lines);
}

TEST_F(EventLogTest, NumberingContinuesAfterEarlierRunsEvenATornOne) {
    PlatformTest::WriteText(path, "{\"seq\":1}\n{\"seq\":2,\"serv");  // the last run died mid-line
    EventLog log(path.string());
    log.Append("svc", "next");
    const auto lines = PlatformTest::ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[2])["seq"], 3);
}

TEST_F(EventLogTest, SecretsAreRedacted) {
    EventLog log(path.string());
    const std::string key = "abcdefghijklmnop";
    log.AddSecret(key);
    log.AddSecret("abc");  // too short to tell from ordinary text
    log.Append("svc", "leak", {{"value", "x" + key + "y"}, {key, 1}, {"short", "abc"}});
    const std::string line = PlatformTest::ReadText(path);
    EXPECT_EQ(line.find(key), std::string::npos);
    EXPECT_NE(line.find("x[redacted]y"), std::string::npos);
    EXPECT_NE(line.find("\"abc\""), std::string::npos);
}

TEST_F(EventLogTest, UnwritableFileIsOneErrorNotACrash) {
    fs::create_directories(path);  // a folder where the file should be
    PlatformTest::LogCapture capture;
    EventLog log(path.string());
    EXPECT_FALSE(log.Append("svc", "a"));
    EXPECT_FALSE(log.Append("svc", "b"));
    EXPECT_EQ(capture.errors.size(), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Drives every local service the way the game's start-up and play do, with the checked-in
// configuration, and reads the file back: every line is a record and no key or token shows.
TEST_F(EventLogTest, LocalServicesWriteRecordsWithoutSecrets) {
    const ServiceConfig config = ServiceConfig::Load(ServiceConfig::DefaultPath());
    Application::Reset();
    ASSERT_TRUE(Application::SetPersistentDataPath(path.parent_path().string()));

    EventLog log(path.string());
    LocalAdNetwork ads({}, &log);
    LocalSecondAnalytics second(log);
    LocalPublisherAnalytics publisher(log);
    LocalAttribution attribution(log, config.eventTokens);
    LocalPurchaseVerification verification(log);
    LocalSocialSdk social(log);
    LocalReviewService review({}, &log);

    float t = 0.0f;
    auto step = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 75.0f + 0.5f); ++i) {
            t += Time::kFixedFrame;
            Time::time = t;
            ads.Update(t);
            social.Update(t);
            review.Update(t);
        }
    };

    const AdUnitIds& units = config.androidAdUnits;
    second.Start();
    ads.SetSdkKey(config.mediationSdkKey);
    ads.SetUserId(Application::deviceUniqueIdentifier());
    ads.SetVerboseLogging(true);
    ads.onInitialized = [&](const MediationConfiguration&) {
        attribution.Start(
            {config.attributionAppToken, AttributionEnvironment::Production, ServiceLogLevel::Info, true});
        verification.Initialize(
            {config.attributionAppToken, AttributionEnvironment::Production, ServiceLogLevel::Info});
        publisher.SetWhitelistPriorityLevel(AnalyticsPriority::P4);
        publisher.AddWhitelistCountries({"br"});
        publisher.GameStarted();
        social.Initialize([&] { social.ActivateApp(); });
        ads.LoadInterstitial(units.interstitial);
        ads.LoadRewardedAd(units.rewarded);
        ads.CreateBanner(units.banner, BannerPosition::BottomCenter);
        ads.ShowBanner(units.banner);
    };
    ads.rewarded.onRevenuePaid = [&](const std::string& unit, const AdInfo& info) {
        attribution.TrackAdRevenue(
            {IAttribution::kMediationRevenueSource, info.revenue, "USD", info.networkName, unit, info.placement});
    };
    ads.Initialize({units.interstitial, units.rewarded, units.banner, units.crossPromo});
    for (const auto& [name, token] : config.eventTokens) attribution.TrackEvent(token);  // some wait for Start
    step(1.2f);

    publisher.LevelStart({1, 1, 0, "Level", "Level", false});
    second.CustomEvent("LevelStart", "LevelNum=1;Currency=0;TimeInApp=0;");
    ads.ShowRewardedAd(units.rewarded, "double_coins");
    step(0.1f);
    ads.OnScreenTap();
    step(0.1f);
    review.RequestReviewFlow([&](ReviewTicket ticket) { review.LaunchReviewFlow(ticket, nullptr, nullptr); }, nullptr);
    step(1.2f);

    const auto records = Records();
    ASSERT_EQ(records.size(), log.Lines().size());
    std::set<std::string> services;
    int attributionEvents = 0;
    for (const auto& r : records) {
        services.insert(r["service"].get<std::string>());
        if (r["service"] == "attribution" && r["event"] == "event") ++attributionEvents;
    }
    EXPECT_EQ(services, (std::set<std::string>{"ads", "attribution", "publisher_analytics", "purchase_verification",
                                               "review", "second_analytics", "social"}));
    EXPECT_EQ(attributionEvents, static_cast<int>(config.eventTokens.size()));

    const std::string text = PlatformTest::ReadText(path);
    for (const auto& secret : config.Secrets()) EXPECT_EQ(text.find(secret), std::string::npos) << "leaked a secret";
    // Nothing even tried to write one (redaction is only the safety net).
    EXPECT_EQ(text.find("[redacted]"), std::string::npos);
}
