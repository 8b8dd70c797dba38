/*
 * Checks the timing of the character's speech bubbles: when they pop in and out, when the passed
 * events are raised, and what happens if the canvas goes away or another bubble takes over. Calls
 * mostly go through MainCharacter, which hands them to the CharacterCanvas it is wired to, and the
 * tests then step the world and read the bubble's scale. Scale 1 means fully shown and scale 0 put
 * away, whether or not the object is active.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/MainCharacter.h"
#include "engine/Time/Time.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

class CharacterCanvasTest : public UiWorld {
protected:
    CharacterCanvasTest() {
        GameObject& root = Element("CharacterCanvas", {}, {1080, 2400});
        canvasObject = &root;
        // All bubble references are assigned between BeginBuild and EndBuild, so the canvas is
        // completely wired by the time the build ends.
        scene().BeginBuild();
        auto bubble = [&](const char* name) {
            GameObject& go = Element(name, {0, 800}, {800, 130}, &root);
            // Bubbles begin at scale 0 and inactive; showing one has to both activate it and grow
            // it.
            go.transform().SetLocalScale(0.0f);
            go.SetActive(false);
            return go.GetComponent<RectTransform>();
        };
        c = &root.AddComponent<CharacterCanvas>();
        c->m_OnboardingDialog1 = bubble("Onboarding1");
        c->m_OnboardingDialog2 = bubble("Onboarding2");
        c->m_OnboardingDialog3 = bubble("Onboarding3");
        c->m_LevelStartDialog = bubble("LevelStart");
        c->m_LevelStartDialogText = &c->m_LevelStartDialog->gameObject().AddComponent<Text>();
        c->m_HappyEmojiDialog = bubble("Happy");
        c->m_SadEmojiDialog = bubble("Sad");
        scene().EndBuild(root);
        character = &scene().CreateGameObject("Figure").AddComponent<MainCharacter>();
        character->m_CharacterCanvas = c;

        // The events are static and outlive the fixture, while these handlers capture it. The
        // tokens are kept so that the destructor can take them off again; otherwise a later test
        // would call into a dead object.
        onboarding = CharacterCanvas::OnOnboardingDialogPassed.Add([this] { onboardingAt = Time::time; });
        levelStart = CharacterCanvas::OnLevelStartDialogPassed.Add([this] { levelStartAt = Time::time; });
    }
    ~CharacterCanvasTest() override {
        CharacterCanvas::OnOnboardingDialogPassed.Remove(onboarding);
        CharacterCanvas::OnLevelStartDialogPassed.Remove(levelStart);
    }
    static float Scale(const Ref<RectTransform>& bubble) { return bubble->transform().localScale().x; }

    GameObject* canvasObject = nullptr;
    CharacterCanvas* c = nullptr;
    MainCharacter* character = nullptr;
    EventToken onboarding, levelStart;
    // Empty until the event is raised, which lets a test tell "never raised" from "raised at time
    // zero".
    std::optional<float> onboardingAt, levelStartAt;
};

TEST_F(CharacterCanvasTest, TheMainCharacterIsTheSceneWideOne) { EXPECT_EQ(MainCharacter::Instance(), character); }

TEST_F(CharacterCanvasTest, OnboardingPassesThreeAndAHalfSecondsAfterItStarts) {
    // The clock is moved on first, so the delay is measured from the call and not from the start
    // of the world.
    world.StepFrames(3);
    const float started = Time::time;
    character->StartInitialOnboardingDialog();
    EXPECT_TRUE(c->m_OnboardingDialog1->gameObject().activeSelf());
    // A little longer than a pop takes, here and in the steps of 0.31 below.
    world.Step(0.31f);
    EXPECT_EQ(Scale(c->m_OnboardingDialog1), 1.0f);
    // This makes 3.41 seconds since the start, just short of 3.5; the next step goes to 3.61 and
    // past it.
    world.Step(3.1f);
    EXPECT_FALSE(onboardingAt);
    world.Step(0.2f);
    ASSERT_TRUE(onboardingAt);
    EXPECT_NEAR(*onboardingAt - started, 3.5f, 1.5f * Time::kFixedFrame);
    world.Step(0.31f);
    EXPECT_EQ(Scale(c->m_OnboardingDialog1), 0.0f);
    EXPECT_TRUE(c->m_OnboardingDialog1->gameObject().activeSelf()) << "popped out, not deactivated";
}

TEST_F(CharacterCanvasTest, LevelStartDialogPassesAfterItsDuration) {
    c->m_LevelStartDialogDuration = 2.0f;
    const float started = Time::time;
    character->StartLevel2OnboardingDialog("Higher level materials give more points!");
    EXPECT_EQ(c->m_LevelStartDialogText->text, "Higher level materials give more points!");
    // The event comes when the two seconds are over, and the pop-out ends within the 0.31 seconds
    // stepped afterwards.
    world.Step(2.1f);
    ASSERT_TRUE(levelStartAt);
    EXPECT_NEAR(*levelStartAt - started, 2.0f, 1.5f * Time::kFixedFrame);
    world.Step(0.31f);
    EXPECT_EQ(Scale(c->m_LevelStartDialog), 0.0f);
}

TEST_F(CharacterCanvasTest, ASequenceStopsWithItsCanvasAndRaisesNothing) {
    character->StartInitialOnboardingDialog();
    world.Step(1.0f);
    canvasObject->SetActive(false);
    // Four seconds in all, beyond the 3.5 at which the event would have been raised.
    world.Step(3.0f);
    EXPECT_FALSE(onboardingAt);
}

TEST_F(CharacterCanvasTest, ARepeatedEmojiEndsAtZeroScale) {
    character->FailReaction();
    world.Step(1.0f);
    // The second reaction starts while the first one's bubble is still up, so two sequences could
    // be acting on the same scale.
    character->FailReaction();
    EXPECT_EQ(Scale(c->m_SadEmojiDialog), 0.0f) << "the pop-in restarts";
    world.Step(2.1f);  // the first pop-out is under way
    world.Step(1.3f);  // and the second one has ended
    EXPECT_EQ(Scale(c->m_SadEmojiDialog), 0.0f);
}

TEST_F(CharacterCanvasTest, ABubbleThatPopsInPutsAwayTheOneShowing) {
    character->FailReaction();
    world.Step(0.5f);
    ASSERT_EQ(Scale(c->m_SadEmojiDialog), 1.0f);
    c->ActivateOnboardingDialog();  // a restart of the first level greets the player again
    // Already after 0.1 seconds, sooner than a full pop takes, the old bubble has to be gone.
    world.Step(0.1f);
    EXPECT_EQ(Scale(c->m_SadEmojiDialog), 0.0f) << "the sad face is not left on top of the words";
    world.Step(0.3f);
    EXPECT_EQ(Scale(c->m_OnboardingDialog1), 1.0f);
}

TEST_F(CharacterCanvasTest, TutorialDialogKeepsItsTextWhenNoneIsGiven) {
    character->ActivateTutorialDialog(true, "Merge 3 woods to make logs!", 0.5f);
    world.Step(0.4f);
    EXPECT_EQ(Scale(c->m_LevelStartDialog), 0.0f) << "still waiting out its delay";
    // 0.85 seconds in total: the delay of 0.5 and then 0.35 for the pop-in.
    world.Step(0.45f);
    EXPECT_EQ(Scale(c->m_LevelStartDialog), 1.0f);
    // Passing false pops the bubble out, and nullopt leaves the words alone so they don't vanish
    // while it shrinks.
    character->ActivateTutorialDialog(false, std::nullopt, 0.0f);
    world.Step(0.31f);
    EXPECT_EQ(Scale(c->m_LevelStartDialog), 0.0f);
    EXPECT_EQ(c->m_LevelStartDialogText->text, "Merge 3 woods to make logs!");
}

}  // namespace
