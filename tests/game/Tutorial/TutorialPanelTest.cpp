/*
 * Drives a TutorialPanel with simulated pointer presses and timed frame steps, and checks when its
 * hand is shown, where it stands and how large it is. The fixture builds a panel with one child as
 * the hand and steps a frame. The tests then call StartTutorial with two points and follow the
 * cycle of press, pause and move. Pointer state goes through static InputSource calls, so both
 * tests release what they press.
 */
#include <gtest/gtest.h>

#include "Game/Tutorial/TutorialPanel.h"
#include "engine/Input/InputSource.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

// Without a main camera the two points are screen points already.
class TutorialPanelTest : public UiWorld {
protected:
    TutorialPanelTest() {
        GameObject& go = Element("TutorialPanel");
        panel = &go.AddComponent<TutorialPanel>();
        hand = &Element("Hand", {}, {50, 50}, &go);
        panel->m_Hand = hand->GetComponent<RectTransform>();
        // A straight curve adds no easing, so the position limits in the tests can be judged from
        // elapsed time.
        panel->m_MoveCurve = AnimationCurve::Linear(0, 0, 1, 1);
        world.StepFrames(1);
    }
    bool HandShown() const { return hand->activeInHierarchy(); }
    float HandX() const { return hand->transform().position().x; }
    TutorialPanel* panel = nullptr;
    GameObject* hand = nullptr;
};

TEST_F(TutorialPanelTest, HiddenUntilStartedAndWaitsForTheFingerToLift) {
    EXPECT_FALSE(panel->IsShown());
    InputSource::PointerDown(10, 10);
    world.StepFrames(1);
    panel->StartTutorial({100, 500, 0}, {700, 500, 0});
    world.Step(1.0f);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FALSE(HandShown()) << "nothing shows while the screen is held";
    InputSource::PointerUp(10, 10);
    world.StepFrames(2);
    EXPECT_TRUE(HandShown());
    EXPECT_NEAR(HandX(), 100.0f, 0.5f);
    EXPECT_NEAR(hand->transform().localScale().x, 1.2f, 0.05f) << "lifted at the start of the press";
    // Press (1/3 s) and the pause, then the move is under way.
    world.Step(0.33f + 0.3f + 0.5f);
    // The limits are a quarter and three quarters of the 600 unit path: 100 + 150 = 250 and 100 +
    // 450 = 550.
    EXPECT_GT(HandX(), 250.0f);
    EXPECT_LT(HandX(), 550.0f);
    EXPECT_NEAR(hand->transform().localScale().x, 1.0f, 0.01f);
}

TEST_F(TutorialPanelTest, ATouchHidesTheHandAtOnceAndItComesBackAtTheStartOfTheNextCycle) {
    panel->StartTutorial({100, 500, 0}, {700, 500, 0});
    world.Step(0.33f + 0.3f + 0.4f);
    const float x = HandX();
    ASSERT_GT(x, 120.0f);
    InputSource::PointerDown(10, 10);
    world.StepFrames(1);
    EXPECT_FALSE(HandShown());
    world.Step(2.0f);
    // The 25 unit margin allows for travel between reading x and the frame that notices the press.
    EXPECT_NEAR(HandX(), x, 25.0f) << "paused where it was";
    InputSource::PointerUp(10, 10);
    world.StepFrames(2);
    EXPECT_FALSE(HandShown()) << "the rest of the cycle runs hidden";
    bool backAtStart = false;
    // The loop ends on the first frame that shows the hand, so the position read next belongs to
    // the start of a cycle. The cap of 300 frames keeps a hand that stays hidden from hanging the
    // test.
    for (int i = 0; i < 300 && !backAtStart; ++i) {
        world.StepFrames(1);
        backAtStart = HandShown();
    }
    EXPECT_TRUE(backAtStart);
    EXPECT_NEAR(HandX(), 100.0f, 0.5f);

    panel->StartTutorial({300, 300, 0}, {600, 300, 0});
    world.StepFrames(2);
    EXPECT_NEAR(HandX(), 300.0f, 0.5f) << "a second start replaces the points";
    panel->StopTutorial();
    EXPECT_FALSE(panel->IsShown());
}

}  // namespace
