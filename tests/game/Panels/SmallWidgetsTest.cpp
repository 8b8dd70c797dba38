/*
 * Tests small widgets one by one: a box that fits its text, a pulsing scale, a sliding side bar,
 * and a billboard label that keeps itself on screen and readable. Each fixture wires its widget's
 * fields by hand, then changes an input or taps and steps the world. Results are read from the
 * transform or screen rectangle the widget moved, not from its inner state alone. Where a check
 * follows a call with no step between, the effect has to be immediate.
 */
#include <gtest/gtest.h>

#include "Game/Panels/BillboardUI.h"
#include "Game/Panels/SideButton.h"
#include "Game/Panels/TextRectFitter.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "UI/UIButton.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

class TextRectFitterTest : public UiWorld {
protected:
    TextRectFitterTest() {
        box = &Element("Bubble", {}, {50, 100});
        GameObject& labelGo = Element("Text", {}, {50, 100}, box);
        label = &labelGo.AddComponent<Text>();
        label->fontSize = 40;
        label->text = "12";
        fitter = &box->AddComponent<TextRectFitter>();
        fitter->m_Text = label;
        fitter->m_Padding = 30;
        // Enabled again, now that it is wired.
        fitter->SetEnabled(false);
        fitter->SetEnabled(true);
    }
    // The width is read from the box, not the label, as the box is what the fitter resizes.
    float Width() const { return box->GetComponent<RectTransform>()->rect().width; }
    GameObject* box = nullptr;
    Text* label = nullptr;
    TextRectFitter* fitter = nullptr;
};

TEST_F(TextRectFitterTest, GrowsByOneCharacterWidthPerCharacterAndIgnoresOtherLabels) {
    const float w = fitter->CharWidth();
    ASSERT_GT(w, 1.0f);
    // Two characters of equal width plus the padding of 30; the glyphs themselves are not measured
    // one by one.
    EXPECT_NEAR(Width(), 2 * w + 30, 0.01f);
    EXPECT_EQ(label->horizontalOverflow, Text::HorizontalOverflow::Overflow) << "the text runs on one line";
    // The new text goes in through SetText and no frame is stepped, so the box must follow within
    // the call.
    label->SetText("123");
    EXPECT_NEAR(Width(), 3 * w + 30, 0.01f);
    label->SetText("abc");
    EXPECT_NEAR(Width(), 3 * w + 30, 0.01f) << "only the number of characters counts";
    // Seven characters in all, but the box is as wide as the longer line of five.
    label->SetText("1\n12345");
    EXPECT_NEAR(Width(), 5 * w + 30, 0.01f) << "the longest line";

    GameObject& otherGo = Element("Other");
    Text& other = otherGo.AddComponent<Text>();
    // If the fitter reacted to any label, these 18 characters would change its width.
    other.SetText("a much longer text");
    EXPECT_NEAR(Width(), 5 * w + 30, 0.01f);

    // The new minimum takes hold at the next text change; one character plus 30 would be far
    // narrower.
    fitter->m_MinSize = 1000;
    label->SetText("1");
    EXPECT_NEAR(Width(), 1000, 0.01f);
    fitter->SetEnabled(false);
    label->SetText("12345678");
    EXPECT_NEAR(Width(), 1000, 0.01f) << "a disabled fitter does not follow";
}

TEST_F(TextRectFitterTest, LargerTextWidensTheBoxAtOnceUpToItsMaximum) {
    label->SetText("1234");
    const float w = fitter->CharWidth();
    // The scale belongs to the class, not to one label. Font size 40 times 1.5 gives the 60
    // measured below.
    Text::SetScale(1.5f);
    world.StepFrames(1);
    EXPECT_NEAR(fitter->CharWidth(), label->MeasureAt("0", 60, 0.0f).x + 0.001f, 0.01f) << "the wanted size's digit";
    EXPECT_GT(fitter->CharWidth(), w * 1.4f);
    EXPECT_NEAR(Width(), 4 * fitter->CharWidth() + 30, 0.01f);
    fitter->m_MaxSize = 150;
    label->SetText("12345678");
    EXPECT_NEAR(Width(), 150, 0.01f) << "held at the maximum; the label fits itself inside";
    // Put back both to check that the width returns and because the scale would otherwise carry
    // over into later tests.
    Text::SetScale(1.0f);
    world.StepFrames(1);
    EXPECT_NEAR(fitter->CharWidth(), w, 0.01f);
}

