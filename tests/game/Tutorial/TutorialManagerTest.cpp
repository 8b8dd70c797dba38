/*
 * Checks the tutorial pointer built from data/tutorial.json: the hand that drags or taps, the
 * circle, the text and the arrow. An animation is started with one call, and the tests then step
 * the world frame by frame and watch alpha, scale and position to see where each phase begins and
 * ends. StepUntil measures a phase and EXPECT_PHASE compares it with its nominal time. Each
 * measurement starts where the last one stopped, so the order of the checks has to follow the
 * order of the animation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Game/Tutorial/TutorialManager.h"
#include "Scene/ContentError.h"
#include "Scene/TutorialScene.h"
#include "engine/Core/Transform.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Time.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"
#include "support/BrokenData.h"
#include "support/TestFiles.h"

using namespace Engine;

namespace {

constexpr float kFrame = Time::kFixedFrame;

class TutorialManagerTest : public UiWorld {
protected:
    // The real data file is loaded, so up and down scales are read from the built pointer in the
    // tests rather than written out as numbers.
    TutorialManagerTest() : content(LoadTutorialContent("data/tutorial.json")) {
        tutorial = &BuildTutorialPointer(scene(), canvas->transform(), content);
        // Straight curves so that positions in the middle of a step can be checked.
        tutorial->m_HandMoveCurve = AnimationCurve::Linear(0, 0, 1, 1);
        tutorial->m_HandScaleCurve = AnimationCurve::Linear(0, 0, 1, 1);
        tutorial->m_CircleScaleCurve = AnimationCurve::Linear(0, 0, 1, 1);
    }

    bool HandShown() const { return tutorial->m_HandObj->gameObject().activeSelf(); }
    bool CircleShown() const { return tutorial->m_CircleObj->gameObject().activeSelf(); }
    float HandAlpha() const { return tutorial->m_HandAlpha->alpha(); }
    float HandScale() const { return tutorial->m_Hand->transform().localScale().x; }
    Vector3 HandAt() const { return tutorial->m_Hand->transform().position(); }
    float CircleScale() const { return tutorial->m_Circle->transform().localScale().x; }
    // Compares x and y only, to a thousandth of a pixel; z has no part in a screen position.
    static bool Near(const Vector3& a, const Vector3& b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    }

    // Steps frames until `done` holds and returns the seconds that took (a large number if it never does).
    float StepUntil(const std::function<bool()>& done, float limit = 5.0f) {
        const float start = Time::time;
        // The condition is tested before the first step, so one that already holds takes 0 seconds
        // and no frame passes.
        while (!done()) {
            // The large number fails the upper bound of EXPECT_PHASE, so a phase that never ends
            // shows up as a failure and not as a hang.
            if (Time::time - start > limit) return 1e9f;
            world.StepFrames(1);
        }
        return Time::time - start;
    }

    TutorialContent content;
    TutorialManager* tutorial = nullptr;
};

// Each phase lasts its nominal time to within the frames its steps need to start and settle.
#define EXPECT_PHASE(measured, nominal)                        \
    do {                                                       \
        const float m_ = (measured);                           \
        EXPECT_GE(m_, (nominal)-1.5f * kFrame) << #measured;   \
        EXPECT_LE(m_, (nominal) + 2.5f * kFrame) << #measured; \
    } while (0)

TEST_F(TutorialManagerTest, StartsWithEveryPointerHidden) {
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(CircleShown());
    EXPECT_FALSE(tutorial->m_Text->gameObject().activeSelf());
    EXPECT_FALSE(tutorial->m_ArrowObj->gameObject().activeSelf());
}

TEST_F(TutorialManagerTest, DragHandLoopsThroughItsPhasesWhileRunning) {
    const Vector3 from{200, 400, 0}, to{800, 1600, 0};
    const float up = tutorial->m_HandUpScale, down = tutorial->m_HandDownScale;
    tutorial->HandDrag(from, to, SpaceType::Screen, 0.0f, 1.0f, 0.25f, 0.25f, true, 0.15f);
    ASSERT_TRUE(HandShown());
    EXPECT_EQ(HandAlpha(), 0.0f);
    // The second round shows that the loop begins again with the same timing and from the first
    // point.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_PHASE(StepUntil([&] { return HandAlpha() == 1.0f; }), 0.25f);
        EXPECT_TRUE(Near(HandAt(), from));
        // A gap has no mark of its own; it ends when the next phase makes its first change, here
        // the scale leaving its upper value.
        EXPECT_PHASE(StepUntil([&] { return HandScale() < up; }), 0.15f);
        EXPECT_PHASE(StepUntil([&] { return HandScale() == down; }), 0.25f);
        EXPECT_TRUE(Near(HandAt(), from)) << "the press happens in place";
        EXPECT_PHASE(StepUntil([&] { return Near(HandAt(), to); }), 1.0f);
        EXPECT_EQ(HandScale(), down) << "dragged pressed";
        EXPECT_PHASE(StepUntil([&] { return HandScale() == up; }), 0.25f);
        EXPECT_PHASE(StepUntil([&] { return HandAlpha() < 1.0f; }), 0.15f);
        EXPECT_PHASE(StepUntil([&] { return HandAlpha() == 0.0f; }), 0.25f);
        EXPECT_TRUE(Near(HandAt(), to));
        // This stops one frame into the next fade in, so the next round measures that fade
        // slightly short; the lower bound of EXPECT_PHASE leaves room for it.
        EXPECT_PHASE(StepUntil([&] { return HandAlpha() > 0.0f; }), 0.15f);
        EXPECT_TRUE(Near(HandAt(), from)) << "each cycle starts over at the first point";
        EXPECT_TRUE(HandShown());
    }
}

TEST_F(TutorialManagerTest, ADragThatDoesNotRepeatHidesTheHandAfterOneCycle) {
    tutorial->HandDrag({100, 100, 0}, {500, 500, 0}, SpaceType::Screen, 0.0f, 1.0f, 0.25f, 0.25f, false, 0.15f);
    // A cycle lasts 2.45 seconds: the hand is still active at 2.4 and hidden by 2.6, after the
    // closing gap.
    world.Step(2.4f);
    EXPECT_TRUE(HandShown());
    world.Step(0.2f);
    EXPECT_FALSE(HandShown());
}

TEST_F(TutorialManagerTest, ANewDragRestartsFromScratch) {
    tutorial->HandDrag({100, 100, 0}, {500, 500, 0});
    world.Step(0.9f);  // in the middle of the drag
    const Vector3 stoppedAt = HandAt();
    tutorial->StopHand();
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Near(HandAt(), stoppedAt)) << "hidden where it was";
    // The new drag has a delay of 0.5, so the hand is active but transparent at 0.45 seconds and
    // fading in at 0.55, at its own first point with nothing left of the old drag.
    tutorial->HandDrag({300, 700, 0}, {900, 900, 0}, SpaceType::Screen, 0.5f);
    EXPECT_EQ(HandAlpha(), 0.0f);
    world.Step(0.45f);
    EXPECT_EQ(HandAlpha(), 0.0f) << "still waiting out its delay";
    world.Step(0.1f);
    EXPECT_GT(HandAlpha(), 0.0f);
    EXPECT_TRUE(Near(HandAt(), {300, 700, 0}));
}

TEST_F(TutorialManagerTest, StopAllStopsAndHidesEverything) {
    tutorial->HandDrag({100, 100, 0}, {500, 500, 0});
    tutorial->Circle({540, 1200, 0});
    tutorial->ShowText("Drag a card onto the grid");
    tutorial->ShowArrow();
    EXPECT_EQ(tutorial->m_Text->text, "Drag a card onto the grid");
    EXPECT_TRUE(tutorial->m_Text->gameObject().activeSelf());
    EXPECT_TRUE(tutorial->m_ArrowObj->gameObject().activeSelf());
    world.Step(0.5f);
    tutorial->StopAll();
    // Position and scale are read right after the stop, then compared three seconds later; a
    // sequence still running would have changed them.
    const Vector3 handAt = HandAt();
    const float circleScale = CircleScale();
    world.Step(3.0f);
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(CircleShown());
    EXPECT_FALSE(tutorial->m_Text->gameObject().activeSelf());
    EXPECT_FALSE(tutorial->m_ArrowObj->gameObject().activeSelf());
    EXPECT_TRUE(Near(HandAt(), handAt)) << "nothing moves once stopped";
    EXPECT_EQ(CircleScale(), circleScale);
}

// Points are turned into screen pixels when the animation starts; a camera that moves after that
// does not carry the pointer with it.
TEST_F(TutorialManagerTest, PointsAreConvertedOnceWhenTheAnimationStarts) {
    GameObject& camGo = scene().CreateGameObject("Main Camera");
    camGo.transform().SetPosition({0, 10, -10});
    camGo.transform().SetEulerAngles({45, 0, 0});
    Camera& camera = camGo.AddComponent<Camera>();
    // GetScreenPoint is given no camera, so the one set up here has to be the main one.
    ASSERT_EQ(Camera::main(), &camera);

    struct Case {
        SpaceType space;
        Vector3 from, to;
    };
    const Case cases[] = {{SpaceType::Screen, {100, 200, 0}, {700, 1900, 0}},
                          {SpaceType::Viewport, {0.25f, 0.25f, 5}, {0.75f, 0.5f, 5}},
                          {SpaceType::World, {-1, 0, 0}, {2, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.space));
        // The camera was moved at the end of the previous case and is put back so that each case
        // starts from the same view.
        camGo.transform().SetPosition({0, 10, -10});
        // The expected points are worked out before the camera moves. They use the same conversion
        // as the pointer, so these cases test when it happens, not whether its result is right.
        const Vector3 from = TutorialManager::GetScreenPoint(c.from, c.space);
        const Vector3 to = TutorialManager::GetScreenPoint(c.to, c.space);
        // No stop is needed between cases, because a new drag replaces the one still running.
        tutorial->HandDrag(c.from, c.to, c.space, 0.0f, 1.0f);
        tutorial->Circle(c.to, c.space);
        camGo.transform().SetPosition({5, 20, -30});
        EXPECT_PHASE(StepUntil([&] { return HandAlpha() == 1.0f; }), 0.25f);
        EXPECT_TRUE(Near(HandAt(), from)) << HandAt().x << "," << HandAt().y;
        EXPECT_TRUE(Near(tutorial->m_Circle->transform().position(), to));
        EXPECT_LT(StepUntil([&] { return Near(HandAt(), to); }), 2.0f);
    }
    // The conversion itself is checked against plain numbers: on a screen of 1080 by 2400, 0.25 of
    // the width is 270 and 0.75 of the height is 1800.
    EXPECT_TRUE(Near(TutorialManager::GetScreenPoint({0.25f, 0.75f, 0}, SpaceType::Viewport), {270, 1800, 0}));
}

TEST_F(TutorialManagerTest, TapPressesAndReleasesInPlace) {
    const Vector3 at{540, 900, 0};
    const float up = tutorial->m_HandUpScale, down = tutorial->m_HandDownScale;
    tutorial->HandTap(at, SpaceType::Screen, 0.0f, 0.25f, 0.25f, false, 0.15f);
    float lowest = up;
    // The condition is also a probe: it runs before each frame, so it catches the lowest scale and
    // checks the place whenever the hand is visible.
    const float shown = StepUntil([&] {
        lowest = std::min(lowest, HandScale());
        if (HandAlpha() > 0.0f) {
            EXPECT_TRUE(Near(HandAt(), at));
        }
        return !HandShown();
    });
    EXPECT_EQ(lowest, down);
    EXPECT_EQ(HandScale(), up);
    EXPECT_EQ(HandAlpha(), 0.0f);
    // Fade in, gap, press, release, gap, fade out, gap.
    EXPECT_GE(shown, 1.45f);
    // Seven steps follow one another and each may cost a frame to start or settle, hence the wider
    // margin.
    EXPECT_LE(shown, 1.45f + 8 * kFrame);
}

TEST_F(TutorialManagerTest, CircleWithoutDurationStaysOnItsPoint) {
    // A duration of zero means no end: the circle shrinks to its lower scale and stays until it is
    // stopped.
    tutorial->Circle({540, 1200, 0}, SpaceType::Screen, 0.0f, 0.3f, 0.25f, 0.0f);
    EXPECT_TRUE(CircleShown());
    // In the middle of the shrinking, so the scale lies strictly between its two ends.
    world.Step(0.1f);
    EXPECT_GT(CircleScale(), tutorial->m_CircleDownScale);
    EXPECT_LT(CircleScale(), tutorial->m_CircleUpScale);
    world.Step(3.0f);
    EXPECT_TRUE(CircleShown());
    EXPECT_EQ(CircleScale(), tutorial->m_CircleDownScale);
    EXPECT_EQ(tutorial->m_CircleAlpha->alpha(), 1.0f);
    EXPECT_TRUE(Near(tutorial->m_Circle->transform().position(), {540, 1200, 0}));
}

TEST_F(TutorialManagerTest, CircleWithDurationGrowsBackAndHides) {
    tutorial->Circle({540, 1200, 0}, SpaceType::Screen, 0.0f, 0.3f, 0.25f, 2.0f);
    // The duration counts from the start and includes the shrinking: at 2.0 seconds the circle is
    // still small, at 2.15 it is growing back, and by 2.4 it is hidden at its upper scale.
    world.Step(2.0f);
    EXPECT_EQ(CircleScale(), tutorial->m_CircleDownScale);
    world.Step(0.15f);
    EXPECT_TRUE(CircleShown());
    EXPECT_GT(CircleScale(), tutorial->m_CircleDownScale) << "growing back";
    EXPECT_LT(tutorial->m_CircleAlpha->alpha(), 1.0f) << "while fading";
    world.Step(0.25f);
    EXPECT_FALSE(CircleShown());
    EXPECT_EQ(CircleScale(), tutorial->m_CircleUpScale);
}

// Loads a copy of the real file with a single value changed, so the error can only come from that
// value. A dot count of zero must be refused, and the message must name the key. No world is
// needed, as loading fails before anything is built.
TEST(TutorialContentTest, ABadFileNamesWhatIsWrong) {
    testing_files::ExpectBrokenFile(
        "tutorial.json", testing_files::Replaced("data/tutorial.json", "\"circleDots\": 16", "\"circleDots\": 0"),
        [](const std::string& path) { LoadTutorialContent(path); }, "circleDots");
}

}  // namespace
