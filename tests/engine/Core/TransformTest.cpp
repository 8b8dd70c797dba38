/*
 * Checks how local and world placement convert into each other through a parent, what reparenting
 * keeps, how siblings are ordered and how angles read back. Each test builds a few objects in its
 * own World and reads the results directly, without stepping a frame, so a change must show at
 * once.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "support/Expect.h"

using namespace Engine;

namespace {

using testing_support::ExpectNear;

TEST(TransformTest, WorldPlacementThroughRotatedScaledParent) {
    World world;
    GameObject& p = world.scene().CreateGameObject("p");
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetLocalEulerAngles({0, 90, 0});
    p.transform().SetLocalScale(2.0f);
    GameObject& c = world.scene().CreateGameObject("c", &p.transform());
    // Scaled by 2 and turned, the offset becomes (2, 0, 0); added to the parent's (10, 0, 0) it
    // gives x = 12.
    c.transform().SetLocalPosition({0, 0, 1});
    // +90 about Y turns +Z into +X.
    ExpectNear(c.transform().position(), {12, 0, 0});
    // Now the other way: the world offset (0, 4, 0) is untouched by a turn about Y and halved by
    // the scale, giving a local y of 2.
    c.transform().SetPosition({10, 4, 0});
    ExpectNear(c.transform().localPosition(), {0, 2, 0});
    ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(TransformTest, SetParentKeepsOrResetsWorldPlacement) {
    World world;
    GameObject& p = world.scene().CreateGameObject("p");
    p.transform().SetPosition({5, 0, 0});
    GameObject& c = world.scene().CreateGameObject("c");
    c.transform().SetPosition({1, 1, 1});
    // By default the world placement is kept, so the local x becomes 1 - 5 = -4.
    c.transform().SetParent(&p.transform());
    ExpectNear(c.transform().position(), {1, 1, 1});
    ExpectNear(c.transform().localPosition(), {-4, 1, 1});
    // With false the local numbers are kept instead: -4 becomes the world x, and under the parent
    // again it is -4 + 5 = 1.
    c.transform().SetParent(nullptr, false);
    ExpectNear(c.transform().position(), {-4, 1, 1});
    c.transform().SetParent(&p.transform(), false);
    ExpectNear(c.transform().position(), {1, 1, 1});
    EXPECT_EQ(p.transform().childCount(), 1);
    p.transform().SetParent(&c.transform());  // would make a cycle: refused
    EXPECT_EQ(p.transform().parent(), nullptr);
}

TEST(TransformTest, ChildrenKeepTheirOrder) {
    World world;
    GameObject& p = world.scene().CreateGameObject("p");
    for (const char* n : {"a", "b", "c"}) world.scene().CreateGameObject(n, &p.transform());
    p.transform().GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(p.transform().GetChild(0).gameObject().name(), "c");
    EXPECT_EQ(p.transform().GetChild(1).gameObject().name(), "a");
    // Moving "c" to the front gives c, a, b, so "b" slides from index 1 to 2.
    EXPECT_EQ(p.transform().Find("b")->GetSiblingIndex(), 2);
}

TEST(TransformTest, EulerAnglesReadBackIn0To360) {
    World world;
    GameObject& g = world.scene().CreateGameObject("g");
    g.transform().SetLocalEulerAngles({-30, -90, 0});
    ExpectNear(g.transform().localEulerAngles(), {330, 270, 0}, 1e-3f);
}

}  // namespace
