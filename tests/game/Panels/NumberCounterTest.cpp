/*
 * Checks how a counter shortens large scores and how it counts its text up to a new value. The
 * short form is tested as a plain function, the counting on a label in a stepped world. Value()
 * gives the target at once while the text follows over several frames, so the tests read both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Game/Panels/NumberCounter.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"

using namespace Engine;

namespace {

TEST(NumberCounterShortFormTest, ThousandsStepsWithOneTruncatedDecimal) {
    // Small multiples keep one decimal, cut and not rounded: 1299 gives 1.2k. 15678 shows as a
    // rounded whole number, 16k. Rounding does not move on to the next suffix, so 999999 gives
    // 1000k.
    const struct {
        float score;
        const char* shown;
    } cases[] = {
        {0, "0"},          {-5, "-5"},        {999, "999"},   {1000, "1k"},
        {1234, "1.2k"},    {1299, "1.2k"},    {9999, "9.9k"}, {15678, "16k"},
        {2500000, "2.5m"}, {999999, "1000k"}, {1e9f, "1b"},   {static_cast<float>(INT_MAX), "2.1b"},
        {1.5e12f, "1.5t"}, {3e15f, "3aa"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberCounter::ScoreShow(c.score), c.shown) << c.score;
}

class NumberCounterTest : public UiWorld {
protected:
    NumberCounterTest() {
        GameObject& go = Element("Coins");
        text = &go.AddComponent<Text>();
        counter = &go.AddComponent<NumberCounter>();
    }
    // Every text the counter shows, frame by frame, until it stops changing for a second.
    std::vector<std::string> Shown() {
        // The list starts with the text before any frame has run, and repeated frames add nothing.
        // A delay of 75 frames or more would end the loop before the count begins.
        std::vector<std::string> seen{text->text};
        for (int quiet = 0; quiet < 75;) {
            world.StepFrames(1);
            if (text->text != seen.back()) {
                seen.push_back(text->text);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return seen;
    }
    Text* text = nullptr;
    NumberCounter* counter = nullptr;
};

TEST_F(NumberCounterTest, CountsUpInEqualStepsClampedAtTheEnd) {
    counter->gameObject().SetActive(false);
    counter->SetValue(100, 0.0f);
    EXPECT_EQ(text->text, "100") << "an inactive counter shows at once";
    counter->gameObject().SetActive(true);

    counter->SetValue(500, 0.0f);
    EXPECT_EQ(counter->Value(), 500);
    const std::vector<std::string> seen = Shown();
    std::vector<std::string> expected{"100"};
    // From 100 the steps reach 492 after 28 additions; the next would be 506 and is held at 500.
    for (int v = 114; v < 500; v += 14) expected.push_back(std::to_string(v));
    expected.push_back("500");
    EXPECT_EQ(seen, expected) << "steps of ceiling(400 / 30) = 14";
}

TEST_F(NumberCounterTest, CountWaitsForItsDelay) {
    counter->SetValueInstantly(0);
    counter->SetValue(60, 0.5f);
    world.Step(0.45f);
    EXPECT_EQ(text->text, "0");
    // This brings the total to 0.51 s, just past the delay, so only the first step of 2 has been
    // shown.
    world.Step(0.06f);
    EXPECT_EQ(text->text, "2") << "the first step of ceiling(60 / 30)";
}

TEST_F(NumberCounterTest, EqualOrLowerValuesShowAtOnce) {
    counter->SetValue(300, 0.0f);
    world.Step(0.2f);
    counter->SetValue(50, 0.5f);
    EXPECT_EQ(text->text, "50") << "no count down, and the running count stops";
    // Long enough for the 0.5 s delay and any leftover of the count to 300 to show itself.
    world.Step(1.5f);
    EXPECT_EQ(text->text, "50");
    counter->SetValue(50, 0.0f);
    EXPECT_EQ(text->text, "50");

    // The property form counts with no delay; a lower value appears by the count itself.
    counter->SetValue(20);
    EXPECT_EQ(text->text, "20");
    EXPECT_EQ(counter->Value(), 20);
}

}  // namespace
