#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Input/Input.h"
#include "engine/Input/InputSource.h"
#include "engine/Platform/Application.h"
#include "engine/Render/Camera.h"
#include "engine/Render/PanZoomCamera.h"
#include "engine/Render/Screen.h"

using namespace Engine;

namespace {

// A camera 20 units from the ground, looking down at 45 degrees, over an area 40 x 40 around the
// origin; the screen is 540 x 1200.
struct PanFixture {
    World world;
    Camera* camera = nullptr;
    PanZoomCamera* pan = nullptr;
    GameObject* boundary = nullptr;

    PanFixture() {
        Screen::SetResolution(540, 1200);
        GameObject& go = world.scene().CreateGameObject("Camera");
        camera = &go.AddComponent<Camera>();
        camera->SetFieldOfView(55.0f);
        go.transform().SetEulerAngles({45, 0, 0});
        go.transform().SetPosition(Vector3(0, 1, -1).normalized() * 20.0f);
        pan = &go.AddComponent<PanZoomCamera>();
        pan->nearDistance = 8.0f;
        pan->farDistance = 30.0f;
        boundary = &world.scene().CreateGameObject("Boundary");
        boundary->transform().SetLocalScale({40, 1, 40});
        pan->SetTargets(nullptr, boundary);
    }
    ~PanFixture() { Screen::Reset(); }
    Vector3 Ground(float x, float y) const {
        const Ray r = camera->ScreenPointToRay({x, y, 0});
        return r.origin + r.direction * (-r.origin.y / r.direction.y);
    }
};

TEST(PanZoomCamera, OneFingerDragsTheGroundAlongUnderIt) {
    PanFixture f;
    const Vector3 grabbed = f.Ground(270, 400);
    InputSource::PointerDown(270, 400);
    f.world.StepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        InputSource::PointerMove(270 + 10.0f * i, 400 + 30.0f * i);
        f.world.StepFrames(1);
    }
    // The point first touched is under the finger again.
    EXPECT_LT((f.Ground(370, 700) - grabbed).magnitude(), 0.05f);
    InputSource::PointerUp(370, 700);
    f.world.StepFrames(1);
    // After the release the camera glides on a little in the drag's direction, then stops.
    const Vector3 released = f.camera->transform().position();
    f.world.Step(0.2f);
    const Vector3 glided = f.camera->transform().position();
    EXPECT_GT((glided - released).magnitude(), 0.05f);
    EXPECT_LT(glided.z, released.z);  // the finger went up the screen: the view goes back
    f.world.Step(3.0f);
    EXPECT_EQ(f.pan->velocity(), Vector3::zero());
}

TEST(PanZoomCamera, PinchAndWheelZoomWithinTheLimits) {
    PanFixture f;
    ASSERT_NEAR(f.pan->Distance(), 20.0f, 1e-3f);
    InputSource::PointerDown(170, 600);
    InputSource::PointerDown(370, 600, 1);
    f.world.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 2);  // the pan switches multi-touch on while it is enabled
    InputSource::PointerMove(70, 600);
    InputSource::PointerMove(470, 600, 1);
    f.world.StepFrames(1);
    EXPECT_NEAR(f.pan->Distance(), 10.0f, 0.01f);  // twice as far apart: half the distance
    InputSource::PointerMove(20, 600);
    InputSource::PointerMove(520, 600, 1);
    f.world.StepFrames(1);
    EXPECT_NEAR(f.pan->Distance(), 8.0f, 1e-3f);  // no nearer than the near limit
    InputSource::PointerUp(20, 600);
    InputSource::PointerUp(520, 600, 1);
    f.world.StepFrames(1);
    for (int i = 0; i < 20; ++i) {
        InputSource::Wheel(-1.0f, 270, 600);
        f.world.StepFrames(1);
    }
    EXPECT_NEAR(f.pan->Distance(), 30.0f, 1e-3f);  // wheel out to the far limit
    const Vector3 under = f.Ground(100, 900);
    InputSource::Wheel(2.0f, 100, 900);
    f.world.StepFrames(1);
    EXPECT_LT(f.pan->Distance(), 30.0f);
    EXPECT_LT((f.Ground(100, 900) - under).magnitude(), 0.05f);  // it zooms around the pointer
}

TEST(PanZoomCamera, TheLookPointStaysInsideTheAreaAndTheFocusIsCentred) {
    const bool before = Application::multiTouchEnabled;
    PanFixture f;
    GameObject& focus = f.world.scene().CreateGameObject("Focus");
    focus.transform().SetPosition({5, 0, 7});
    f.pan->SetTargets(&focus, f.boundary);
    EXPECT_NEAR(f.pan->LookPoint().x, 5.0f, 1e-3f);
    EXPECT_NEAR(f.pan->LookPoint().z, 7.0f, 1e-3f);
    for (int k = 0; k < 4; ++k) {
        InputSource::PointerDown(270, 100);
        f.world.StepFrames(1);
        for (int i = 1; i <= 10; ++i) {
            InputSource::PointerMove(270, 100 + 100.0f * i);
            f.world.StepFrames(1);
        }
        InputSource::PointerUp(270, 1100);
        f.world.Step(1.0f);
    }
    EXPECT_NEAR(f.pan->LookPoint().z, -20.0f, 1e-3f);  // held at the area's near edge
    EXPECT_TRUE(Application::multiTouchEnabled);
    f.pan->SetEnabled(false);
    EXPECT_EQ(Application::multiTouchEnabled, before);  // the game's own setting comes back
}

}  // namespace
