/*
 * Checks the rotation, rounding, matrix and plane maths against values that can be worked out by
 * hand. Rotations are compared either as angles or by their effect, because different angles, and
 * two quaternions of opposite sign, can mean the same rotation. The expected values also fix the
 * conventions: angles in degrees, forward along +Z, and the order in which the Euler axes apply.
 */
#include <gtest/gtest.h>

#include "engine/Math/Mathf.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Plane.h"
#include "engine/Math/Quaternion.h"
#include "support/Expect.h"

using namespace Engine;

namespace {

// q and -q are the same rotation, so the dot product may be 1 or -1 and only its size counts.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f);
}

using testing_support::ExpectNear;

TEST(QuaternionTest, EulerReadsBackAtAwkwardAngles) {
    struct Case {
        Vector3 in, expected;
    };
    // X stays within 90 degrees of level in all of these, so the same three angles come back once
    // wrapped: -90 becomes 270 and 720.5 becomes 0.5. The tolerance is wide because close to X =
    // 90 a tiny error in the quaternion grows into a much larger one in the angles.
    const Case cases[] = {
        {{89.9f, 30, 10}, {89.9f, 30, 10}},  // close to looking straight down
        {{0, 180, 0}, {0, 180, 0}},         {{0, 270, 0}, {0, 270, 0}},
        {{0, 0, 270}, {0, 0, 270}},         {{-45, 0, 0}, {315, 0, 0}},  // negative input wraps into 0..360
        {{10, -90, -30}, {10, 270, 330}},   {{0, 720.5f, 0}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.expected, 2e-3f);
    }
}

TEST(QuaternionTest, EulerRoundTripIsTheSameRotationEvenWhenAnglesDiffer) {
    // These angles need not come back as given. At X = 90 or 270, Y and Z turn about the same
    // line, so many pairs fit, and {135, -60, 200} is the same rotation as {45, 120, 20}. Only the
    // rotation and the range 0..360 are checked.
    const Vector3 inputs[] = {{180, 0, 0}, {90, 45, 0}, {-90, 10, 20}, {270, 270, 270}, {135, -60, 200}};
    for (const Vector3& e : inputs) {
        const Quaternion q = Quaternion::Euler(e);
        ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q);
        const Vector3 back = q.eulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    // A product applies its right-hand factor first, so the Z turn stands last.
    const Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                              Quaternion::AngleAxis(50, Vector3::forward());
    ExpectSameRotation(q, manual);
    // +90 about Y turns +Z into +X; +90 about X turns +Z into -Y.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), 1e-5f);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down(), 1e-5f);
}

TEST(QuaternionTest, SlerpAndLookRotation) {
    const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0}, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

TEST(MathfTest, RoundingSendsHalvesToEven) {
    // std::round sends halves away from zero and would give 1 for 0.5 and 3 for 2.5; these cases
    // tell the two rules apart.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},  {-0.5f, 0},
                                           {-1.5f, -2}, {2.6f, 3}, {-2.4f, -2}};
    for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    // Floor goes down, not towards zero: a plain cast to int would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::Clamp01(1.7f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(MatrixTest, InverseUndoesTrsAndPlaneRaycast) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    const Vector3 p{0.5f, -1, 7};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 0.5f, 100);
    // Points in front have positive z, and depth runs from -1 at the near plane to 1 at the far
    // plane after the division by w.
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);

    const Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    ASSERT_TRUE(ground.Raycast(Ray({0, 10, -10}, {0, -1, 1}), enter));
    // The ray goes 10 down and 10 along, so the distance is sqrt(200), about 14.14. Counting in
    // steps of the unnormalised direction would give 10.
    EXPECT_NEAR(enter, std::sqrt(200.0f), 1e-4f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 1, 0}, {1, 0, 0}), enter));  // parallel
    EXPECT_FALSE(ground.Raycast(Ray({0, 1, 0}, {0, 1, 0}), enter));  // pointing away
}

}  // namespace
