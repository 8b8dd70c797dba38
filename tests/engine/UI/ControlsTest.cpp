/*
 * Checks Button, Toggle, Image and CanvasGroup, partly through simulated taps and partly by direct
 * calls. Tapped elements are centred on the overlay canvas, where Tap presses, so a tap passes
 * through hit testing and event dispatch before a listener hears it. The fill and group alpha
 * tests send no input and read the computed values straight away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/Core/Prefab.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Toggle.h"

using namespace Engine;

namespace {

class ControlsTest : public UiTestScene {
protected:
    // Press and release share one point, so the gesture stays a click and does not become a drag.
    void Tap() { Gesture({{540, 1200}, {540, 1200}}); }
};

TEST_F(ControlsTest, ButtonCallsListenersInOrderWhileInteractable) {
    GameObject& canvas = OverlayCanvas();
    GameObject& go = Element(canvas, "Play", {0, 0}, {300, 120});
    Button& button = go.AddComponent<Button>();
    std::vector<int> calls;
    button.onClick.AddListener([&] { calls.push_back(1); });
    button.onClick.AddListener([&] { calls.push_back(2); });
    Tap();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    button.interactable = false;
    Tap();
    EXPECT_EQ(calls.size(), 2u);

    button.interactable = true;
    auto& group = canvas.AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap();
    EXPECT_EQ(calls.size(), 2u) << "a non-interactable group silences the buttons inside";

    group.interactable = true;
    // With the old listeners still in place, this tap would append 1 and 2 again before the 3.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] { calls.push_back(3); });
    Tap();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(ControlsTest, DisabledButtonStillCoversWhatIsBelow) {
    GameObject& canvas = OverlayCanvas();
    int below = 0;
    Element(canvas, "Below", {0, 0}, {400, 400}).AddComponent<Button>().onClick.AddListener([&] { ++below; });
    // The later sibling lies on top. Its button ignores the tap, but the element still takes the
    // hit, so nothing falls through to the button below.
    Element(canvas, "Off", {0, 0}, {200, 200}).AddComponent<Button>().interactable = false;
    Tap();
    EXPECT_EQ(below, 0);
}

TEST_F(ControlsTest, ClonedButtonStartsWithoutListeners) {
    GameObject& canvas = OverlayCanvas();
    GameObject& go = Element(canvas, "Play", {0, 0}, {300, 120});
    go.AddComponent<Button>().onClick.AddListener([] {});
    GameObject& copy = Instantiate(go, &canvas.transform());
    ASSERT_NE(copy.GetComponent<Button>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Button>()->onClick.listenerCount(), 0u);
    EXPECT_NE(copy.GetComponent<Image>(), nullptr);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
    GameObject& canvas = OverlayCanvas();
    Toggle& toggle = Element(canvas, "Sound", {0, 0}, {200, 100}).AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap();
    Tap();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // The toggle is already off, so this call changes nothing and notifies no one; the next one
    // does change it, but silently. Both leave heard at two entries.
    toggle.SetIsOn(false);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(heard.size(), 2u);
    toggle.interactable = false;
    Tap();
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(ControlsTest, FillAmountIsClampedAndShapesTheFilledRect) {
    Image& image = Element(OverlayCanvas(), "Bar", {0, 0}, {400, 40}).GetComponent<Image>()[0];
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // NaN must come out as 0. If it slipped through the clamp, EXPECT_EQ would fail, since NaN
    // equals nothing.
    for (const auto& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << c.in;
    }
    const Rect full(-200, -20, 400, 40);
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledRect(full), full) << "a simple image ignores the fill";
    image.type = Image::Type::Filled;
    EXPECT_EQ(image.FilledRect(full), Rect(-200, -20, 100, 40));
    image.fillOrigin = Image::FillOrigin::RightOrTop;
    // A quarter of 400 is 100 wide; filled from the right edge at 200, it starts at 200 - 100 =
    // 100.
    EXPECT_EQ(image.FilledRect(full), Rect(100, -20, 100, 40));
    // At height 100 a ratio of 2 gives width 200, centred by (400 - 200) / 2 = 100 on the left.
    EXPECT_EQ(Image::FitAspect({0, 0, 400, 100}, 2.0f), Rect(100, 0, 200, 100));
}

TEST_F(ControlsTest, GroupAlphaMultipliesDownUntilAGroupIgnoresItsParents) {
    GameObject& canvas = OverlayCanvas();
    GameObject& panel = Element(canvas, "Panel", {0, 0}, {100, 100});
    GameObject& label = Element(panel, "Label", {0, 0}, {10, 10});
    canvas.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& own = panel.AddComponent<CanvasGroup>();
    own.SetAlpha(0.5f);
    label.GetComponent<Image>()->color = Color(1, 1, 1, 0.8f);
    // Canvas 0.5 times panel 0.5; the image's own 0.8 then gives 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label.transform()), 0.25f);
    EXPECT_FLOAT_EQ(label.GetComponent<Image>()->DrawColor().a, 0.2f);
    own.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label.transform()), 0.5f);
    // Disabling the group also switches off its ignoreParentGroups, so this 0.5 comes from the
    // canvas and no longer from the panel.
    own.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label.transform()), 0.5f) << "only the canvas group counts now";
    own.SetAlpha(7.0f);
    EXPECT_EQ(own.alpha(), 1.0f);
}

}  // namespace
