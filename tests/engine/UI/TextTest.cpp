#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "engine/UI/Text.h"

using namespace Engine;

namespace {

class TextTest : public UiTestScene {
protected:
    Text& Label(float width, float height) {
        GameObject& go = scene().CreateGameObject("Label", &OverlayCanvas().transform());
        go.AddComponent<RectTransform>().SetSizeDelta({width, height});
        Text& t = go.AddComponent<Text>();
        t.fontSize = 40;
        return t;
    }
};

TEST_F(TextTest, PreferredWidthGrowsWithTheString) {
    Text& t = Label(2000, 100);
    t.text = "Play";
    const float play = t.preferredWidth();
    t.text = "Play again";
    const float longer = t.preferredWidth();
    EXPECT_GT(play, 0.0f);
    EXPECT_GT(longer, play);
    t.bold = true;
    EXPECT_GT(t.preferredWidth(), longer) << "the bold face is wider";
    t.fontSize = 80;
    EXPECT_GT(t.preferredWidth(), longer * 1.5f);
}

TEST_F(TextTest, WrapsToTheRectangleWidth) {
    Text& t = Label(2000, 100);
    t.text = "Merge three blocks to build the town";
    const float oneLine = t.preferredHeight();
    EXPECT_FLOAT_EQ(oneLine, t.lineHeight());

    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_GT(t.preferredHeight(), 2 * oneLine) << "wrapped into several lines";
    EXPECT_GT(t.preferredWidth(), 300.0f) << "the preferred width ignores wrapping";
    const Vector2 wrapped = t.GetPreferredValues(t.text, 300);
    EXPECT_LE(wrapped.x, 300.0f);

    t.horizontalOverflow = Text::HorizontalOverflow::Overflow;
    EXPECT_FLOAT_EQ(t.preferredHeight(), oneLine);
}

TEST_F(TextTest, TruncateKeepsTheLinesThatFit) {
    Text& t = Label(300, 100);
    t.text = "Merge three blocks to build the town";
    const float lh = t.lineHeight();
    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, lh * 2 + 1);
    EXPECT_EQ(t.VisibleLines().size(), 2u);
    t.verticalOverflow = Text::VerticalOverflow::Overflow;
    EXPECT_GT(t.VisibleLines().size(), 2u);
    t.verticalOverflow = Text::VerticalOverflow::Truncate;
    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 1);
    EXPECT_EQ(t.VisibleLines().size(), 1u) << "the first line always shows";
}

}  // namespace