TEST(TextRectFitterLinesTest, ALongTextBreaksAtTheSpaceNearestItsMiddle) {
    // At 27 characters this is within the limit of 28 and stays on one line.
    EXPECT_EQ(TextRectFitter::TwoLines("Merge 3 woods to make logs!", 28), "Merge 3 woods to make logs!");
    // The text has 40 characters, so its middle is 20. The spaces at 17 and 23 are equally near,
    // and the earlier one becomes the break.
    EXPECT_EQ(TextRectFitter::TwoLines("Drop cards on the board to place blocks.", 28),
              "Drop cards on the\nboard to place blocks.");
    // With no space to break at, the text stays whole even over the limit.
    EXPECT_EQ(TextRectFitter::TwoLines("Unbreakablelongwordwithoutspaces", 10), "Unbreakablelongwordwithoutspaces");
    // A text that already has a line break is left as it is, however low the limit.
    EXPECT_EQ(TextRectFitter::TwoLines("already\nbroken text here", 5), "already\nbroken text here");
}

class PulseTest : public UiWorld {};

TEST_F(PulseTest, OnePulseHoweverOftenStartedUntilKilled) {
    GameObject& go = Element("Play");
    UIPulseAnimation& pulse = go.AddComponent<UIPulseAnimation>();
    pulse.m_AutoStart = true;
    pulse.m_OverrideTargetScale = true;
    pulse.m_TargetScale = 1.2f;
    // The fields were set after the component was added, so it is switched off and on to start
    // with them in place.
    go.SetActive(false);
    go.SetActive(true);
    ASSERT_TRUE(pulse.IsPulsing());
    // Taken as a baseline, since only a change in the number of tweens matters, not the number
    // itself.
    const int running = Tweens::ActiveCount();
    pulse.InitiatePulse();
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(Tweens::ActiveCount(), running) << "enabling or starting again adds no second pulse";
    // One way takes about a second: halfway up here, at 1.2 after the next half second, and back
    // at 1 a second later.
    world.Step(0.5f);
    const float mid = go.transform().localScale().x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, 1.2f);
    world.Step(0.5f);
    EXPECT_NEAR(go.transform().localScale().x, 1.2f, 0.01f);
    world.Step(1.0f);
    EXPECT_NEAR(go.transform().localScale().x, 1.0f, 0.01f) << "back and forth";
    // Moves into the next rise, so the kill has a changed scale to undo and must set it back to
    // exactly 1.
    world.Step(0.3f);
    pulse.KillPulse();
    EXPECT_FALSE(pulse.IsPulsing());
    EXPECT_EQ(go.transform().localScale().x, 1.0f);
    world.Step(0.5f);
    EXPECT_EQ(go.transform().localScale().x, 1.0f) << "the pulse is gone";
}

// A bar of 200 x 100 that slides 300 to the left when open, with its two tabs on it.
class SideButtonTest : public UiWorld {
protected:
    SideButtonTest() {
        GameObject& holder = Element("Side", {0, 0}, {0, 0});
        receiver = &holder.AddComponent<CanvasGroup>();
        bar = &Element("Bar", {0, 0}, {200, 100}, &holder);
        // The target shares the bar's parent, so its anchored position of -300 can be compared
        // directly with the bar's.
        target = &Element("Open", {-300, 0}, {200, 100}, &holder);
        // The written return type keeps this a reference; without it the lambda would try to
        // return the component by value.
        auto tab = [&](const char* name, Vector2 at) -> Quillmoor::UI::UIButton& {
            GameObject& go = Element(name, at, {60, 60}, bar);
            go.AddComponent<Image>();
            auto& clickable = go.AddComponent<Button>();
            auto& button = go.AddComponent<Quillmoor::UI::UIButton>();
            button.m_Button = &clickable;
            return button;
        };
        side = &holder.AddComponent<SideButton>();
        side->m_OpenButton = &tab("OpenTab", {-70, 0});
        side->m_CloseButton = &tab("CloseTab", {-70, 0});
        side->m_GraphicRaycaster = receiver;
        side->m_MovingBar = bar->GetComponent<RectTransform>();
        side->m_OpenTarget = target->GetComponent<RectTransform>();
        side->m_PanelOpenDuration = 0.4f;
        // With a straight curve over 0.4 s, half the time means half the way, which keeps the
        // positions in the tests easy to work out.
        side->m_PanelOpenCurve = AnimationCurve::Linear(0, 0, 1, 1);
    }
    float X() const { return bar->GetComponent<RectTransform>()->anchoredPosition().x; }
    CanvasGroup* receiver = nullptr;
    GameObject* bar = nullptr;
    GameObject* target = nullptr;
    SideButton* side = nullptr;
};

