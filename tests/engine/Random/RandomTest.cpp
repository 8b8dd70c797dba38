/*
 * Checks the shared random generator for repeatable sequences, correct range ends and even spread.
 * The statistical tests draw thousands of values from a fixed seed, so their counts and averages
 * come out the same on each run. The generator is global, so the fixture brackets each test with a
 * save and a restore of its state.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "engine/Random/Random.h"

using namespace Engine;

namespace {

// Leaves the shared generator as it found it, so other suites see their own seeds.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before seeding; the other way round would keep the test's own seed.
        m_Saved = Random::GetState();
        Random::InitState(1234);
    }
    void TearDown() override { Random::SetState(m_Saved); }

private:
    Random::State m_Saved;
};

// Mixes the kinds of draw, 6 numbers a round and 300 in all, so a change in one kind also shifts
// the draws that follow it.
std::vector<float> Draws() {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::value());
        const Vector3 p = Random::insideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    const std::vector<float> first = Draws();
    Random::InitState(42);
    EXPECT_EQ(Draws(), first);
    Random::InitState(43);
    EXPECT_NE(Draws(), first);

    // A saved state resumes mid-stream.
    Random::InitState(42);
    Random::value();
    // Taken after one draw, so restoring it must continue the sequence and not restart it from the
    // seed.
    const Random::State mid = Random::GetState();
    const float next = Random::value();
    Random::SetState(mid);
    EXPECT_EQ(Random::value(), next);
}

TEST_F(RandomTest, IntRangeExcludesTheUpperEndAndHitsEveryValue) {
    struct Case {
        int a, b, lo, hi;  // expected draws in [lo, hi]
    };
    const Case cases[] = {
        {0, 5, 0, 4},
        {-3, 2, -3, 1},
        {5, 0, 1, 5},  // reversed: (b, a]
        {7, 8, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.a << ", " << c.b << ")");
        // Five slots fit the widest case, and the two range checks end the test before a bad draw
        // could index outside them.
        std::array<int, 5> counts{};
        constexpr int kDraws = 10000;
        for (int i = 0; i < kDraws; ++i) {
            const int r = Random::Range(c.a, c.b);
            ASSERT_GE(r, c.lo);
            ASSERT_LE(r, c.hi);
            ++counts[static_cast<std::size_t>(r - c.lo)];
        }
        // With five values the fair share is 10000 / 5 = 2000, give or take 200.
        const int values = c.hi - c.lo + 1;
        for (int v = 0; v < values; ++v) {
            EXPECT_NEAR(counts[static_cast<std::size_t>(v)], kDraws / values, kDraws / values / 10) << c.lo + v;
        }
    }
    // Equal ends leave the half-open range empty, so the shared end is returned.
    EXPECT_EQ(Random::Range(3, 3), 3);
    // The span is 2^32 - 1, too large for an int, so a plain subtraction would overflow. With the
    // ends swapped, INT_MIN is the excluded one.
    for (int i = 0; i < 1000; ++i) {
        const int r = Random::Range(INT_MIN, INT_MAX);
        EXPECT_NE(r, INT_MAX);
        EXPECT_NE(Random::Range(INT_MAX, INT_MIN), INT_MIN);
    }
}

TEST_F(RandomTest, FloatsStayInTheirClosedRange) {
    double sum = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float r = Random::Range(-100.0f, 100.0f);
        ASSERT_GE(r, -100.0f);
        ASSERT_LE(r, 100.0f);
        // Unlike the int form, both ends are allowed, also when they are reversed.
        const float flipped = Random::Range(2.0f, -3.0f);
        ASSERT_GE(flipped, -3.0f);
        ASSERT_LE(flipped, 2.0f);
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

TEST_F(RandomTest, UnitBallAndDiscAreFilledEvenly) {
    constexpr int kDraws = 20000;
    int innerBall = 0, innerDisc = 0;
    Vector3 mean;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 p = Random::insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        mean += p / kDraws;
        // A radius drawn evenly from 0 to 1 would put half the points in here, far from the shares
        // expected below.
        if (p.magnitude() < 0.5f) ++innerBall;
        const Vector2 q = Random::insideUnitCircle();
        ASSERT_LE(q.x * q.x + q.y * q.y, 1.0f);
        if (q.magnitude() < 0.5f) ++innerDisc;
    }
    // Even in volume: the inner half radius holds 1/8 of the ball and 1/4 of the disc.
    EXPECT_NEAR(innerBall / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(innerDisc / double(kDraws), 0.25, 0.015);
    // A mean near zero rules out a ball filled more on one side.
    EXPECT_NEAR(mean.x, 0.0f, 0.02f);
    EXPECT_NEAR(mean.y, 0.0f, 0.02f);
    EXPECT_NEAR(mean.z, 0.0f, 0.02f);
}

}  // namespace
