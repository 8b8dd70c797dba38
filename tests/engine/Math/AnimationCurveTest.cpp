/*
 * Pins down how AnimationCurve evaluates its keys and how it reads and writes JSON. Curves are
 * built from the factory functions, from key lists or through AddKey, then sampled at times whose
 * values can be worked out by hand from the cubic between two keys. Exact comparison is used at
 * and beyond the keys, where a stored value has to come back untouched, and a small tolerance
 * inside a segment. The JSON tests go through FromJson, and the failing inputs go through one
 * helper that turns the exception into text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Mathf.h"

using namespace Engine;

namespace {

// Turns the std::invalid_argument thrown by FromJson into its message, or a marker text if nothing
// was thrown. A syntax error from the JSON parser has another type and would escape, so the text
// passed in must be well-formed JSON.
std::string ErrorOf(const char* jsonText) {
    try {
        AnimationCurve::FromJson(nlohmann::json::parse(jsonText));
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(AnimationCurveTest, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    AnimationCurve one;
    // The fields are time, value, in tangent and out tangent. With a single key the slopes 3 and
    // -3 must have no effect, before, at or after it.
    one.AddKey({2.0f, 7.0f, 3.0f, -3.0f});
    for (float t : {-5.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(AnimationCurveTest, LinearFollowsTheLineAndClampsOutside) {
    // A segment of length 2: the tangents only reproduce the line if they are scaled by it.
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 4.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(3.0f), 4.0f);
    // The slope is (4 - 0) / (3 - 1) = 2, so one unit past the start gives 2 and half a unit gives
    // 1.
    EXPECT_NEAR(c.Evaluate(2.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(1.5f), 1.0f, 1e-6f);
    EXPECT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(3.9f), 4.0f);
    // NaN compares false with every key time, so a search by comparison has no place for it; the
    // curve must still give a finite answer.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(AnimationCurveTest, EaseInOutIsSmoothStep) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    // With both slopes zero the cubic is 3t² - 2t³; at t = 0.25 that is 0.1875 - 0.03125 =
    // 0.15625.
    for (float t : {0.1f, 0.25f, 0.8f}) EXPECT_NEAR(c.Evaluate(t), Mathf::SmoothStep(0, 1, t), 1e-6f) << t;
    EXPECT_EQ(c.Evaluate(1.3f), 1.0f);  // past the end: the value at 1
}

TEST(AnimationCurveTest, UsesLeftOutTangentAndRightInTangent) {
    // The unused tangents are wild: if they leaked in, the midpoint would be far from 0.5.
    const AnimationCurve c({{0.0f, 0.0f, 100.0f, 0.0f}, {1.0f, 1.0f, 0.0f, -100.0f}});
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.25f), Mathf::SmoothStep(0, 1, 0.25f), 1e-6f);
    // Slope 1 leaving the first key: just after it the curve rises about as fast as t.
    const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    // With only the out tangent set the cubic is t³ - 2t² + t, about 0.000998 at t = 0.001, which
    // is within the tolerance of t itself.
    EXPECT_NEAR(steep.Evaluate(0.001f), 0.001f, 1e-5f);
}

TEST(AnimationCurveTest, SeveralKeysPickTheirSegment) {
    AnimationCurve c;
    // Added out of order; each segment is linear with matching tangents.
    EXPECT_EQ(c.AddKey({3.0f, 0.0f, -0.5f, -0.5f}), 0);
    // AddKey returns the index where the key landed: time 0 goes in front of time 3, then time 1
    // goes between them.
    EXPECT_EQ(c.AddKey({0.0f, 0.0f, 1.0f, 1.0f}), 0);
    EXPECT_EQ(c.AddKey({1.0f, 1.0f, 1.0f, -0.5f}), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[2].time, 3.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
    // The segment from 1 to 3 falls from 1 to 0 at slope -0.5, so its middle is 0.5. Reading the
    // first segment's slope here would miss that.
    EXPECT_NEAR(c.Evaluate(2.0f), 0.5f, 1e-6f);
}

TEST(AnimationCurveTest, StepsFromSharedTimesAndInfiniteTangents) {
    // Constant puts keys at 0 and 1, so another key at time 1 lands at index 2 and makes a jump
    // from 0 to 5.
    AnimationCurve jump = AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(jump.AddKey({1.0f, 5.0f}), 2);  // after the key already at 1
    jump.AddKey({2.0f, 5.0f});
    EXPECT_EQ(jump.Evaluate(0.5f), 0.0f);
    // At the shared time itself the later key wins, so the new value starts exactly at 1.
    EXPECT_EQ(jump.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent holds the left value until the next key. Put into the cubic as a number
    // it would give infinity or NaN instead of 2.
    const AnimationCurve held({{0.0f, 2.0f, 0.0f, inf}, {1.0f, 8.0f, 0.0f, 0.0f}});
    EXPECT_EQ(held.Evaluate(0.99f), 2.0f);
    EXPECT_EQ(held.Evaluate(1.0f), 8.0f);
}

TEST(AnimationCurveTest, JsonRoundTripAndShorthands) {
    const AnimationCurve c({{0.0f, 0.1f, 0.0f, 2.5f}, {0.4f, -3.0f, 1.0f / 3.0f, 7.0f}, {1.0f, 1.0f, -1.0f, 0.0f}});
    // The keys are compared exactly. 0.1f and 1/3 have no exact decimal form, so the JSON must
    // carry enough digits to get the same float back.
    EXPECT_EQ(AnimationCurve::FromJson(c.ToJson()).keys(), c.keys());

    const AnimationCurve parsed = AnimationCurve::FromJson(
        nlohmann::json::parse(R"([{"time":1,"value":2},{"time":0,"value":1,"outTangent":4}])"));
    ASSERT_EQ(parsed.length(), 2);
    EXPECT_EQ(parsed.keys()[0], (Keyframe{0.0f, 1.0f, 0.0f, 4.0f}));  // sorted, missing tangents 0
    EXPECT_EQ(parsed.keys()[1], (Keyframe{1.0f, 2.0f, 0.0f, 0.0f}));

    EXPECT_EQ(AnimationCurve::FromJson(nlohmann::json::parse(R"({"linear":[0,0,2,1]})")).keys(),
              AnimationCurve::Linear(0, 0, 2, 1).keys());
    EXPECT_EQ(AnimationCurve::FromJson(nlohmann::json::parse(R"({"easeInOut":[0,1,1,0]})")).keys(),
              AnimationCurve::EaseInOut(0, 1, 1, 0).keys());
    EXPECT_EQ(AnimationCurve::FromJson(nlohmann::json::parse(R"({"constant":[0,1,3]})")).keys(),
              AnimationCurve::Constant(0, 1, 3).keys());
    EXPECT_EQ(AnimationCurve::FromJson(nlohmann::json::array()).length(), 0);
}

TEST(AnimationCurveTest, BadJsonNamesWhatWasExpected) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Key and item numbers in the messages count from 0, so the bad third key is key 2. 1e300 is a
    // valid JSON number that fits a double but not a float, which is why it has a message of its
    // own.
    const Case cases[] = {
        {R"([{"time":0,"value":0},{"time":1,"value":1},{"time":"2","value":0}])",
         "curve key 2: expected a number for 'time'"},
        {R"([{"time":0}])", "curve key 0: expected a number for 'value'"},
        {R"([{"time":0,"value":0,"outTangent":null}])", "curve key 0: expected a number for 'outTangent'"},
        {R"([{"time":0,"value":0,"tangent":1}])", "curve key 0: unknown field 'tangent'"},
        {R"([{"time":1e300,"value":0}])", "curve key 0: expected a number within float range for 'time'"},
        {R"([3])", "curve key 0: expected an object"},
        {R"({"linear":[0,0,1]})", "curve 'linear': expected an array of 4 numbers"},
        {R"({"easeInOut":[0,0,1,"x"]})", "curve 'easeInOut': expected a number for 'item 3'"},
        {R"({"lienar":[0,0,1,1]})", "curve: expected an array of keys or an object with one of"},
        {R"({})", "got an object of 0 fields"},
        {R"(0.5)", "got number"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.json);
        // The table holds only a part of each message, so a search is used instead of equality.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