TEST_F(SideButtonTest, StartsOpeningAndIgnoresTapsDuringItsSlide) {
    world.StepFrames(1);
    // The state changes when the slide starts, not when it ends, and the tabs swap at the same
    // moment.
    EXPECT_TRUE(side->IsOpen());
    EXPECT_FALSE(receiver->blocksRaycasts) << "no touches while the bar moves";
    GameObject& close = side->m_CloseButton->gameObject();
    EXPECT_TRUE(close.activeSelf());
    EXPECT_FALSE(side->m_OpenButton->gameObject().activeSelf());
    Tap(close);
    EXPECT_TRUE(side->IsOpen()) << "a tap during the slide goes nowhere";
    // Longer than the 0.4 s slide, so the bar is at rest and takes touches again.
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(X(), -300.0f);
    EXPECT_TRUE(receiver->blocksRaycasts);

    Tap(close);
    EXPECT_FALSE(side->IsOpen());
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_TRUE(side->m_OpenButton->gameObject().activeSelf());
}

TEST_F(SideButtonTest, OpeningWhileClosingTurnsBackFromWhereTheBarIs) {
    world.Step(0.5f);
    side->CloseSideButton();
    // Half of the 0.4 s closing, which puts the bar near -150.
    world.Step(0.2f);
    const float midway = X();
    EXPECT_GT(midway, -300.0f);
    EXPECT_LT(midway, 0.0f);
    side->OpenSideButton();
    world.StepFrames(1);
    // After one frame the bar may only have moved left from where it was; a restart from 0 would
    // break this bound.
    EXPECT_LE(X(), midway + 1.0f) << "no jump back to either end";
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(X(), -300.0f);
    // Raised on the class with no reference to this bar, so the bar must be listening by itself.
    SideButton::OnSliceSelected().Invoke();
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "the class-wide action closes the bar";
}

}  // namespace

namespace {

// A house label (a world-space canvas of 2.4 x 0.8 units under a billboard) in front of a camera
// looking up +Z on the 1080 x 2400 screen.
class KeepOnScreenTest : public UiWorld {
protected:
    KeepOnScreenTest() {
        scene().CreateGameObject("Camera").AddComponent<Engine::Camera>();
        // Under a turned and moved plot, as in the town, so positions do not read back exactly.
        Engine::GameObject& plot = scene().CreateGameObject("Plot");
        plot.transform().SetPosition({0.3f, -0.7f, 1.1f});
        plot.transform().SetEulerAngles({0.0f, 37.0f, 0.0f});
        label = &scene().CreateGameObject("Label", &plot.transform());
        Engine::GameObject& c = scene().CreateGameObject("Canvas", &label->transform());
        c.transform().SetLocalScale(0.01f);
        // At the canvas scale of 0.01 this gives the 2.4 x 0.8 units.
        c.AddComponent<Engine::RectTransform>().SetSizeDelta({240, 80});
        c.AddComponent<Engine::Canvas>().renderMode = Engine::Canvas::RenderMode::WorldSpace;
        rect = c.GetComponent<Engine::RectTransform>();
        billboard = &label->AddComponent<BillboardUI>();
        billboard->m_KeepOnScreen = true;
    }
    // Where the label's screen rectangle is once a frame has placed it at world `x`.
    Engine::Rect PlacedAt(float x) {
        // Setting the position also clears any earlier slide, and the frame after it lets the
        // billboard place the label anew.
        label->transform().SetPosition({x, 0.0f, 10.0f});
        world.StepFrames(1);
        return rect->GetScreenRect();
    }
    Engine::GameObject* label = nullptr;
    Engine::RectTransform* rect = nullptr;
    BillboardUI* billboard = nullptr;
};

}  // namespace

