// The review prompt: not before 120 s of the run, at most once per run, whatever the store says.
#include <gtest/gtest.h>

#include "Game/Panels/ReviewPromt.h"
#include "ServicesWorld.h"

using namespace services_test;

namespace {
class ReviewPromtTest : public ServicesWorld {};
}  // namespace

TEST_F(ReviewPromtTest, ItWaitsFor120SecondsThenRunsTheFlowOnceAndNeverAgainInTheRun) {
    ReviewPromt& prompt = *ReviewPromt::Instance();
    ASSERT_EQ(&prompt, objects.reviewPrompt.Get());
    world.Step(119.0f);
    prompt.ShowReview();
    EXPECT_FALSE(prompt.m_ShownInSession);  // too early; a later call may still show it
    EXPECT_EQ(Count("review/request_review_flow"), 0);

    world.Step(1.0f);
    prompt.ShowReview();
    EXPECT_TRUE(prompt.m_ShownInSession);
    EXPECT_TRUE(prompt.IsReviewRunning());
    world.Step(1.5f);
    EXPECT_EQ(NamesSince(0), (std::vector<std::string>{"review/request_review_flow", "review/request_completed",
                                                       "review/launch_review_flow", "review/launch_completed"}));
    EXPECT_FALSE(prompt.IsReviewRunning());
    EXPECT_EQ(local().review().FlowsShown(), 1);

    prompt.ShowReview();
    world.Step(1.5f);
    EXPECT_EQ(Count("review/request_review_flow"), 1);
}

TEST_F(ReviewPromtTest, AFailedRequestStillEndsTheFlowAndIsNotRetried) {
    local().review().settings().available = false;
    ReviewPromt& prompt = *ReviewPromt::Instance();
    world.Step(120.0f);
    prompt.ShowReview();
    world.Step(1.5f);
    EXPECT_FALSE(prompt.IsReviewRunning());
    // The launch is tried with the empty ticket and fails; nothing more follows.
    EXPECT_EQ(Count("review/launch_failed"), 1);
    prompt.ShowReview();
    world.Step(1.5f);
    EXPECT_EQ(Count("review/request_review_flow"), 1);
}

TEST_F(ReviewPromtTest, ASecondPromptRemovesItselfAndTheFirstStaysRegistered) {
    ReviewPromt& first = *ReviewPromt::Instance();
    scene().CreateGameObject("AnotherPrompt").AddComponent<ReviewPromt>();
    world.StepFrames(1);
    EXPECT_EQ(ReviewPromt::Instance(), &first);
    EXPECT_EQ(log.warnings.size(), 1u);
}
