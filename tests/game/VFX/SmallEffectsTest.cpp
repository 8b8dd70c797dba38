/*
 * Runs a fading backdrop, a confetti player and a self-hiding timer through simulated time.
 * Objects are put together between BeginBuild and EndBuild, or while inactive, so that fields and
 * children are in place before the components wake and read them. The tests then step the world to
 * just before or just after a moment of interest and read alpha, active flags and particle counts.
 */
#include <gtest/gtest.h>

#include "VFX/ConfettiController.h"
#include "VFX/DisableInTime.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

class BackdropTest : public UiWorld {
protected:
    // A backdrop of alpha 0.6, with or without its button.
    TransparentBackgroundController& Make(bool withButton) {
        GameObject& holder = Element("Backdrop");
        // Waking has to wait until EndBuild: the controller takes the full colour from
        // m_Background and hides it as it wakes, so both the image and its colour must be set by
        // then.
        scene().BeginBuild();
        GameObject& imageObject = Element("Image", {}, {1080, 2400}, &holder);
        image = &imageObject.AddComponent<Image>();
        image->color = {0.1f, 0.1f, 0.2f, 0.6f};
        auto& c = holder.AddComponent<TransparentBackgroundController>();
        c.m_Background = image;
        // Fills the fixture's pointer and the controller's field together. With withButton false
        // both are left alone, so such a test must not touch `button`.
        if (withButton) c.m_Button = button = &imageObject.AddComponent<Button>();
        scene().EndBuild(holder);
        return c;
    }
    bool Shown() const { return image->gameObject().activeSelf(); }
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(BackdropTest, FadesInWithASmoothstepAndTakesTapsOnlyWhenFullyShown) {
    auto& backdrop = Make(true);
    EXPECT_FALSE(Shown()) << "hidden when it wakes";
    EXPECT_EQ(backdrop.m_BackgroundColor.a, 0.6f);
    backdrop.SetTransparentBackground(false, 0.4f, true);
    EXPECT_FALSE(Shown()) << "a hidden backdrop stays hidden on the way out, so it catches no taps";

    backdrop.SetTransparentBackground(true, 0.4f, true);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(image->color.a, 0.0f);
    // Half of the 0.4 s fade: smoothstep(0.5) = 3 * 0.25 - 2 * 0.125 = 0.5, and half of the full
    // alpha 0.6 is 0.3. The tolerance leaves room for where the frames fall.
    world.Step(0.2f);
    EXPECT_NEAR(image->color.a, 0.3f, 0.03f) << "smoothstep is at half by half time";
    EXPECT_FALSE(button->interactable);
    // Brings the total to 0.42 s, a little past the fade's end, so the last frame has surely
    // landed on the exact alpha.
    world.Step(0.22f);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);
    EXPECT_EQ(image->color.r, 0.1f);
    EXPECT_TRUE(button->interactable);

    int taps = 0;
    backdrop.AddListener([&] { ++taps; });
    Tap(image->gameObject());
    EXPECT_EQ(taps, 1);
    backdrop.RemoveListeners();
    Tap(image->gameObject());
    EXPECT_EQ(taps, 1);

    backdrop.SetTransparentBackground(false, 0.4f, true);
    EXPECT_FALSE(button->interactable) << "off at once on the way out";
    world.Step(0.42f);
    EXPECT_FALSE(Shown());
}

TEST_F(BackdropTest, ZeroDurationHidesWithinTheCall) {
    auto& backdrop = Make(true);
    backdrop.SetTransparentBackground(true, 0.3f, true);
    // Lets the 0.3 s fade-in finish first, since a backdrop that is still hidden would ignore the
    // call to hide and prove nothing.
    world.Step(0.35f);
    backdrop.SetTransparentBackground(false, 0.0f, true);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(BackdropTest, FadingInDuringAFadeOutRestartsFromTransparent) {
    auto& backdrop = Make(false);
    backdrop.SetTransparentBackground(true, 0.3f, true);
    world.Step(0.35f);
    backdrop.SetTransparentBackground(false, 0.4f, true);
    world.Step(0.2f);
    // Halfway out, alpha is near 0.3. This guard makes sure that the zero read after the next call
    // comes from the restart and not from a fade-out that had already ended.
    ASSERT_GT(image->color.a, 0.1f);
    backdrop.SetTransparentBackground(true, 0.4f, true);
    EXPECT_EQ(image->color.a, 0.0f) << "the image jumps to transparent";
    // Also outlasts the 0.2 s that the interrupted fade-out had left, so an old fade still running
    // would have hidden the image by now.
    world.Step(0.42f);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f) << "and fades in from there; no button needed";
    EXPECT_TRUE(Shown());
}

TEST_F(UiWorld, ConfettiPlaysTheEmittersThatWereActiveWhenItWoke) {
    GameObject& root = scene().CreateGameObject("Confetti");
    scene().BeginBuild();
    auto makeEmitter = [&](const char* name) -> ParticleSystem& {
        auto& ps = scene().CreateGameObject(name, &root.transform()).AddComponent<ParticleSystem>();
        // No looping, no play on awake, no steady rate and a single burst of 20 at time 0: an
        // emitter holds exactly 20 particles if it was played and none if it was not.
        ps.main().loop = false;
        ps.main().playOnAwake = false;
        ps.main().duration = 0.5f;
        ps.emission().rateOverTime = 0;
        ps.emission().bursts = {ParticleBurst{0.0f, 20}};
        return ps;
    };
    ParticleSystem& live = makeEmitter("Live");
    ParticleSystem& asleep = makeEmitter("Asleep");
    // Off while the root wakes and on again before PlayConfetti, so its zero count shows that the
    // list is gathered on waking, not on playing.
    asleep.gameObject().SetActive(false);
    auto& confetti = root.AddComponent<ConfettiController>();
    scene().EndBuild(root);
    asleep.gameObject().SetActive(true);

    ASSERT_EQ(confetti.particleSystems.size(), 1u);
    confetti.PlayConfetti();
    world.StepFrames(2);
    EXPECT_EQ(live.particleCount(), 20);
    EXPECT_EQ(asleep.particleCount(), 0);
}

TEST_F(UiWorld, DisableInTimeHidesItsObjectAfterEachActivation) {
    GameObject& go = scene().CreateGameObject("Puff");
    // Inactive until disableTime is set, so the first countdown already uses 0.5 s. The steps then
    // bracket it: 0.45 s is too early, 0.55 s is past it, and the second activation counts from
    // zero again.
    go.SetActive(false);
    go.AddComponent<DisableInTime>().disableTime = 0.5f;
    go.SetActive(true);
    world.Step(0.45f);
    EXPECT_TRUE(go.activeSelf());
    world.Step(0.1f);
    EXPECT_FALSE(go.activeSelf());
    go.SetActive(true);
    world.Step(0.55f);
    EXPECT_FALSE(go.activeSelf());
}

}  // namespace