TEST_F(KeepOnScreenTest, ALabelTheEdgeWouldCutSlidesInWholeAndBackWhenThereIsRoom) {
    // The margin is a share of the screen width, turned into pixels here.
    const float w = 1080.0f, m = billboard->m_EdgeMargin * w;
    // Half over the right edge, then over the left one: each comes in just inside the margin.
    const Engine::Rect right = PlacedAt(3.0f);
    EXPECT_NEAR(right.xMax(), w - m, 1.0f);
    world.StepFrames(30);
    // A slide added again on every frame would drift, so 30 more frames must leave the label where
    // it was.
    EXPECT_NEAR(rect->GetScreenRect().xMin(), right.xMin(), 0.5f) << "it stays put, frame after frame";
    // The camera turns to it (as it flies to a house): the slide shrinks back frame by frame.
    Engine::Transform& eye = Engine::Camera::main()->transform();
    // The camera ends at x = 2, one unit from the label's own place at 3, without the label being
    // placed again by the test.
    for (int i = 1; i <= 20; ++i) {
        eye.SetPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
        world.StepFrames(1);
    }
    EXPECT_LT(Engine::Vector3::Distance(label->transform().position(), {3.0f, 0.0f, 10.0f}), 1e-4f)
        << "at its own place once the screen has room for it";
    // The camera goes back first, or the label at -3 would be five units off its centre instead of
    // three.
    eye.SetPosition({0.0f, 0.0f, 0.0f});
    const Engine::Rect left = PlacedAt(-3.0f);
    EXPECT_NEAR(left.xMin(), m, 1.0f);
    // Room again: at its own place, the middle of the screen.
    const Engine::Rect middle = PlacedAt(0.0f);
    EXPECT_NEAR(middle.center().x, w * 0.5f, 1.0f);
    EXPECT_LT(Engine::Vector3::Distance(label->transform().position(), {0.0f, 0.0f, 10.0f}), 1e-4f);
    // Wholly off the screen it stays where it is.
    const Engine::Rect away = PlacedAt(40.0f);
    EXPECT_GT(away.xMin(), w);
}

TEST_F(KeepOnScreenTest, AFarLabelGrowsToItsLeastHeightWhileANearOneKeepsItsSize) {
    billboard->m_MinScreenHeight = 0.02f;  // 48 px of the 2400
    const float least = 0.02f * 2400.0f;
    // The pop scale goes on the label while the least height works on the canvas below it, so the
    // two can be told apart.
    auto heightAt = [&](float z, float pop) {
        label->transform().SetPosition({0.0f, 0.0f, z});
        label->transform().SetLocalScale(pop);
        world.StepFrames(1);
        return rect->GetScreenRect().height;
    };
    const float near = heightAt(10.0f, 1.0f);
    // Well above the least height, so the near label gives no reason to grow.
    ASSERT_GT(near, least * 2.0f);
    EXPECT_FLOAT_EQ(rect->transform().localScale().x, 0.01f) << "a near label keeps its own size";
    EXPECT_NEAR(heightAt(60.0f, 1.0f), least, 0.5f) << "a far one is drawn no smaller than the least";
    // Twice as far away the plain size would halve, yet the height stays at 48 pixels.
    EXPECT_NEAR(heightAt(120.0f, 1.0f), least, 0.5f);
    // Half the pop scale gives 24 pixels: the least height must not cancel the pop by growing the
    // canvas further.
    EXPECT_NEAR(heightAt(120.0f, 0.5f), least * 0.5f, 0.5f) << "popping, it grows from nothing as before";
    EXPECT_NEAR(heightAt(10.0f, 1.0f), near, 0.01f) << "near again, its own size";
    // The canvas returns to its own scale exactly, so growth is not carried over from the far
    // positions.
    EXPECT_FLOAT_EQ(rect->transform().localScale().x, 0.01f);
}
