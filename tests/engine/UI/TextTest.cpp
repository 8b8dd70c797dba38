/*
 * Covers the Text component: measuring, wrapping to its rectangle, truncating, and the shared text
 * scale that enlarges labels only as far as their room allows. Tests build a label of known size,
 * change its text, rectangle, overflow mode or the scale, and read the measurements back without
 * an explicit refresh in between. The scale is static state shared by all labels, so the scale
 * fixture puts it back to 1 after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiTestScene.h"
#include "engine/UI/Text.h"

using namespace Engine;

namespace {

class TextTest : public UiTestScene {
protected:
    // Builds a label of the given size with font size 40, each time under a new canvas of its own.
    // The rectangle is added before the Text that is laid out in it. The returned reference points
    // at a component of the test's scene and should not be kept beyond the test.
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
    // Doubling the size of a bold text should roughly double its width, so 1.5 times the regular
    // width is a loose lower bound that leaves room for rounding.
    EXPECT_GT(t.preferredWidth(), longer * 1.5f);
}

TEST_F(TextTest, WrapsToTheRectangleWidth) {
    Text& t = Label(2000, 100);
    t.text = "Merge three blocks to build the town";
    // The rectangle is 2000 wide at this point, so the whole sentence fits on one line.
    const float oneLine = t.preferredHeight();
    EXPECT_FLOAT_EQ(oneLine, t.lineHeight());

    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_GT(t.preferredHeight(), 2 * oneLine) << "wrapped into several lines";
    EXPECT_GT(t.preferredWidth(), 300.0f) << "the preferred width ignores wrapping";
    // Passing a width measures as if wrapped at that width, in contrast to preferredWidth, which
    // reports the unwrapped line.
    const Vector2 wrapped = t.GetPreferredValues(t.text, 300);
    EXPECT_LE(wrapped.x, 300.0f);

    // In overflow mode the rectangle's width no longer breaks lines, so the height falls back to
    // one line although the box is still 300 wide.
    t.horizontalOverflow = Text::HorizontalOverflow::Overflow;
    EXPECT_FLOAT_EQ(t.preferredHeight(), oneLine);
}

TEST_F(TextTest, TruncateKeepsTheLinesThatFit) {
    Text& t = Label(300, 100);
    t.text = "Merge three blocks to build the town";
    const float lh = t.lineHeight();
    // Two lines plus one unit, so that rounding cannot push the second line out while a third
    // clearly has no room.
    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, lh * 2 + 1);
    EXPECT_EQ(t.VisibleLines().size(), 2u);
    t.verticalOverflow = Text::VerticalOverflow::Overflow;
    EXPECT_GT(t.VisibleLines().size(), 2u);
    t.verticalOverflow = Text::VerticalOverflow::Truncate;
    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 1);
    EXPECT_EQ(t.VisibleLines().size(), 1u) << "the first line always shows";
}

}  // namespace

namespace {

class TextScaleTest : public TextTest {
protected:
    // Restoring the scale in the destructor also works when an assertion ends the test early.
    ~TextScaleTest() override { Text::SetScale(1.0f); }
};

TEST_F(TextScaleTest, LabelsWithRoomGrowByTheScaleAndShrinkBackAtOnce) {
    Text& t = Label(2000, 200);
    t.text = "Level 12";
    const float width = t.preferredWidth();
    EXPECT_EQ(t.drawnFontSize(), 40);
    Text::SetScale(1.3f);
    // The authored size times the scale: 40 x 1.3 = 52. The box of 2000 x 200 has room to spare,
    // so the wanted and the drawn size agree.
    EXPECT_EQ(t.wantedFontSize(), 52);
    EXPECT_EQ(t.drawnFontSize(), 52);
    EXPECT_GT(t.preferredWidth(), width * 1.2f) << "measuring follows the drawn size";
    EXPECT_GT(t.lineHeight(), 40.0f * 1.2f * 1.2f);
    Text::SetScale(1.0f);
    EXPECT_EQ(t.drawnFontSize(), 40);
    EXPECT_FLOAT_EQ(t.preferredWidth(), width);
    Text::SetScale(-2.0f);
    // The scale was 1 before the negative value was passed, so reading 1 shows that the call left
    // it alone.
    EXPECT_EQ(Text::scale(), 1.0f) << "a nonsense scale is ignored";
}

TEST_F(TextScaleTest, AGrownLabelStaysInsideTheRoomItFittedBefore) {
    // One label setup. The flag grows is true unless given, and only the last case, whose text is
    // already wider than its box, turns it off.
    struct Case {
        const char* what;
        Text::Anchor alignment;
        Text::HorizontalOverflow overflow;
        float width, height;
        const char* text;
        bool grows = true;
    };
    const Case cases[] = {
        {"a centred button label keeps off the ends", Text::Anchor::MiddleCenter, Text::HorizontalOverflow::Wrap, 180,
         80, "Restart"},
        {"a left label uses the whole width", Text::Anchor::MiddleLeft, Text::HorizontalOverflow::Wrap, 180, 80,
         "Restart"},
        {"a label in a low box is held by the height", Text::Anchor::MiddleCenter, Text::HorizontalOverflow::Wrap, 2000,
         50, "Restart"},
        {"a wrapped word is never broken", Text::Anchor::MiddleCenter, Text::HorizontalOverflow::Wrap, 190, 300,
         "Library"},
        {"a line already running past its box runs no further", Text::Anchor::MiddleCenter,
         Text::HorizontalOverflow::Overflow, 40, 300, "Merge library", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text::SetScale(1.0f);
        Text& t = Label(c.width, c.height);
        t.alignment = c.alignment;
        t.horizontalOverflow = c.overflow;
        t.text = c.text;
        // Measured at the authored size and at scale 1, this is the room the label took before
        // growing. A width of 0 turns wrapping off for the overflow case.
        const Vector2 before = t.MeasureAt(t.text, 40, c.overflow == Text::HorizontalOverflow::Wrap ? c.width : 0.0f);
        ASSERT_LE(before.y, std::max(c.height, before.y));
        Text::SetScale(1.5f);
        const int size = t.drawnFontSize();
        if (c.grows)
            EXPECT_GT(size, 40) << "there is some room to grow into";
        else
            EXPECT_EQ(size, 40) << "never below the authored size";
        // The full scale would ask for 40 x 1.5 = 60, so a fitted size lies from 40 up to but not
        // including 60.
        EXPECT_LT(size, 60) << "but not enough for the whole scale";
        // Centred labels may use 85 percent of the width, which is 153 of 180, while the
        // left-aligned one may use all 180.
        const float share = c.alignment == Text::Anchor::MiddleCenter ? 0.85f : 1.0f;
        const Vector2 after = t.GetPreferredValues(t.text);
        // The limit is the larger of the allowed width and the width before scaling, so a label
        // that already exceeded its share keeps what it had but gains nothing.
        EXPECT_LE(after.x, std::max(c.width * share, before.x) + 0.5f);
        EXPECT_LE(after.y, std::max(c.height, before.y) + 0.5f);
        if (c.overflow == Text::HorizontalOverflow::Wrap) {
            EXPECT_EQ(t.VisibleLines().size(), 1u) << "still on one line: the word stayed whole";
        }
        // One size larger would not fit: the label takes all the room it has.
        const Vector2 larger =
            t.MeasureAt(t.text, size + 1, c.overflow == Text::HorizontalOverflow::Wrap ? c.width : 0.0f);
        // A size is too large if it breaks the width limit, the height limit, or the box width
        // when measured unwrapped. The last check is needed because a wrapped measurement hides a
        // broken word: its pieces fit the width again.
        const bool over = larger.x > std::max(c.width * share, before.x) + 0.5f ||
                          larger.y > std::max(c.height, before.y) + 0.5f ||
                          t.MeasureAt(t.text, size + 1, 0.0f).x > c.width + 0.5f;
        EXPECT_TRUE(over);
    }
}

TEST_F(TextScaleTest, ARoomyRectangleChangedLaterRefitsTheLabel) {
    Text::SetScale(1.3f);
    Text& t = Label(150, 80);
    t.alignment = Text::Anchor::MiddleCenter;
    t.text = "Town";
    // At a width of 150 the centred label may use 127.5, which holds it below the full scaled
    // size. At 600 it may use 510 and reaches 52.
    const int tight = t.drawnFontSize();
    t.rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600);
    EXPECT_GT(t.drawnFontSize(), tight) << "the fit follows the rectangle";
    EXPECT_EQ(t.drawnFontSize(), 52);
    t.text = "A much longer label for the town button";
    // The long text no longer fits at 52, so changing the text alone is enough to trigger a new
    // fit.
    EXPECT_LT(t.drawnFontSize(), 52) << "and the text";
}

// Creating a World resets the shared scale. This test uses no fixture because the scale has to be
// set before the world exists, whereas a fixture would have built its world already.
TEST(TextScaleWorldTest, ANewWorldStartsAtTheAuthoredSize) {
    Text::SetScale(1.3f);
    World world;
    EXPECT_EQ(Text::scale(), 1.0f);
}

}  // namespace
