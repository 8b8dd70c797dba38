/*
 * Feeds pointer input into a scene and checks which element hears which events, and in what order.
 * PointerRecorder components append "tag:Event" strings to the one log the fixture owns, and the
 * tests compare that log with the expected sequence. Input takes effect when the world steps a
 * frame, so tests that queue input by hand must step before reading the log. The parameterized
 * suites vary the gesture or the CanvasGroup settings over a fixed pair of overlapping elements,
 * and the world-space tests aim through a camera at canvases lying flat.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/Render/Camera.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"

using namespace Engine;

namespace {

using Log = std::vector<std::string>;

class EventSystemTest : public UiTestScene {
protected:
    PointerRecorder& Record(GameObject& go, const std::string& tag) {
        auto& r = go.AddComponent<PointerRecorder>();
        r.log = &log;
        r.tag = tag;
        return r;
    }
    // Screen point of a canvas position on the 1080 x 2400 screen (canvas centre at 540, 1200).
    static Vector2 At(float x, float y) { return {540 + x, 1200 + y}; }

    // Shared by the recorders of a test, so the order of events across different elements is
    // checked too, and an event reaching the wrong element shows up as an extra entry.
    Log log;
};

// One row of the gesture table. The name becomes the suffix of the generated test, so it must be
// unique and made of letters and digits.
struct GestureCase {
    const char* name;
    std::vector<Vector2> points;  // press, moves, release (offsets from the element's centre)
    Log expected;
};

class GestureTest : public EventSystemTest, public ::testing::WithParamInterface<GestureCase> {};

// Two overlapping elements: the later sibling is drawn on top and is the only one to hear.
TEST_P(GestureTest, OnlyTheTopmostTargetHears) {
    GameObject& canvas = OverlayCanvas();
    Record(Element(canvas, "Below", {0, 0}, {400, 400}), "below");
    Record(Element(canvas, "Above", {0, 0}, {200, 200}), "above");
    std::vector<Vector2> points;
    // The table holds offsets from the centre both elements share; Gesture wants screen points.
    for (const Vector2& p : GetParam().points) points.push_back(At(p.x, p.y));
    Gesture(points);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(
        GestureCase{"Tap", {{0, 0}, {0, 0}}, {"above:Down", "above:Up", "above:Click"}},
        GestureCase{
            "WobbleBelowThreshold", {{0, 0}, {5, 5}, {3, -4}, {0, 0}}, {"above:Down", "above:Up", "above:Click"}},
        GestureCase{"Drag",
                    {{0, 0}, {4, 0}, {30, 0}, {60, 0}, {60, 0}},
                    {"above:Down", "above:BeginDrag", "above:Drag", "above:Drag", "above:Up", "above:EndDrag"}},
        GestureCase{"DragBackOntoThePressPointIsNoClick",
                    {{0, 0}, {40, 0}, {0, 0}},
                    {"above:Down", "above:BeginDrag", "above:Drag", "above:Up", "above:EndDrag"}},
        GestureCase{"ReleasedElsewhereIsNoClick", {{0, 0}, {0, 0}, {1000, 0}}, {"above:Down", "above:Up"}},
        GestureCase{"PressOutsideBoth", {{450, 0}, {0, 0}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EventSystemTest, PressAndReleaseInOneFrameIsAClick) {
    GameObject& canvas = OverlayCanvas();
    Record(Element(canvas, "Button", {0, 0}, {200, 200}), "b");
    // Both inputs are queued before the frame steps, so neither may overwrite the other. The
    // one-pixel shift stays under the drag threshold.
    InputSource::PointerDown(540, 1200);
    InputSource::PointerUp(541, 1200);
    world.StepFrames(1);
    EXPECT_EQ(log, (Log{"b:Down", "b:Up", "b:Click"}));
}

TEST_F(EventSystemTest, DragCarriesPressPointDeltaAndTarget) {
    GameObject& canvas = OverlayCanvas();
    GameObject& card = Element(canvas, "Card", {0, 0}, {200, 200});
    PointerRecorder& r = Record(card, "c");
    InputSource::PointerDown(540, 1200);
    world.StepFrames(1);
    InputSource::PointerMove(560, 1230);
    world.StepFrames(1);
    // r.last holds the data of the latest event, so the checks below describe the drag only if
    // Drag was the last thing heard.
    ASSERT_EQ(log.back(), "c:Drag");
    EXPECT_EQ(r.last.pressPosition, Vector2(540, 1200));
    EXPECT_EQ(r.last.position, Vector2(560, 1230));
    // There was a single move, from (540, 1200) to (560, 1230), so the delta equals the whole way
    // from the press point.
    EXPECT_EQ(r.last.delta, Vector2(20, 30));
    EXPECT_TRUE(r.last.dragging);
    EXPECT_EQ(r.last.pointerDrag.Get(), &card);
    EXPECT_EQ(r.last.pointerPressRaycast.gameObject.Get(), &card);
}

TEST_F(EventSystemTest, ThresholdScalesWithScreenWidth) {
    Screen::SetResolution(540, 1200);
    EXPECT_FLOAT_EQ(EventSystem::ScaledDragThreshold(), 5.0f);
    GameObject& canvas = OverlayCanvas();
    Record(Element(canvas, "Card", {0, 0}, {200, 200}), "c");
    // The points are given directly because At assumes the larger screen; the centre is now (270,
    // 600).
    Gesture({{270, 600}, {277, 600}, {277, 600}});  // 7 px: past 5, short of 10
    EXPECT_EQ(log, (Log{"c:Down", "c:BeginDrag", "c:Drag", "c:Up", "c:EndDrag"}));
}

// A handler on a parent hears what its child's graphic was hit by.
TEST_F(EventSystemTest, EventsBubbleToTheNearestParentWithAHandler) {
    GameObject& canvas = OverlayCanvas();
    GameObject& panel = Element(canvas, "Panel", {0, 0}, {400, 400});
    // With the panel's own image out of the hit test, only the icon can be hit, so whatever the
    // panel hears has come up from its child.
    panel.GetComponent<Image>()->raycastTarget = false;
    Record(panel, "panel");
    GameObject& icon = Element(panel, "Icon", {0, 0}, {100, 100});
    Gesture({At(0, 0), At(0, 0)});
    EXPECT_EQ(log, (Log{"panel:Down", "panel:Up", "panel:Click"}));
    log.clear();
    // The icon is now the nearest handler, and the panel above it no longer hears the tap.
    Record(icon, "icon");
    Gesture({At(0, 0), At(0, 0)});
    EXPECT_EQ(log, (Log{"icon:Down", "icon:Up", "icon:Click"}));
    log.clear();
    // 150 from the centre is inside the panel, which reaches 200, but outside the icon, which
    // reaches 50.
    Gesture({At(150, 0), At(150, 0)});  // the panel's own image does not take hits
    EXPECT_TRUE(log.empty());
}

// One row of the group table: the group's settings, where it sits, and the tag of the recorder
// that should hear the tap.
struct GroupCase {
    const char* name;
    bool blocksRaycasts;
    float alpha;
    bool onParent;  // the group sits on a parent of the top element
    const char* hears;
};

class GroupTest : public EventSystemTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTest, PassesOverGroupsThatDoNotBlock) {
    const GroupCase& c = GetParam();
    GameObject& canvas = OverlayCanvas();
    Record(Element(canvas, "Below", {0, 0}, {400, 400}), "below");
    GameObject& holder = Element(canvas, "Holder", {0, 0}, {10, 10});
    // The holder is there to carry a group. Its own image must not take the hit, or the element
    // below could never hear the tap.
    holder.GetComponent<Image>()->raycastTarget = false;
    GameObject& above = Element(holder, "Above", {0, 0}, {200, 200});
    Record(above, "above");
    auto& group = (c.onParent ? holder : above).AddComponent<CanvasGroup>();
    group.blocksRaycasts = c.blocksRaycasts;
    group.SetAlpha(c.alpha);
    Gesture({At(0, 0), At(0, 0)});
    const std::string who = c.hears;
    EXPECT_EQ(log, (Log{who + ":Down", who + ":Up", who + ":Click"}));
}

// Only an alpha of exactly zero lets the tap through here; 0.05 still blocks. The parent rows show
// that a group also decides for the elements beneath it in the hierarchy.
INSTANTIATE_TEST_SUITE_P(Groups, GroupTest,
                         ::testing::Values(GroupCase{"Blocking", true, 1.0f, false, "above"},
                                           GroupCase{"Faint", true, 0.05f, false, "above"},
                                           GroupCase{"NotBlocking", false, 1.0f, false, "below"},
                                           GroupCase{"Transparent", true, 0.0f, false, "below"},
                                           GroupCase{"NotBlockingParent", false, 1.0f, true, "below"},
                                           GroupCase{"TransparentParent", true, 0.0f, true, "below"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EventSystemTest, OverlayOverWorldAndHigherSortingOrderFirst) {
    GameObject& low = OverlayCanvas("Low", 0);
    GameObject& high = OverlayCanvas("High", 5);
    GameObject& later = OverlayCanvas("Later", 0);
    // The elements are made in a different order from the canvases, so the result has to follow
    // the sorting order and then the canvas order, not the order of these calls.
    Element(high, "H", {0, 0}, {100, 100});
    Element(low, "L", {0, 0}, {100, 100});
    Element(later, "Lt", {0, 0}, {100, 100});
    const auto hits = EventSystem::RaycastAll(scene(), At(0, 0));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "H");
    EXPECT_EQ(hits[1].gameObject->name(), "Lt") << "equal order: the canvas made later is on top";
    EXPECT_EQ(hits[2].gameObject->name(), "L");
}

class WorldSpaceTest : public EventSystemTest {
protected:
    // A camera 10 units above the origin looking straight down (+Z up the screen) and a 2 x 2
    // touch area lying flat on the ground at `centre`.
    void SetUp() override {
        GameObject& cam = scene().CreateGameObject("Camera");
        cam.transform().SetPosition({0, 10, 0});
        cam.transform().SetEulerAngles({90, 0, 0});
        camera = &cam.AddComponent<Camera>();
    }
    GameObject& TouchArea(const std::string& name, const Vector3& centre) {
        GameObject& root = scene().CreateGameObject(name);
        root.AddComponent<RectTransform>().SetSizeDelta({2, 2});
        root.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
        root.transform().SetPosition(centre);
        // The same tilt as the camera's, so the canvas lies flat and its local y axis runs along
        // world z.
        root.transform().SetEulerAngles({90, 0, 0});
        // The graphic's own alpha does not affect hits, unlike a CanvasGroup's alpha of zero.
        root.AddComponent<Image>().color = Color::Clear();  // invisible, still hit
        return root;
    }
    // Projects through the test camera, so tests can aim at world points without depending on its
    // field of view.
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Camera* camera = nullptr;
};

TEST_F(WorldSpaceTest, TouchAreaOnTheGroundReceivesDragBegin) {
    PointerRecorder& r = Record(TouchArea("Card", {3, 0, 1}), "card");
    // The area spans x 2 to 4 and z 0 to 2, so this point is inside but off centre, which would
    // expose a hit position taken from the canvas's centre.
    const Vector2 press = ScreenOf({3.5f, 0, 1.5f});
    // The 80-pixel move is well past the drag threshold; the repeated point is the release.
    Gesture({press, press + Vector2(0, 80), press + Vector2(0, 80)});
    EXPECT_EQ(log, (Log{"card:Down", "card:BeginDrag", "card:Drag", "card:Up", "card:EndDrag"}));
    EXPECT_NEAR(r.last.pointerPressRaycast.worldPosition.x, 3.5f, 1e-3f);
    EXPECT_NEAR(r.last.pointerPressRaycast.worldPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(r.last.pointerPressRaycast.worldPosition.z, 1.5f, 1e-3f);
    const Ray ray = camera->ScreenPointToRay({press.x, press.y, 0});
    // Distance is measured from the ray's origin, which need not be the camera's position, so the
    // expected value uses the same ray.
    EXPECT_NEAR(r.last.pointerPressRaycast.distance, Vector3::Distance(ray.origin, {3.5f, 0, 1.5f}), 1e-3f);

    log.clear();
    const Vector2 beside = ScreenOf({5.5f, 0, 1});
    Gesture({beside, beside});
    EXPECT_TRUE(log.empty()) << "outside the touch area";
}

TEST_F(WorldSpaceTest, NearerCanvasWinsAndOverlayCoversBoth) {
    Record(TouchArea("Far", {0, 0, 0}), "far");
    Record(TouchArea("Near", {0, 2, 0}), "near");
    // Both areas lie on the camera's axis, 10 and 8 units away, so one screen point hits both and
    // only distance can decide.
    const Vector2 p = ScreenOf({0, 0, 0});
    Gesture({p, p});
    EXPECT_EQ(log, (Log{"near:Down", "near:Up", "near:Click"}));

    log.clear();
    // The axis meets the screen at its centre, so this panel covers the same point, and it wins
    // without any comparison of distance.
    Record(Element(OverlayCanvas(), "Panel", {0, 0}, {300, 300}), "overlay");
    Gesture({p, p});
    EXPECT_EQ(log, (Log{"overlay:Down", "overlay:Up", "overlay:Click"}));
}

TEST_F(WorldSpaceTest, CollapsedOrCameraLessAreasAreNotHit) {
    GameObject& area = TouchArea("Card", {0, 0, 0});
    Record(area, "card");
    const Vector2 p = ScreenOf({0, 0, 0});
    area.transform().SetLocalScale(0.0f);  // a hidden hand
    Gesture({p, p});
    EXPECT_TRUE(log.empty());
    // Restoring the scale leaves the disabled camera as the only reason for the second miss.
    area.transform().SetLocalScale(1.0f);
    camera->SetEnabled(false);
    Gesture({p, p});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, TargetDestroyedDuringADragHearsNothingMore) {
    GameObject& canvas = OverlayCanvas();
    GameObject& card = Element(canvas, "Card", {0, 0}, {200, 200});
    Record(card, "c");
    InputSource::PointerDown(540, 1200);
    world.StepFrames(1);
    InputSource::PointerMove(600, 1200);
    world.StepFrames(1);
    // The card goes away mid-drag, and the step that follows removes it before more input arrives.
    // The later move and release must not reach it, so the log ends without Up or EndDrag.
    Destroy(&card);
    world.StepFrames(1);
    InputSource::PointerMove(620, 1200);
    InputSource::PointerUp(620, 1200);
    world.StepFrames(1);
    EXPECT_EQ(log, (Log{"c:Down", "c:BeginDrag", "c:Drag"}));
    EXPECT_EQ(EventSystem::currentPointer(), nullptr);
}

}  // namespace
