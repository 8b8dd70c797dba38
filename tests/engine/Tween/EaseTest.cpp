/*
 * Checks the easing curves at fixed points, then their shape in a thousand small steps, then the
 * conversion between eases and their names. The last two tests walk kAll, so a curve that is not
 * in that list is not covered by them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "engine/Tween/Ease.h"

using namespace Engine;

namespace {

// Kept by hand. The static_assert in KnownValues compares its table with this list, not with the
// enum, so a new ease has to be added in both places.
constexpr Ease kAll[] = {Ease::Linear,  Ease::InSine,    Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InBack,  Ease::OutBack,   Ease::InOutBack};

// The Back curves leave the range 0 to 1 and so may also fall on the way, which the others may
// not.
bool IsBack(Ease e) { return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack; }

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float half;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InSine, 0.29289322f}, {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},  {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f}, {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
    };
    static_assert(std::size(cases) == std::size(kAll), "one row per ease");
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // Both ends are compared exactly, with no tolerance, because a tween that finishes at 1
        // has to land on its target.
        EXPECT_EQ(EaseEvaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseEvaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EaseEvaluate(c.ease, 0.5f), c.half, 1e-6f);
        EXPECT_EQ(EaseEvaluate(c.ease, -0.5f), 0.0f);  // clamped
        EXPECT_EQ(EaseEvaluate(c.ease, 1.5f), 1.0f);
    }
    // At the midpoint every in-out curve gives 0.5, so a quarter point is needed to tell them
    // apart. For InOutQuad it is 2 * 0.25 * 0.25 = 0.125.
    EXPECT_NEAR(EaseEvaluate(Ease::InOutBack, 0.25f), -0.0996818f, 1e-6f);
    EXPECT_NEAR(EaseEvaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    EXPECT_NEAR(EaseEvaluate(Ease::InOutCubic, 0.75f), 0.9375f, 1e-6f);
}

TEST(EaseTest, ShapesAreContinuousAndOnlyBackOvershoots) {
    for (Ease e : kAll) {
        SCOPED_TRACE(EaseName(e));
        float previous = 0.0f, low = 0.0f, high = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float v = EaseEvaluate(e, i / 1000.0f);
            // One step is 0.001, so this allows a slope of up to 10.
            EXPECT_LT(std::fabs(v - previous), 0.01f) << "jump at " << i / 1000.0f;  // also across the halves
            if (!IsBack(e)) {
                EXPECT_GE(v, previous) << "falls at " << i / 1000.0f;
            }
            low = std::fmin(low, v);
            high = std::fmax(high, v);
            previous = v;
        }
        const bool dips = e == Ease::InBack || e == Ease::InOutBack;
        const bool overshoots = e == Ease::OutBack || e == Ease::InOutBack;
        // Comparing two booleans checks both ways: the curves listed must dip, and the rest must
        // not.
        EXPECT_EQ(low < -0.05f, dips);
        EXPECT_EQ(high > 1.05f, overshoots);
        EXPECT_GE(low, -0.11f);  // Back goes about 10 % past the ends, no further
        EXPECT_LE(high, 1.11f);
    }
}

TEST(EaseTest, NamesRoundTripExactly) {
    for (Ease e : kAll) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(EaseFromName(EaseName(e), parsed)) << EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    EXPECT_STREQ(EaseName(Ease::OutBack), "OutBack");
    // Not the first ease in the list, so a failed lookup that reset its output to Linear would
    // show.
    Ease untouched = Ease::InQuad;
    for (const char* bad : {"outBack", "OutBack ", "", "Back", "EaseOutBack"}) {
        EXPECT_FALSE(EaseFromName(bad, untouched)) << '"' << bad << '"';
    }
    EXPECT_EQ(untouched, Ease::InQuad);
    // A value outside the enum still gets a printable name.
    EXPECT_STREQ(EaseName(static_cast<Ease>(200)), "Unknown");
}

}  // namespace
