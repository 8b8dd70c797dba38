/*
 * Casts rays at box colliders placed in a scene and checks which box is hit, where, and with what
 * surface normal. Each test builds its boxes in the fixture's World, and Physics::Raycast finds
 * them without being handed that World. The boxes sit at round positions, so the entry point
 * follows from the centre and half the size, after scale, rotation and parent are applied. Several
 * tests switch objects off to show that the query follows the current state of the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "support/Expect.h"

using namespace Engine;

namespace {

using testing_support::ExpectNear;

// GoogleTest makes a new fixture for each test, so each one starts with its own World and without
// boxes from the test before.
class PhysicsTest : public ::testing::Test {
protected:
    // The position is the box's centre: at x = 3 with size 1 it spans 2.5 to 3.5. The collider is
    // returned so that a test can compare it with the hit or reach its object and transform.
    BoxCollider& Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3::one()) {
        GameObject& go = world.scene().CreateGameObject(name);
        go.transform().SetPosition(position);
        BoxCollider& c = go.AddComponent<BoxCollider>();
        c.SetSize(size);
        return c;
    }

    World world;
    // Along +X through two unit boxes at x = 3 and x = 6.
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
};

TEST_F(PhysicsTest, NearestOfTwoBoxesWins) {
    // The far box is made first, so taking the first collider found would give the wrong answer.
    Box("far", {6, 0, 0});
    BoxCollider& nearBox = Box("near", {3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &nearBox);
    EXPECT_EQ(hit.transform, &nearBox.transform());
    // The near face is at 3 - 0.5 = 2.5, and its normal points back towards the ray's origin.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    ExpectNear(hit.point, {2.5f, 0, 0});
    ExpectNear(hit.normal, {-1, 0, 0});
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreSkipped) {
    BoxCollider& farBox = Box("far", {6, 0, 0});
    BoxCollider& nearBox = Box("near", {3, 0, 0});
    RaycastHit hit;

    // Two separate switches are tried: here the component alone, further down the whole object.
    nearBox.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &farBox);

    nearBox.SetEnabled(true);
    nearBox.gameObject().SetActive(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &farBox);

    farBox.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));

    nearBox.gameObject().SetActive(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &nearBox);
}

TEST_F(PhysicsTest, MaxDistanceIsMeasuredToTheEntryPoint) {
    Box("box", {3, 0, 0});
    // The box is entered at 2.5, so 2.49 falls just short and 2.51 reaches it, though its centre
    // at 3 is farther than either.
    EXPECT_FALSE(Physics::Raycast(ray, 2.49f));
    EXPECT_TRUE(Physics::Raycast(ray, 2.51f));
    EXPECT_FALSE(Physics::Raycast(ray, -1.0f));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {-1, 0, 0})));  // behind the origin
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesAreHitWhereTheyAre) {
    // Stretched to 4 along its X, then turned so that length lies along world Z.
    BoxCollider& bar = Box("bar", {0, 0, 0}, {1, 1, 1});
    bar.transform().SetLocalScale({4, 1, 1});
    bar.transform().SetEulerAngles({0, 90, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
    // The bar spans -2 to 2 along Z, so from z = -10 it is entered after 8 units. The distance is
    // in world units, not in the box's scaled space.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(Ray({-5, 0, 1.5f}, {1, 0, 0}), hit));  // only the turned bar reaches z = 1.5
    ExpectNear(hit.point, {-0.5f, 0, 1.5f});

    // A unit box turned 45 degrees shows an edge to -X; the ray at z = 0.3 meets the face beside it.
    bar.transform().SetLocalScale(1);
    bar.transform().SetEulerAngles({0, 45, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({-5, 0, 0.3f}, {1, 0, 0}), hit));
    // Half the diagonal of the unit box, about 0.707: the edge is at x = -h. The face slopes at 45
    // degrees, so 0.3 along Z moves the hit 0.3 along X, to about -0.407.
    const float h = std::sqrt(0.5f);
    ExpectNear(hit.point, {-h + 0.3f, 0, 0.3f});
    ExpectNear(hit.normal, Vector3{-1, 0, 1}.normalized());
}

TEST_F(PhysicsTest, CentreOffsetAndParentsMoveTheBox) {
    GameObject& parent = world.scene().CreateGameObject("card");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale(2);
    // The child gets no position or scale of its own, so both come from the parent: it sits at x =
    // 10 and is twice as large.
    GameObject& child = world.scene().CreateGameObject("block", &parent.transform());
    BoxCollider& c = child.AddComponent<BoxCollider>();
    c.SetCenter({0, 1, 0});  // local: top face at y = 1.5, scaled to world y = 3
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 20, 0}, {0, -1, 0}), hit));
    ExpectNear(hit.point, {10, 3, 0});
    ExpectNear(hit.normal, {0, 1, 0});
}

TEST_F(PhysicsTest, RayStartingInsideABoxDoesNotHitIt) {
    // This box spans -2 to 2 around the ray's origin. The next one is entered at 4.5, so a hit on
    // the exit face at 2 would wrongly come first.
    Box("around", {0, 0, 0}, {4, 4, 4});
    BoxCollider& ahead = Box("ahead", {5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &ahead);
}

TEST_F(PhysicsTest, ClonedObjectsKeepTheirColliders) {
    BoxCollider& original = Box("piece", {3, 0, 0}, {2, 1, 1});
    GameObject& copy = Instantiate(original.gameObject());
    BoxCollider* cloned = copy.GetComponent<BoxCollider>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->size(), Vector3(2, 1, 1));
    // The copy stands in the same place as the original, so the original has to be switched off
    // for the hit to prove that the copy's collider works.
    original.gameObject().SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, cloned);
}

}  // namespace
