/*
 * Tests how a RectTransform resolves anchors, pivot, offsets, scale and rotation into rectangles,
 * under an overlay canvas built by the UiTestScene helpers. Most tests create an element, change
 * one layout property or the screen resolution, and read the resulting rectangle back. Expected
 * numbers follow from the fixture's 1080 x 2400 screen, where the canvas scale is 1 and the centre
 * is at (540, 1200). Screen y points up.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/Math/Quaternion.h"

using namespace Engine;

namespace {

class RectTransformTest : public UiTestScene {};

// A screen resolution in pixels together with the scale the canvas should choose for it.
struct ScreenCase {
    int width, height;
    float scale;  // expected canvas scale factor
};

// The fixture already derives from a plain test class, so the parameter is mixed in through
// WithParamInterface.
class TopCentreTest : public RectTransformTest, public ::testing::WithParamInterface<ScreenCase> {};

// An element anchored to the top centre, 100 units down. The same canvas is re-laid out when the
// screen changes: the element stays centred and 100 canvas units (100 x scale pixels) from the top.
TEST_P(TopCentreTest, AnchoredElementKeepsItsPlace) {
    GameObject& canvas = OverlayCanvas();
    GameObject& banner = Element(canvas, "Banner", {0, 0}, {300, 80});
    auto& rt = *banner.GetComponent<RectTransform>();
    // Equal minimum and maximum anchors pin the element to one point. Since y points up, 1 is the
    // top edge and the offset below it is negative.
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetAnchoredPosition({0, -100});
    // The base screen comes first, so the parameter's screen is reached by a change of resolution
    // on a canvas that has already been laid out.
    for (const ScreenCase& other : {ScreenCase{1080, 2400, 1}, GetParam()}) {
        Screen::SetResolution(other.width, other.height);
        const float W = static_cast<float>(other.width), H = static_cast<float>(other.height);
        EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), other.scale, 1e-4f);
        const Rect r = rt.GetScreenRect();
        EXPECT_NEAR(r.center().x, W / 2, 1e-2f) << other.width << "x" << other.height;
        // Subtracting from the height turns an upward coordinate into the distance from the top.
        // On 540 x 1200 the centre is at 1150, which is 50 pixels or 100 x 0.5.
        EXPECT_NEAR(H - r.center().y, 100 * other.scale, 1e-2f) << other.width << "x" << other.height;
        EXPECT_NEAR(r.width, 300 * other.scale, 1e-2f);
        // The anchored position is stored in canvas units, so a new resolution must not rewrite
        // it.
        EXPECT_EQ(rt.anchoredPosition(), Vector2(0, -100));
    }
}

// The scale is the geometric mean of the width and height ratios to 1080 x 2400. For 1080 x 1920
// that is the square root of 1 x 0.8, or 0.894427, and for 1440 x 2400 the square root of 1.3333 x
// 1, or 1.154701.
INSTANTIATE_TEST_SUITE_P(Screens, TopCentreTest,
                         ::testing::Values(ScreenCase{540, 1200, 0.5f}, ScreenCase{1080, 2400, 1.0f},
                                           ScreenCase{1080, 1920, 0.894427f},  // shorter: between the two scales
                                           ScreenCase{1440, 2400, 1.154701f}));

TEST_F(RectTransformTest, HalfAndFullSizeScreensLookAlike) {
    GameObject& canvas = OverlayCanvas();
    auto& rt = *Element(canvas, "Badge", {120, -340}, {90, 60}).GetComponent<RectTransform>();
    Screen::SetResolution(540, 1200);
    // At scale 0.5 the element's centre is (270 + 60, 600 - 170) and its size 45 x 30, so the
    // corner is (307.5, 415). At full size it is (615, 830).
    const Rect half = rt.GetScreenRect();
    Screen::SetResolution(1080, 2400);
    const Rect full = rt.GetScreenRect();
    EXPECT_NEAR(full.x, half.x * 2, 1e-3f);
    EXPECT_NEAR(full.y, half.y * 2, 1e-3f);
    EXPECT_NEAR(full.width, half.width * 2, 1e-3f);
    EXPECT_NEAR(full.height, half.height * 2, 1e-3f);
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsPivotPlace) {
    GameObject& canvas = OverlayCanvas();
    GameObject& panel = Element(canvas, "Panel", {0, 0}, {600, 400});
    auto& box = *Element(panel, "Box", {30, 0}, {100, 50}).GetComponent<RectTransform>();
    // With the pivot in the middle of the left edge, extra width goes to the right only and extra
    // height is shared between up and down.
    box.SetPivot({0, 0.5f});
    box.SetAnchoredPosition({30, 0});
    box.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
    box.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 120);
    // The rectangle is relative to the pivot: x starts at 0, and y at -60, half of the new height
    // of 120.
    EXPECT_EQ(box.rect(), Rect(0, -60, 400, 120));
    EXPECT_EQ(box.anchoredPosition(), Vector2(30, 0));

    // Stretched between the parent's edges, the requested size is the size.
    auto& fill = *Element(panel, "Fill", {0, 0}, {0, 0}).GetComponent<RectTransform>();
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(fill.rect().width, 500);
    // Between stretched anchors the width is the parent's width plus sizeDelta, so 500 inside 600
    // needs -100.
    EXPECT_FLOAT_EQ(fill.sizeDelta().x, -100);
}

TEST_F(RectTransformTest, StretchedChildrenFollowTheirParent) {
    GameObject& canvas = OverlayCanvas();
    GameObject& panel = Element(canvas, "Panel", {0, 0}, {600, 400});
    auto& inset = *Element(panel, "Inset", {0, 0}, {0, 0}).GetComponent<RectTransform>();
    inset.SetAnchors({0, 0}, {1, 1});
    inset.SetOffsetMin({10, 20});
    inset.SetOffsetMax({-10, -20});
    auto& corner = *Element(inset.gameObject(), "Corner", {0, 0}, {40, 40}).GetComponent<RectTransform>();
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetAnchoredPosition({-20, -20});
    // The offsets take 20 from the width and 40 from the height, leaving 580 x 360, and the
    // centred pivot puts the lower-left corner at (-290, -180).
    EXPECT_EQ(inset.rect(), Rect(-290, -180, 580, 360));

    panel.GetComponent<RectTransform>()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 800);
    EXPECT_EQ(inset.rect(), Rect(-390, -180, 780, 360));
    // Offsets are distances from the anchors, so they stay the same while the parent widens from
    // 600 to 800.
    EXPECT_EQ(inset.offsetMin(), Vector2(10, 20));
    // The corner keeps hugging the inset's upper-right corner.
    const auto corners = corner.GetWorldCorners();
    // Corner 2 is the upper right. The sum is the screen centre, half the inset's width, the
    // anchored position and half the corner's own size: 930 in x, and 1380 in y by the same steps.
    EXPECT_FLOAT_EQ(corners[2].x, 540 + 390 - 20 + 20);
    EXPECT_FLOAT_EQ(corners[2].y, 1200 + 180 - 20 + 20);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject& canvas = OverlayCanvas();
    auto& rt = *Element(canvas, "Coin", {0, 0}, {50, 50}).GetComponent<RectTransform>();
    // With the anchor at the canvas's lower-left corner, the anchored position and the world
    // position are the same numbers, in both directions.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.transform().SetPosition({100, 200, 0});  // overlay world space is screen pixels
    EXPECT_EQ(rt.anchoredPosition(), Vector2(100, 200));
    rt.SetAnchoredPosition({10, 10});
    EXPECT_EQ(rt.transform().position(), Vector3(10, 10, 0));
}

TEST_F(RectTransformTest, ScaleAndRotationApplyToCorners) {
    GameObject& canvas = OverlayCanvas();
    auto& rt = *Element(canvas, "Card", {0, 0}, {200, 100}).GetComponent<RectTransform>();
    rt.transform().SetLocalScale(2.0f);
    // Scaling by 2 works around the centred pivot: 400 x 200 around (540, 1200) starts at (340,
    // 1100).
    EXPECT_EQ(rt.GetScreenRect(), Rect(340, 1100, 400, 200));
    rt.transform().SetLocalScale(1.0f);
    rt.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // The screen rectangle is the upright box around the turned corners, so a quarter turn swaps
    // width and height and leaves the centre in place.
    const Rect r = rt.GetScreenRect();
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 200, 1e-3f);
    EXPECT_NEAR(r.center().x, 540, 1e-3f);
}

}  // namespace
