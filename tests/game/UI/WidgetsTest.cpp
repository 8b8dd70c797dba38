/*
 * Runs the panel, button, icon and lever widgets in a headless world and checks what they show at
 * chosen moments of their tweens. A test puts elements on the shared canvas, calls the widget and
 * then steps the world's clock, so a value read right after a call is what the call itself left
 * behind. Steps of 0.31 s end just past a pop-in or pop-out, shorter ones stop inside it. The icon
 * and lever fixtures assemble their objects between BeginBuild and EndBuild, so that children and
 * references are in place once the build ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UI/LevelPanel.h"
#include "UI/UIButton.h"
#include "UI/UIIcon.h"
#include "UI/UILever.h"
#include "UI/UIPanel.h"
#include "UiWorld.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"

using namespace Engine;
using namespace Quillmoor::UI;

namespace {

class WidgetsTest : public UiWorld {};

TEST_F(WidgetsTest, OpenPopsInFromZeroAndCloseDeactivatesAfterItsCallback) {
    GameObject& go = Element("Panel");
    auto& panel = go.AddComponent<LevelPanel>();
    int opened = 0;
    panel.OpenPanel([&] { ++opened; });
    EXPECT_EQ(go.transform().localScale().x, 0.0f);
    world.Step(0.31f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(go.transform().localScale(), (Vector3{1, 1, 1}));

    // Opening an open panel pops it in again from nothing.
    panel.OpenPanel();
    EXPECT_EQ(go.transform().localScale().x, 0.0f);
    world.Step(0.31f);

    // Starts as false, so the later check fails both when the callback is skipped and when it runs
    // after the object has been deactivated.
    bool activeInCallback = false;
    panel.ClosePanel([&] { activeInCallback = go.activeSelf(); });
    // The pop-out is still running at 0.15 s; the next step brings the total to 0.31 s, past its
    // end.
    world.Step(0.15f);
    EXPECT_TRUE(go.activeSelf());
    world.Step(0.16f);
    EXPECT_TRUE(activeInCallback) << "the callback runs before the object goes";
    EXPECT_FALSE(go.activeSelf());
}

// Two tweens overlap here: the pop-out starts at 0 s and the pop-in at 0.1 s, and neither cancels
// the other. The panel therefore goes inactive at the end of the pop-out, although the open call
// came later.
TEST_F(WidgetsTest, ReopeningDuringAPopOutStillEndsHiddenWhenThePopOutEnds) {
    GameObject& go = Element("Panel");
    auto& panel = go.AddComponent<LevelPanel>();
    panel.ClosePanel();
    world.Step(0.1f);
    int opened = 0;
    panel.OpenPanel([&] { ++opened; });
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(go.transform().localScale().x, 0.0f);
    // 0.31 s after the close, but just 0.21 s after the open.
    world.Step(0.21f);  // the pop-out's tween ends
    EXPECT_FALSE(go.activeSelf());
    // Now 0.31 s after the open: its callback still runs, on an object that is already inactive.
    world.Step(0.1f);
    EXPECT_EQ(opened, 1) << "the pop-in is not cancelled either";
}

TEST_F(WidgetsTest, ButtonBadgeFollowsInteractivity) {
    GameObject& go = Element("Button");
    go.AddComponent<Image>();
    auto& raw = go.AddComponent<Button>();
    // Button is added before UIButton, which finds it without being given a reference.
    auto& button = go.AddComponent<UIButton>();
    EXPECT_EQ(button.m_Button.Get(), &raw) << "taken from its own object";
    // No badge is assigned yet, so this call also covers a null m_NotificationGroup.
    button.SetInteractibility(false);
    EXPECT_FALSE(raw.interactable);

    GameObject& badge = Element("Badge", {}, {20, 20}, &go);
    button.m_NotificationGroup = &badge;
    button.SetInteractibility(false);
    EXPECT_FALSE(badge.activeSelf());
    button.SetInteractibility(true);
    EXPECT_TRUE(raw.interactable);
    EXPECT_TRUE(badge.activeSelf());

    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Tap(go);
    EXPECT_EQ(clicks, 1);
    // The second tap goes to a button that is still interactable, so the unchanged count comes
    // from the removed listener alone.
    button.RemoveListeners();
    Tap(go);
    EXPECT_EQ(clicks, 1);
}

class IconTest : public UiWorld {
protected:
    IconTest() {
        GameObject& root = Element("Tab");
        // The root gets its UIIcon last, and both references are set before EndBuild. The tests
        // then find the rest height 10 and the hidden background without any further call.
        scene().BeginBuild();
        GameObject& iconObject = Element("Icon", {0, 10}, {80, 80}, &root);
        GameObject& backgroundObject = Element("Selected", {}, {100, 100}, &root);
        background = &backgroundObject.AddComponent<CanvasGroup>();
        icon = &root.AddComponent<UIIcon>();
        icon->m_Icon = &iconObject.transform();
        icon->m_BackgroundSelected = background;
        scene().EndBuild(root);
        iconTransform = &iconObject.transform();
    }
    UIIcon* icon = nullptr;
    CanvasGroup* background = nullptr;
    Transform* iconTransform = nullptr;
};

TEST_F(IconTest, StartsAtRestWithTheBackgroundHidden) {
    EXPECT_EQ(icon->m_InitialPositionY, 10.0f);
    EXPECT_FALSE(background->gameObject().activeSelf());
    // With true as the second argument the end state is there within the call. The icon's height
    // goes from 10 to 70, a lift of 60 from its rest position.
    icon->SetSelected(true, true);
    EXPECT_EQ(iconTransform->localPosition().y, 70.0f);
    EXPECT_TRUE(background->gameObject().activeSelf());
    EXPECT_EQ(background->alpha(), 1.0f);
}

TEST_F(IconTest, SelectingTwiceFadesOnFromTheCurrentOpacity) {
    // With false the change is animated: the background becomes active at once but starts at
    // opacity 0.
    icon->SetSelected(true, false);
    EXPECT_TRUE(background->gameObject().activeSelf());
    EXPECT_EQ(background->alpha(), 0.0f);
    world.Step(0.1f);
    const float halfway = background->alpha();
    ASSERT_GT(halfway, 0.0f);
    ASSERT_LT(halfway, 1.0f);

    icon->SetSelected(true, false);
    world.StepFrames(1);
    EXPECT_GT(background->alpha(), halfway) << "the second fade picks up where the opacity is, not from 0";
    world.Step(0.2f);
    EXPECT_EQ(background->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(iconTransform->localPosition().y, 70.0f);

    icon->SetSelected(false, false);
    // 0.21 s is enough for the fade-out, after which the background object is inactive and the
    // icon is back at its rest height.
    world.Step(0.21f);
    EXPECT_FALSE(background->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(iconTransform->localPosition().y, 10.0f);
}

class LeverTest : public UiWorld {
protected:
    // A lever with its track as first child and its knob, at `knobX`, as second.
    UILever& MakeLever(float knobX) {
        GameObject& root = Element("Lever", {}, {160, 70});
        scene().BeginBuild();
        track = &Element("Track", {}, {160, 70}, &root).AddComponent<Image>();
        // Element has already added the RectTransform, so it is fetched here, not added a second
        // time.
        knob = Element("Knob", {knobX, 0}, {60, 60}, &root).GetComponent<RectTransform>();
        UILever& lever = root.AddComponent<UILever>();
        scene().EndBuild(root);
        return lever;
    }
    Image* track = nullptr;
    RectTransform* knob = nullptr;
};

TEST_F(LeverTest, SwitchingMovesTheKnobToItsSideAndColoursTheTrack) {
    UILever& lever = MakeLever(-40);
    // The lever was handed no references; it took both from its children.
    EXPECT_EQ(lever.m_ToggleBackground.Get(), track);
    EXPECT_EQ(lever.m_ToggleLever.Get(), knob);
    // The knob's offset changes sign: -40 for off becomes 40 for on. Were the sign flipped on each
    // call, the repeated SetOnOff(true) below would send the knob back to -40.
    lever.SetOnOff(true);
    EXPECT_EQ(knob->anchoredPosition().x, 40.0f);
    EXPECT_EQ(track->color, lever.m_ActiveColor);
    lever.SetOnOff(true);
    EXPECT_EQ(knob->anchoredPosition().x, 40.0f) << "already on: only the colour is assigned again";
    lever.SetOnOff(false);
    EXPECT_EQ(knob->anchoredPosition().x, -40.0f);
    EXPECT_EQ(track->color, lever.m_DeActiveColor);
}

// Mirroring an offset of 0 gives 0, so a centred knob has no side to move to in either state.
TEST_F(LeverTest, CentredKnobStaysCentred) {
    UILever& lever = MakeLever(0);
    lever.SetOnOff(true);
    EXPECT_EQ(knob->anchoredPosition().x, 0.0f);
    lever.SetOnOff(false);
    EXPECT_EQ(knob->anchoredPosition().x, 0.0f);
}

TEST_F(LeverTest, ButtonInitPopsTheButtonAndFlipsTheKnob) {
    UILever& lever = MakeLever(40);
    GameObject& button = Element("Button");
    // Starts inactive to show that ButtonInit activates the button as well as popping it in.
    button.SetActive(false);
    lever.ButtonInit(button.transform());
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(button.transform().localScale().x, 0.0f);
    EXPECT_EQ(knob->anchoredPosition().x, -40.0f);
    EXPECT_EQ(track->color, lever.m_DeActiveColor);
    world.Step(0.31f);
    EXPECT_EQ(button.transform().localScale().x, 1.0f);
    // A second call flips the lever back: the knob goes 40, -40, 40 over the two calls.
    lever.ButtonInit(button.transform());
    EXPECT_EQ(knob->anchoredPosition().x, 40.0f);
    EXPECT_EQ(track->color, lever.m_ActiveColor);
}

TEST_F(WidgetsTest, PanelFadesItsBackdropWithItAndForceCloseTakesItAtOnce) {
    GameObject& holder = Element("Backdrop");
    scene().BeginBuild();
    GameObject& imageObject = Element("Image", {}, {1080, 2400}, &holder);
    auto& image = imageObject.AddComponent<Image>();
    // Half opacity is the authored value, so the fade-in has to end at 0.5 and not at 1.
    image.color = {0, 0, 0, 0.5f};
    auto& backdrop = holder.AddComponent<TransparentBackgroundController>();
    backdrop.m_Background = &image;
    scene().EndBuild(holder);

    GameObject& go = Element("Popup");
    auto& panel = go.AddComponent<UIPanel>();
    panel.m_TransparentBackgroundController = &backdrop;
    EXPECT_EQ(panel.GetTransparentBackgroundController(), &backdrop);
    panel.OpenPanel();
    EXPECT_TRUE(imageObject.activeSelf());
    world.Step(0.31f);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);

    panel.ClosePanel();
    world.Step(0.15f);
    EXPECT_GT(image.color.a, 0.0f);
    world.Step(0.16f);
    EXPECT_FALSE(imageObject.activeSelf());
    EXPECT_FALSE(go.activeSelf());

    // Opens again after a full close, which shows that the backdrop comes back before the forced
    // close is tried.
    panel.OpenPanel();
    world.Step(0.31f);
    panel.ForceClosePanel();
    EXPECT_FALSE(imageObject.activeSelf()) << "the backdrop goes within the call";
    EXPECT_TRUE(go.activeSelf()) << "the panel itself still pops out";
    world.Step(0.31f);
    EXPECT_FALSE(go.activeSelf());
}

}  // namespace
