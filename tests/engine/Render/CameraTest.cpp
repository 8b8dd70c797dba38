/*
 * Checks that a camera's conversions between world, viewport and screen agree with one another,
 * with its rays and with its matrices. Many tests convert a point there and back, or work it out
 * by two routes, and compare within a tolerance. The expected numbers rest on the fixture's pose
 * and on a 1080 x 2400 screen with y growing upwards. Screen size is shared state, so the fixture
 * resets it around each test. The last test covers which camera counts as the main one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Math/Plane.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector4.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "support/Expect.h"

using namespace Engine;

namespace {

using testing_support::ExpectNear;

// The board camera: ten up, ten back, looking 45 degrees down at the origin.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        GameObject& go = world.scene().CreateGameObject("Main Camera");
        go.transform().SetPosition({0, 10, -10});
        go.transform().SetEulerAngles({45, 0, 0});
        cam = &go.AddComponent<Camera>();
    }
    void TearDown() override { Screen::Reset(); }

    World world;
    // Points to a component held by an object in world, so it is valid only while that object
    // lives.
    Camera* cam = nullptr;
};

TEST_F(CameraTest, RayThroughScreenCentreMeetsGroundAtOrigin) {
    const Ray ray = cam->ScreenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
    const Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    // From (0, 10, -10) the view axis drops 10 over 10 forward, so it reaches the ground at the
    // origin.
    ASSERT_TRUE(ground.Raycast(ray, enter));
    ExpectNear(ray.GetPoint(enter), Vector3::zero(), 1e-4f);
    // The ray starts on the near plane, in front of the camera.
    EXPECT_NEAR(Vector3::Distance(ray.origin, cam->transform().position()), 0.3f, 0.05f);
}

TEST_F(CameraTest, GroundPointsUnderTheRayProjectBackToThePointer) {
    const Plane ground(Vector3::up(), Vector3::zero());
    // The centre, two opposite corners and two points between. Even the top edge must look below
    // the horizon, or the ray at y = 2400 would miss the ground.
    const Vector3 pointers[] = {{540, 1200, 0}, {0, 0, 0}, {1080, 2400, 0}, {200, 1900, 0}, {900, 300, 0}};
    for (const Vector3& s : pointers) {
        const Ray ray = cam->ScreenPointToRay(s);
        float enter = 0;
        ASSERT_TRUE(ground.Raycast(ray, enter)) << s.x << "," << s.y;
        const Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(enter));
        EXPECT_NEAR(back.x, s.x, 0.05f);
        EXPECT_NEAR(back.y, s.y, 0.05f);
    }
}

TEST_F(CameraTest, WorldRightIsScreenRightAndWorldForwardIsUpTheScreen) {
    const Vector3 centre = cam->WorldToScreenPoint(Vector3::zero());
    // The origin is on the view axis, so its depth equals its distance: the square root of 10 * 10
    // + 10 * 10, about 14.14.
    ExpectNear(centre, {540, 1200, std::sqrt(200.0f)}, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 1}).y, centre.y);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -1}).y, centre.y);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    const Vector3 screens[] = {{540, 1200, 20}, {0, 0, 1}, {1080, 2400, 5}, {12.5f, 2000, 0.5f}, {700, 40, 300}};
    for (const Vector3& s : screens) {
        const Vector3 world = cam->ScreenToWorldPoint(s);
        // The allowed error grows with depth, from 0.003 at depth 0.5 to about 0.6 at depth 300,
        // because float rounding grows with the size of the numbers.
        ExpectNear(cam->WorldToScreenPoint(world), s, 2e-3f * (1 + s.z));
        // z is the depth along the view axis, not the straight-line distance.
        EXPECT_NEAR(Vector3::Dot(world - cam->transform().position(), cam->transform().forward()), s.z,
                    1e-3f * (1 + s.z));
    }
}

TEST_F(CameraTest, FieldOfViewSetsTheFrustumEdges) {
    cam->transform().SetPosition(Vector3::zero());
    cam->transform().SetRotation(Quaternion::identity());
    cam->SetFieldOfView(60);
    // The 60 degrees are the full vertical angle, so half is 30. At depth 10 the top edge is 0.577
    // * 10 = 5.77 up, and the side edge is 5.77 * 0.45 = 2.60 out.
    const float halfHeight = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
    const float aspect = 1080.0f / 2400.0f;
    ExpectNear(cam->WorldToViewportPoint({0, halfHeight, 10}), {0.5f, 1.0f, 10}, 1e-4f);
    ExpectNear(cam->WorldToViewportPoint({-halfHeight * aspect, -halfHeight, 10}), {0.0f, 0.0f, 10}, 1e-4f);
}

TEST_F(CameraTest, MatricesAgreeWithThePointConversions) {
    const Vector3 p{2, 1, 3};
    const Vector3 vp = cam->WorldToViewportPoint(p);
    // The view matrix is applied first, then the projection. Divided by w, clip x and y run from
    // -1 to 1 where the viewport runs from 0 to 1, hence vp * 2 - 1 below; w itself is the depth
    // along the view axis.
    const Vector4 clip = cam->projectionMatrix() * (cam->viewMatrix() * Vector4{p.x, p.y, p.z, 1});
    EXPECT_NEAR(clip.x / clip.w, vp.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, vp.y * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.w, vp.z, 1e-4f);
    // Near and far planes land on the ends of OpenGL's depth range.
    const Vector3 f = cam->transform().forward(), o = cam->transform().position();
    for (const auto& [depth, ndcZ] : {std::pair{cam->nearClipPlane(), -1.0f}, std::pair{cam->farClipPlane(), 1.0f}}) {
        // A point on the view axis, so its distance from the camera is exactly the plane's depth.
        const Vector3 q = o + f * depth;
        const Vector4 c = cam->projectionMatrix() * (cam->viewMatrix() * Vector4{q.x, q.y, q.z, 1});
        EXPECT_NEAR(c.z / c.w, ndcZ, 1e-3f);
    }
}

TEST_F(CameraTest, ALensShiftMovesThePictureAndEveryConversionAgrees) {
    const Vector3 p{2, 1, 3};
    const Vector3 before = cam->WorldToViewportPoint(p);
    cam->SetLensShift({0.1f, -0.3f});
    const Vector3 vp = cam->WorldToViewportPoint(p);
    // A shift is in half-widths and half-heights of the view: 0.05 and -0.15 of the viewport.
    ExpectNear(vp, before + Vector3{0.05f, -0.15f, 0}, 1e-4f);
    // The matrices must carry the shift too, or what is drawn would not line up with what a
    // pointer picks.
    const Vector4 clip = cam->projectionMatrix() * (cam->viewMatrix() * Vector4{p.x, p.y, p.z, 1});
    EXPECT_NEAR(clip.x / clip.w, vp.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, vp.y * 2 - 1, 1e-4f);
    for (const Vector3& s : {Vector3{540, 1200, 20}, Vector3{10, 2300, 4}}) {
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-3f * (1 + s.z));
        // The ray through a pointer passes through what shows under it.
        const Ray ray = cam->ScreenPointToRay(s);
        // The distance of 15 is arbitrary: points along one ray share a screen position.
        const Vector3 onRay = ray.GetPoint(15.0f);
        const Vector3 back = cam->WorldToScreenPoint(onRay);
        EXPECT_NEAR(back.x, s.x, 0.05f);
        EXPECT_NEAR(back.y, s.y, 0.05f);
    }
}

TEST_F(CameraTest, ViewportConversionsFollowThePixelRect) {
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 3}), {540, 1200, 3}, 1e-3f);
    // 24 / 2400 = 0.01, while z passes through unchanged. At 23 the height is about 0.0096, just
    // inside the strip.
    ExpectNear(cam->ScreenToViewportPoint({1080, 24, 7}), {1.0f, 0.01f, 7}, 1e-6f);
    // The pointer's viewport height tells the bottom strip of the screen apart.
    EXPECT_LT(cam->ScreenToViewportPoint({540, 23, 0}).y, 0.01f);

    // The camera is not told of the change, so its aspect has to follow Screen by itself.
    Screen::SetResolution(720, 1280);
    EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 0}), {720, 1280, 0}, 1e-3f);

    // An icon camera: its own 256 x 256 target, drawing into the right half of it.
    cam->SetTargetSize(256, 256);
    // The rect is in fractions of the target: it starts at 0.5 * 256 = 128 and is 128 wide. Screen
    // x 192 is then (192 - 128) / 128 = 0.5 of the viewport, and y 64 is 64 / 256 = 0.25.
    cam->SetRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(cam->pixelRect(), Rect(128, 0, 128, 256));
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    ExpectNear(cam->ViewportToScreenPoint({0, 0.5f, 1}), {128, 128, 1}, 1e-4f);
    ExpectNear(cam->ScreenToViewportPoint({192, 64, 1}), {0.5f, 0.25f, 1}, 1e-6f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    // No SetMain call was made for this camera, so a new one counts as marked main until told
    // otherwise.
    EXPECT_EQ(Camera::main(), cam);
    GameObject& iconGo = world.scene().CreateGameObject("Icon Camera");
    Camera& icon = iconGo.AddComponent<Camera>();
    icon.SetMain(false);
    GameObject& otherGo = world.scene().CreateGameObject("Other Camera");
    Camera& other = otherGo.AddComponent<Camera>();
    // The other camera is marked main as well, but the earlier one wins.
    EXPECT_EQ(Camera::main(), cam);

    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), &other);
    // An inactive object takes its camera out of the choice although the camera itself was not
    // disabled.
    otherGo.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the icon camera is not main
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
    Destroy(&cam->gameObject());
    // The result is read after a stepped frame. cam must not be used from here on, as its object
    // has been destroyed.
    world.StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
