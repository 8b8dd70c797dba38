/*
 * Checks how Gradient sorts, clamps and blends its keys, and how it reads and writes them as JSON.
 * Colour and alpha live in two separate key lists, each evaluated at the same time t, and the
 * result joins the two. The tests therefore often give the lists different lengths or times, so
 * that a mix-up between them shows. Keys come in through SetKeys or FromJson, which treat a time
 * outside 0..1 differently.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Math/Gradient.h"

using namespace Engine;

namespace {

// Compares channel by channel, so a failure names the channel that is off, and leaves room for
// rounding in blended values.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Red to blue in colour, opaque to clear.
Gradient RedToClearBlue() {
    Gradient g;
    // Both lists are given with the later key first, so the tests that use this gradient also
    // depend on SetKeys sorting them.
    g.SetKeys({{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    return g;
}

TEST(GradientTest, DefaultIsOpaqueWhite) {
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f}) ExpectColor(Gradient().Evaluate(t), Color::White());
    Gradient none;
    // Empty lists are allowed and evaluate like the default, not as black or clear.
    none.SetKeys({}, {});
    ExpectColor(none.Evaluate(0.5f), Color::White());
}

TEST(GradientTest, AtKeysBetweenAndOutside) {
    const Gradient g = RedToClearBlue();
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f);  // sorted
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(1.0f), Color(0, 0, 1, 0));
    // A quarter of the way along, red has dropped to 0.75, blue has risen to 0.25 and alpha has
    // dropped to 0.75.
    ExpectColor(g.Evaluate(0.25f), Color(0.75f, 0, 0.25f, 0.75f));
    EXPECT_EQ(g.Evaluate(-2.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(3.0f), Color(0, 0, 1, 0));
}

TEST(GradientTest, InnerKeysAndKeysAwayFromTheEnds) {
    Gradient g;
    // The single alpha key at 0.5 applies at every time, so alpha is 0.5 in all the checks below.
    g.SetKeys({{Color(0, 0, 0), 0.2f}, {Color(1, 1, 1), 0.4f}, {Color(0, 1, 0), 0.8f}}, {{0.5f, 0.5f}});
    ExpectColor(g.Evaluate(0.1f), Color(0, 0, 0, 0.5f));  // before the first key: its colour
    ExpectColor(g.Evaluate(0.3f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    ExpectColor(g.Evaluate(0.4f), Color(1, 1, 1, 0.5f));
    // 0.7 is (0.7 - 0.4) / (0.8 - 0.4) = 0.75 of the way from white to green, so red and blue are
    // down to 0.25.
    ExpectColor(g.Evaluate(0.7f), Color(0.25f, 1, 0.25f, 0.5f));
    ExpectColor(g.Evaluate(0.9f), Color(0, 1, 0, 0.5f));
}

// More keys than fit inside the gradient; equal times keep the order they were given in.
TEST(GradientTest, ManyKeysSortByTimeAndEqualTimesKeepTheirOrder) {
    Gradient g;
    g.SetKeys({{Color(1, 1, 1), 0.9f},
               {Color(0, 0, 0), 0.5f},
               {Color(1, 0, 0), 0.5f},
               {Color(0, 1, 0), -1.0f},
               {Color(0, 0, 1), 0.5f},
               {Color(1, 1, 0), 0.1f}},
              {{1.0f, 2.0f}, {0.0f, 0.0f}});
    const auto& keys = g.colorKeys();
    ASSERT_EQ(keys.size(), 6u);
    const float times[] = {0.0f, 0.1f, 0.5f, 0.5f, 0.5f, 0.9f};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(keys[i].time, times[i]);
    EXPECT_EQ(keys[0].color, Color(0, 1, 0));  // clamped from -1
    EXPECT_EQ(keys[2].color, Color(0, 0, 0));
    EXPECT_EQ(keys[3].color, Color(1, 0, 0));
    EXPECT_EQ(keys[4].color, Color(0, 0, 1));
    EXPECT_EQ(g.alphaKeys().front().time, 0.0f);
    EXPECT_EQ(g.alphaKeys().back().time, 1.0f);  // clamped from 2

    const Gradient copy = g;
    EXPECT_EQ(copy.colorKeys(), g.colorKeys());
    // The last of the keys at 0.5, blue, starts the segment to white at 0.9. 0.7 is halfway, which
    // gives (0.5, 0.5, 1), while alpha runs from 0 to 1 and is 0.7. With black or red as the start
    // the colour would differ.
    ExpectColor(copy.Evaluate(0.7f), Color(0.5f, 0.5f, 1.0f, 0.7f));
}

TEST(GradientTest, JsonReadsBothColourFormsAndRoundTrips) {
    const Gradient g = Gradient::FromJson(nlohmann::json::parse(R"({
        "colorKeys": [{"color": "#FF8000", "time": 0}, {"color": [0, 0, 1], "time": 1}],
        "alphaKeys": [{"alpha": 0.5, "time": 0.5}]
    })"));
    // Hex 80 is 128, so green is 128 / 255. The only alpha key sits at 0.5 and covers both ends.
    ExpectColor(g.Evaluate(0.0f), Color(1, 128 / 255.0f, 0, 0.5f));
    ExpectColor(g.Evaluate(1.0f), Color(0, 0, 1, 0.5f));

    const Gradient back = Gradient::FromJson(g.ToJson());
    // Equality is exact, so a colour read from hex must survive being written out and read again
    // without losing a bit.
    EXPECT_EQ(back.colorKeys(), g.colorKeys());
    EXPECT_EQ(back.alphaKeys(), g.alphaKeys());

    // A missing list keeps its default.
    const Gradient alphaOnly = Gradient::FromJson(nlohmann::json::parse(R"({"alphaKeys":[{"alpha":0,"time":0}]})"));
    ExpectColor(alphaOnly.Evaluate(0.5f), Color(1, 1, 1, 0));
}

TEST(GradientTest, BadJsonNamesWhatWasExpected) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A time of 1.5 is an error in JSON, whereas SetKeys clamps it into 0..1. The second colour
    // key is the bad one in the first case, which shows that the message counts from 0.
    const Case cases[] = {
        {R"({"colorKeys":[{"color":[1,1,1],"time":0},{"color":[1,1,1],"time":1.5}]})",
         "gradient color key 1: expected 'time' within 0..1"},
        {R"({"colorKeys":[{"color":"#12345G","time":0}]})", "gradient color key 0: expected 'color' as [r, g, b]"},
        {R"({"colorKeys":[{"color":[1,1],"time":0}]})", "gradient color key 0: expected 'color' as [r, g, b]"},
        {R"({"alphaKeys":[{"alpha":1}]})", "gradient alpha key 0: expected a number for 'time'"},
        {R"({"alphaKeys":[{"alpha":1,"time":0,"mode":2}]})", "gradient alpha key 0: unknown field 'mode'"},
        {R"({"alphaKeys":{}})", "gradient: expected an array for 'alphaKeys'"},
        {R"({"colourKeys":[]})", "gradient: unknown field 'colourKeys'"},
        {R"([])", "gradient: expected an object"},
    };
    for (const Case& c : cases) {
        // This text stays if nothing is thrown, so the search below fails and prints it.
        std::string error = "(no error)";
        try {
            Gradient::FromJson(nlohmann::json::parse(c.json));
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
