/*
 * Drives the local review, social and attribution services and checks when callbacks fire, which
 * calls are refused and what reaches the log. A review or social request has no outcome inside the
 * call, so a test has to step Update before it can expect one. Social and attribution write JSON
 * records to an EventLog that keeps its lines, and the tests read those back in order. In these
 * two, refused calls show up as captured warnings or errors.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PlatformTestSupport.h"
#include "engine/Platform/EventLog.h"
#include "engine/Platform/LocalAttribution.h"
#include "engine/Platform/LocalReviewService.h"
#include "engine/Platform/LocalSocialSdk.h"
#include "engine/Time/Time.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Steps a service in fixed frames.
template <typename Service>
void Frames(Service& service, int& frame, int count) {
    // The count is raised before use and kept by the caller, so time carries on between calls: 37
    // frames and then 1 more pass frame numbers 1 to 38.
    for (int i = 0; i < count; ++i) service.Update(static_cast<float>(++frame) * Time::kFixedFrame);
}

// Picks one service's event names in log order, so a test can compare the sequence even if another
// service wrote to the same log.
std::vector<std::string> Events(const EventLog& log, const std::string& service) {
    std::vector<std::string> events;
    for (const auto& line : log.Lines()) {
        const json record = json::parse(line);
        if (record["service"] == service) events.push_back(record["event"].get<std::string>());
    }
    return events;
}

}  // namespace

TEST(LocalReviewService, RequestThenLaunchEachTakeTheDelay) {
    LocalReviewService review;  // 0.5 s a step
    int frame = 0;
    std::vector<std::string> steps;
    ReviewTicket ticket;
    review.RequestReviewFlow(
        [&](ReviewTicket t) {
            ticket = t;
            steps.push_back("requested");
        },
        [&](ReviewError) { steps.push_back("request failed"); });
    EXPECT_TRUE(steps.empty());
    // The delay is not over at the 37th update but is at the 38th, so the callback may come
    // neither early nor inside the request call.
    Frames(review, frame, 37);
    EXPECT_TRUE(steps.empty());
    Frames(review, frame, 1);
    ASSERT_EQ(steps, std::vector<std::string>{"requested"});
    EXPECT_TRUE(ticket.IsValid());

    review.LaunchReviewFlow(
        ticket, [&] { steps.push_back("launched"); }, [&](ReviewError) { steps.push_back("launch failed"); });
    // Frames 39 to 76: the launch waits again, so it gets the same 38 updates as the request.
    Frames(review, frame, 38);
    EXPECT_EQ(steps, (std::vector<std::string>{"requested", "launched"}));
    EXPECT_EQ(review.FlowsShown(), 1);
    EXPECT_FALSE(review.IsBusy());
}

TEST(LocalReviewService, FailuresGoToTheFailureCallback) {
    // With no delay an outcome is still delivered by Update, so one frame is enough below.
    LocalReviewService review(LocalReviewServiceSettings{0.0f, false});
    int frame = 0;
    std::vector<ReviewError> errors;
    ReviewTicket fromFailedRequest{};
    review.RequestReviewFlow([&](ReviewTicket t) { fromFailedRequest = t; },
                             [&](ReviewError e) { errors.push_back(e); });
    Frames(review, frame, 1);
    EXPECT_EQ(errors, std::vector<ReviewError>{ReviewError::Unavailable});

    // The game launches with whatever the request gave; an empty ticket fails, it does not crash.
    review.LaunchReviewFlow(fromFailedRequest, nullptr, [&](ReviewError e) { errors.push_back(e); });
    Frames(review, frame, 1);
    EXPECT_EQ(errors.back(), ReviewError::InvalidTicket);

    // A ticket is good for one launch.
    review.settings().available = true;
    ReviewTicket ticket;
    review.RequestReviewFlow([&](ReviewTicket t) { ticket = t; }, nullptr);
    Frames(review, frame, 1);
    int launched = 0;
    review.LaunchReviewFlow(
        ticket, [&] { ++launched; }, nullptr);
    // Made before the next Update: the first launch uses up the ticket even with no frame between
    // the two.
    review.LaunchReviewFlow(
        ticket, [&] { ++launched; }, [&](ReviewError e) { errors.push_back(e); });
    Frames(review, frame, 1);
    EXPECT_EQ(launched, 1);
    EXPECT_EQ(errors, (std::vector<ReviewError>{ReviewError::Unavailable, ReviewError::InvalidTicket,
                                                ReviewError::InvalidTicket}));
}

TEST(LocalSocialSdk, InitialisesAtTheNextUpdateThenActivates) {
    EventLog log((PlatformTest::TestFolder() / "events.jsonl").string());
    log.SetKeepLines(true);
    LocalSocialSdk social(log);
    int frame = 0;
    PlatformTest::LogCapture capture;
    social.ActivateApp();  // too early: dropped with a warning
    EXPECT_EQ(capture.warnings.size(), 1u);

    int completions = 0;
    // ActivateApp is accepted inside the callback, so the service must count as initialised before
    // it runs the callback.
    social.Initialize([&] {
        ++completions;
        social.ActivateApp();
    });
    EXPECT_FALSE(social.IsInitialized());
    Frames(social, frame, 1);
    EXPECT_TRUE(social.IsInitialized());
    // Further updates must not run the callback again.
    Frames(social, frame, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Events(log, "social"), (std::vector<std::string>{"initialize", "initialized", "activate_app"}));
}

TEST(LocalAttribution, EventsWaitForStartAndAreLoggedByName) {
    EventLog log((PlatformTest::TestFolder() / "events.jsonl").string());
    log.SetKeepLines(true);
    LocalAttribution attribution(log, {{"level_complete_1", "tkn002"}});
    PlatformTest::LogCapture capture;

    // Before Start the two well-formed tokens are held without a record, and the two malformed
    // calls cost a warning each.
    attribution.TrackEvent("tkn002");
    attribution.TrackEvent("zzz999");  // well formed, not configured
    attribution.TrackEvent("TKN002");  // malformed: dropped
    attribution.TrackAdRevenue({IAttribution::kMediationRevenueSource, -1.0, "USD", "n", "u", "p"});  // dropped
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(capture.warnings.size(), 2u);

    // A five-character app token is refused with an error, and the held events stay for the next
    // Start.
    attribution.Start({"short", AttributionEnvironment::Production, ServiceLogLevel::Info, true});
    EXPECT_FALSE(attribution.IsStarted());
    EXPECT_EQ(capture.errors.size(), 1u);

    attribution.Start({"placeholder1", AttributionEnvironment::Production, ServiceLogLevel::Info, true});
    ASSERT_TRUE(attribution.IsStarted());
    // One record comes from Start itself, then the two held events in call order.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(json::parse(log.Lines()[1])["fields"], json({{"name", "level_complete_1"}}));
    EXPECT_EQ(json::parse(log.Lines()[2])["fields"], json({{"name", "unregistered"}}));
    // Neither the event token nor the app token may reach the log.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find("tkn002"), std::string::npos);
        EXPECT_EQ(line.find("placeholder1"), std::string::npos);
    }
}
