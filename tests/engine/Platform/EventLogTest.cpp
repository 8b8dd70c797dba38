/*
 * Checks the log that appends one JSON record per event to a file, with a running number, service,
 * event name, fields and game time. A test typically opens an EventLog on the fixture's path,
 * appends, then reads the file back and compares whole lines or parsed records. The time in a
 * record comes from the global Time::time, which tests set before appending and the fixture resets
 * before and after each test. The last test puts seven local services on one log and plays a short
 * session through them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <variant>

#include "PlatformTestSupport.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/EventFields.h"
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
        // Game time is global and ends up in the records, so a value left by another test would
        // change the expected lines.
        Time::Reset();
        path = PlatformTest::TestFolder() / "events.jsonl";
    }
    void TearDown() override {
        Time::Reset();
        // The last test sets the persistent data path, which is global too and must not reach the
        // next test.
        Application::Reset();
    }

    // Every line of the file, parsed; fails the test on a line that is not a complete record.
    std::vector<json> Records() const {
        std::vector<json> records;
        for (const auto& line : PlatformTest::ReadLines(path)) {
            // With exceptions turned off, a broken line parses to a discarded value. That is not
            // an object, so the check below reports it together with its text.
            const json record = json::parse(line, nullptr, false);
            EXPECT_TRUE(record.is_object()) << line;
            // EXPECT does not stop the function, and looking up keys in a non-object would fail.
            // The line is left out, so a caller that compares counts notices it as well.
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
    log.SetKeepLines(true);
    Time::time = 1.5f;
    EXPECT_TRUE(log.Append("second_analytics", "LevelStart", {{"parameters", "LevelNum=1;"}}));
    // Time goes backwards here on purpose of the check: seq alone gives the order. 0.1f is about
    // 0.100000001 as a double, so the expected 0.1 also shows that the time is rounded.
    Time::time = 0.1f;
    EXPECT_TRUE(log.Append("svc", "bare"));
    // Fields have to be an object, so a bare 42 is expected to come out wrapped as {"value":42}.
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
    // The second line has no closing newline. The new record must start on a line of its own and
    // not be glued to the torn text, which gives three lines, the last one with seq 3.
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
    // The key appears inside a value and also as a field name, and both must be masked. The value
    // "abc" equals the short secret and must survive.
    log.Append("svc", "leak", {{"value", "x" + key + "y"}, {key, 1}, {"short", "abc"}});
    const std::string line = PlatformTest::ReadText(path);
    EXPECT_EQ(line.find(key), std::string::npos);
    // Only the key is replaced; the x and y around it stay.
    EXPECT_NE(line.find("x[redacted]y"), std::string::npos);
    EXPECT_NE(line.find("\"abc\""), std::string::npos);
}

namespace {

// The line as the log wrote it from a json object of fields before it had a writer of its own.
std::string DumpedLine(long long seq, const std::string& service, const std::string& event, const json& fields,
                       float time) {
    constexpr auto kReplace = json::error_handler_t::replace;
    // Rounds to milliseconds in double, so that the dump prints a short decimal: 1234.5678f
    // becomes 1234568 after scaling and rounding, and is written as 1234.568.
    const double t = std::round(static_cast<double>(time) * 1000.0) / 1000.0;
    // The outer object is joined by hand because the library sorts the keys of an object, which
    // would put event before seq. The replace handler turns invalid UTF-8 into the replacement
    // character, where the default would throw.
    return "{\"seq\":" + std::to_string(seq) + ",\"service\":" + json(service).dump(-1, ' ', false, kReplace) +
           ",\"event\":" + json(event).dump(-1, ' ', false, kReplace) +
           ",\"fields\":" + fields.dump(-1, ' ', false, kReplace) + ",\"time\":" + json(t).dump() + "}";
}

using FieldValue = std::variant<int, long long, std::size_t, double, float, bool, std::string>;

}  // namespace

// Every kind of value and text an event can carry: the line from EventFields and the line from a
// json object are both the library's dump of the same fields, byte for byte.
TEST_F(EventLogTest, FieldListLinesAreTheLibrarysDump) {
    // JSON has no NaN or infinity; the library dumps both as null, and the field list must do the
    // same.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string service, event;
        float time;
        // A list of pairs, not a map, so that a case can give names out of order and more than
        // once.
        std::vector<std::pair<std::string, FieldValue>> fields;
    };
    // The expected lines have sorted names: "names" comes out as the empty name, A, B, a, then the
    // two longer ones, and the twelve shuffled fields of "many" run from k01 to k12. In "again",
    // level is given three times and the last value wins, leaving level 3 and other true. Texts
    // are wrapped in std::string because a bare literal is a pointer, which can convert to bool.
    // The nul text passes its length, or it would end after the a.
    const std::vector<Case> cases = {
        {"svc", "empty", 0.0f, {}},
        {"publisher_analytics",
         "level_start",
         1.5f,
         {{"level", 1}, {"attempt", 1}, {"missionType", std::string("Level")}, {"isTutorial", false}, {"score", 0}}},
        {"svc",
         "integers",
         0.1f,
         {{"zero", 0},
          {"negative", -1},
          {"max", std::numeric_limits<int>::max()},
          {"min64", std::numeric_limits<long long>::min()},
          {"count", std::size_t{4}}}},
        {"svc",
         "floats",
         1234.5678f,
         {{"tenth", 0.1},
          {"one", 1.0},
          {"negZero", -0.0},
          {"big", 1e20},
          {"small", 1.5e-7},
          {"long", 123456789.123},
          {"third", 1.0 / 3.0},
          {"nan", kNaN},
          {"inf", kInf},
          {"floatTenth", 0.1f},
          {"floatBig", 3.4e38f}}},
        {"svc", "bools", 2.0f, {{"yes", true}, {"no", false}}},
        {"svc",
         "texts",
         7.25f,
         {{"empty", std::string()},
          {"quotes", std::string("say \"hi\" \\ back/slash")},
          {"controls", std::string("tab\tnew\nline\r\b\f\x01\x1f\x7f")},
          {"nonAscii", std::string("Z\xc3\xbcrich \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac")},
          {"invalid", std::string("a\xff\xfe b \xe2\x82 c \xc3")},
          {"nul", std::string("a\0b", 3)},
          {"parameters", std::string("LevelNum=10;Currency=770;TimeInApp=269;")}}},
        {"svc",
         "names",
         3.0f,
         {{"we\"ird", 1},
          {"gr\xc3\xb6\xc3\x9f"
           "e",
           2},
          {"", 3},
          {"B", 4},
          {"a", 5},
          {"A", 6}}},
        {"svc", "again", 4.0f, {{"level", 1}, {"level", std::string("two")}, {"other", true}, {"level", 3}}},
        {"svc",
         "many",
         5.0f,
         {{"k01", 1},
          {"k12", 12},
          {"k03", 3},
          {"k10", std::string("ten")},
          {"k05", 5.5},
          {"k06", true},
          {"k07", 7},
          {"k08", 8},
          {"k09", 9},
          {"k02", 2},
          {"k11", 11},
          {"k04", 4}}},
        {"svc \"quoted\"", "\xc3\xa9v\xc3\xa9nement\n", 6.0f, {{"x", 1}}},
    };

    // One log serves all cases, so the numbers run on through the table: the first case takes seq
    // 1 and 2, the second 3 and 4.
    EventLog log(path.string());
    long long seq = 0;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EventFields fields;
        json object = json::object();
        for (const auto& [name, value] : c.fields) {
            std::visit(
                [&](const auto& v) {
                    fields.Add(name, v);
                    // Assigning by name overwrites an earlier value, which is the rule for
                    // repeated names that the field list is held to.
                    object[name] = v;
                },
                value);
        }
        // Append is not given a time, so the global clock must be set before both calls of this
        // case.
        Time::time = c.time;
        const std::string line = DumpedLine(++seq, c.service, c.event, object, c.time);
        EXPECT_TRUE(log.Append(c.service, c.event, fields));
        expected.push_back(line);
        // The same fields go through the json overload. Apart from seq, this line must equal the
        // one before it.
        EXPECT_TRUE(log.Append(c.service, c.event, object));
        expected.push_back(DumpedLine(++seq, c.service, c.event, object, c.time));
    }
    // Comparing the whole file also shows that newlines inside texts are escaped, since a raw one
    // would split a record in two.
    EXPECT_EQ(PlatformTest::ReadLines(path), expected);
}

TEST_F(EventLogTest, LinesAreKeptOnlyWhenAsked) {
    EventLog log(path.string());
    // Written before keeping is switched on, so this record reaches the file but not Lines(), and
    // it is not added later either.
    log.Append("svc", "a", EventFields().Add("n", 1));
    EXPECT_TRUE(log.Lines().empty());
    log.SetKeepLines(true);
    log.Append("svc", "b");
    const auto lines = PlatformTest::ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{lines[1]});
}

TEST_F(EventLogTest, UnwritableFileIsOneErrorNotACrash) {
    fs::create_directories(path);  // a folder where the file should be
    // Installed before the log is built, so that an error is caught whether it is raised on
    // opening or on appending.
    PlatformTest::LogCapture capture;
    EventLog log(path.string());
    log.SetKeepLines(true);
    EXPECT_FALSE(log.Append("svc", "a"));
    EXPECT_FALSE(log.Append("svc", "b"));
    // Two failed appends give a single error message, so a long session does not flood the output.
    EXPECT_EQ(capture.errors.size(), 1u);
    // Keeping lines in memory does not depend on the file: both records are there although neither
    // was written.
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Drives every local service the way the game's start-up and play do, with the checked-in
// configuration, and reads the file back: every line is a record and no key or token shows.
TEST_F(EventLogTest, LocalServicesWriteRecordsWithoutSecrets) {
    const ServiceConfig config = ServiceConfig::Load(ServiceConfig::DefaultPath());
    Application::Reset();
    // Set before any service exists, so that the data folder is the test's own for everything that
    // follows.
    ASSERT_TRUE(Application::SetPersistentDataPath(path.parent_path().string()));

    // The services hold on to this log. Locals are destroyed in reverse order, so declaring it
    // first lets it outlive them.
    EventLog log(path.string());
    log.SetKeepLines(true);
    LocalAdNetwork ads({}, &log);
    LocalSecondAnalytics second(log);
    LocalPublisherAnalytics publisher(log);
    LocalAttribution attribution(log, config.eventTokens);
    LocalPurchaseVerification verification(log);
    LocalSocialSdk social(log);
    LocalReviewService review({}, &log);

    float t = 0.0f;
    auto step = [&](float seconds) {
        // Whole frames at 75 per second, rounded to the nearest: 1.2 seconds is 90 frames and 0.1
        // seconds is 8.
        for (int i = 0; i < static_cast<int>(seconds * 75.0f + 0.5f); ++i) {
            t += Time::kFixedFrame;
            // The clock moves before the updates, so that records written during them carry the
            // time of this frame.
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
    // Set before Initialize. The other SDKs start from inside this callback, which runs during the
    // first step, and the ads requested here then have the rest of that step to load.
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
    // Each paid impression is passed on to attribution, so the ad path must also produce records
    // there without showing a secret.
    ads.rewarded.onRevenuePaid = [&](const std::string& unit, const AdInfo& info) {
        attribution.TrackAdRevenue(
            {IAttribution::kMediationRevenueSource, info.revenue, "USD", info.networkName, unit, info.placement});
    };
    ads.Initialize({units.interstitial, units.rewarded, units.banner, units.crossPromo});
    for (const auto& [name, token] : config.eventTokens) attribution.TrackEvent(token);  // some wait for Start
    // Initialisation takes one frame and a load 75 more, so within these 90 frames the rewarded ad
    // is ready for the show below.
    step(1.2f);

    publisher.LevelStart({1, 1, 0, "Level", "Level", false});
    second.CustomEvent("LevelStart", "LevelNum=1;Currency=0;TimeInApp=0;");
    ads.ShowRewardedAd(units.rewarded, "double_coins");
    step(0.1f);
    // The ad has been on screen for a few frames; the tap closes it well before its own timeout.
    ads.OnScreenTap();
    step(0.1f);
    // The launch needs the ticket from the request, so it runs inside the first callback.
    review.RequestReviewFlow([&](ReviewTicket ticket) { review.LaunchReviewFlow(ticket, nullptr, nullptr); }, nullptr);
    step(1.2f);

    const auto records = Records();
    // A broken line would be missing from Records(), and a record absent from either side would
    // also make the counts differ.
    ASSERT_EQ(records.size(), log.Lines().size());
    std::set<std::string> services;
    int attributionEvents = 0;
    for (const auto& r : records) {
        services.insert(r["service"].get<std::string>());
        if (r["service"] == "attribution" && r["event"] == "event") ++attributionEvents;
    }
    // Equality works both ways: each service wrote at least once, and no record carries another
    // service name.
    EXPECT_EQ(services, (std::set<std::string>{"ads", "attribution", "publisher_analytics", "purchase_verification",
                                               "review", "second_analytics", "social"}));
    // Exactly one record per configured token, so events tracked before Start are neither lost nor
    // sent twice.
    EXPECT_EQ(attributionEvents, static_cast<int>(config.eventTokens.size()));

    const std::string text = PlatformTest::ReadText(path);
    // The failure message leaves the secret out, so that the test output does not leak it either.
    for (const auto& secret : config.Secrets()) EXPECT_EQ(text.find(secret), std::string::npos) << "leaked a secret";
    // Nothing even tried to write one (redaction is only the safety net).
    EXPECT_EQ(text.find("[redacted]"), std::string::npos);
}
