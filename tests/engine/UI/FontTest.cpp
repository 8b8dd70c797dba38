/*
 * Exercises text measuring, line breaking and glyph rendering through Font objects obtained from
 * Font::Get, for the regular and bold faces. The expectations check the operations against one
 * another: block sizes against line widths and heights, wrapped lines against the original string,
 * and bitmaps against glyph metrics. Few absolute pixel values appear, so the checks describe
 * relations that hold at whatever widths the face has. A wrap width of 0 means no limit
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/UI/Font.h"

namespace Engine {
namespace {

// Words are separated by exactly one space and there is none at either end, which lets the
// wrapping test rebuild the sentence by joining lines with single spaces.
const std::string kSentence = "The quick brown fox jumps over the lazy dog while the town keeps building";

TEST(FontTest, TwoZerosAreTwiceAsWideAsOne) {
    for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        for (const int size : {9, 24, 60, 120}) {
            const Font& font = Font::Get(style);
            const int one = font.PreferredSize("0", size).x;
            const int two = font.PreferredSize("00", size).x;
            // Without this check a font that measured everything as 0 would satisfy the comparison
            // below.
            EXPECT_GT(one, 0);
            // One pixel of slack covers rounding: with a width of 13 for one zero, two zeros may
            // measure 25, 26 or 27.
            EXPECT_LE(std::abs(two - 2 * one), 1) << "size " << size;
        }
    }
}

// Measuring reuses one set of lists: a short text measured after a long wrapped one measures as
// it did before, and a kept list of lines holds only the last layout.
TEST(FontTest, ShortTextsMeasureTheSameAfterLongOnes) {
    const Font& font = Font::Get();
    // These baselines are taken before the long texts are measured, because the later comparisons
    // need values from before the lists grew.
    const Vector2Int shortSize = font.PreferredSize("Hi", 30);
    const int shortWidth = font.LineWidth("Hi", 30);
    const std::vector<Font::TextLine> fresh = font.LayoutLines("two words", 30, 0.0f);
    // The newline gives two paragraphs that each wrap at 200, so the block has to be taller than
    // four single lines. That proves the long layout really produced many lines.
    EXPECT_GT(font.PreferredSize(kSentence + "\n" + kSentence, 30, 200.0f).y, 4 * shortSize.y);
    EXPECT_GT(font.LineWidth(kSentence, 30), shortWidth);
    EXPECT_EQ(font.PreferredSize("Hi", 30), shortSize);
    EXPECT_EQ(font.LineWidth("Hi", 30), shortWidth);

    std::vector<Font::TextLine> kept = font.LayoutLines(kSentence, 30, 200.0f);
    // The kept list has to start out longer than the fresh one, otherwise the next call would not
    // show that surplus old lines are removed.
    ASSERT_GT(kept.size(), fresh.size());
    font.LayoutLines("two words", 30, 0.0f, kept);
    // An assertion rather than an expectation, since the loop indexes both lists with the size of
    // one.
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].begin, fresh[i].begin);
        EXPECT_EQ(kept[i].length, fresh[i].length);
        EXPECT_EQ(kept[i].width, fresh[i].width);
    }
}

TEST(FontTest, EmptyTextHasNoWidthAndOneLineOfHeight) {
    const Font& font = Font::Get();
    const int lineHeight = font.LineHeight(40);
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(font.PreferredSize("", 40), Vector2Int(0, lineHeight));
    EXPECT_EQ(font.PreferredSize("", 40, 100.0f), Vector2Int(0, lineHeight));
    // Wrapping empty text gives a list with one empty string, not an empty list, which agrees with
    // the one line of height above.
    EXPECT_EQ(font.Wrap("", 40, 100.0f), std::vector<std::string>{""});
}

TEST(FontTest, BiggerTextIsWiderAndTaller) {
    const Font& font = Font::Get();
    const Vector2Int small = font.PreferredSize("Level 12", 20);
    const Vector2Int big = font.PreferredSize("Level 12", 40);
    EXPECT_GT(big.x, small.x);
    EXPECT_GT(big.y, small.y);
    EXPECT_GT(Font::Get(FontStyle::Bold).LineWidth("Level 12", 20), small.x);
}

TEST(FontTest, LineWidthSumsAdvancesAndKerning) {
    const Font& font = Font::Get();
    // Kerning belongs to the pair and is added once between the two advances. The sum is compared
    // exactly, so the width must be built from the same whole-pixel values.
    const int expected = font.Glyph(U'A', 32).advance + font.Kerning(U'A', U'V', 32) + font.Glyph(U'V', 32).advance;
    EXPECT_EQ(font.LineWidth("AV", 32), expected);
}

TEST(FontTest, LongSentenceWrapsIntoLinesThatFit) {
    const Font& font = Font::Get();
    const float width = 220.0f;
    const std::vector<std::string> lines = font.Wrap(kSentence, 28, width);
    ASSERT_GE(lines.size(), 3u);

    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(font.LineWidth(line, 28), width) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ') << "break spaces belong to neither line";
        EXPECT_NE(line.back(), ' ') << "break spaces belong to neither line";
        // The separator is left out before the first line. Putting back one space per break must
        // restore the sentence, so a lost or doubled character shows up in the final comparison.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, kSentence);

    const Vector2Int block = font.PreferredSize(kSentence, 28, width);
    EXPECT_LE(block.x, width);
    // The block is exactly line count times line height, with no extra gap between lines or after
    // the last one.
    EXPECT_EQ(block.y, static_cast<int>(lines.size()) * font.LineHeight(28));
}

TEST(FontTest, WrapsGreedilyAtSpaces) {
    const Font& font = Font::Get();
    // This is the narrowest width that still holds "one two". The limit is inclusive, so the words
    // share a line at this width, and one pixel less pushes "two" down. "two three" is wider still
    // and breaks as well.
    const float exact = static_cast<float>(font.LineWidth("one two", 20));
    EXPECT_EQ(font.Wrap("one two three", 20, exact), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(font.Wrap("one two three", 20, exact - 1.0f), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(font.Wrap("one two three", 20, 0.0f), (std::vector<std::string>{"one two three"}));
}

TEST(FontTest, LongWordIsSplitWhereItMust) {
    const Font& font = Font::Get();
    const std::string word = "Constructionworkshopmanagement";
    const float width = 90.0f;
    // The short first word leaves room beside it, so this also shows that a word too long for a
    // line is not started in the leftover space.
    const std::vector<std::string> lines = font.Wrap("a " + word, 24, width);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a") << "the long word starts on a line of its own";
    std::string rebuilt;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(font.LineWidth(lines[i], 24), width);
        rebuilt += lines[i];
    }
    EXPECT_EQ(rebuilt, word);

    // Narrower than a single letter: one letter a line, never an endless loop.
    EXPECT_EQ(font.Wrap("WWW", 24, 1.0f), (std::vector<std::string>{"W", "W", "W"}));
}

// One wrapping input with its width limit and the exact lines expected back.
struct NewlineCase {
    std::string text;
    float width;
    std::vector<std::string> lines;
};

TEST(FontTest, ExplicitNewlinesAlwaysBreak) {
    // A newline ends a line and opens another, so "a\n" gives two lines and "\n\n" gives three
    // empty ones. The carriage return of "\r\n" is dropped, and leading spaces survive because no
    // break happens at them.
    const NewlineCase cases[] = {
        {"a\nb", 0.0f, {"a", "b"}},
        {"a\n", 0.0f, {"a", ""}},
        {"\n\n", 0.0f, {"", "", ""}},
        {"a\r\nb", 0.0f, {"a", "b"}},
        {"Merge\nthree blocks", 1000.0f, {"Merge", "three blocks"}},
        {"  indented", 1000.0f, {"  indented"}},
    };
    const Font& font = Font::Get();
    for (const NewlineCase& c : cases) EXPECT_EQ(font.Wrap(c.text, 20, c.width), c.lines) << c.text;
    EXPECT_EQ(font.PreferredSize("a\nb\nc", 20).y, 3 * font.LineHeight(20));
}

TEST(FontTest, MalformedTextStillMeasures) {
    const Font& font = Font::Get();
    // 0xFF cannot occur in UTF-8, and 0xC3 starts a two-byte sequence that the string ends before
    // completing. Both must still yield a positive width.
    EXPECT_GT(font.PreferredSize("\xFF\xC3", 20).x, 0);
    // The hex escape stops at FF because y is not a hex digit. The bad byte comes back unchanged
    // in the wrapped line.
    EXPECT_EQ(font.Wrap("x\xFFy", 20, 0.0f), std::vector<std::string>{"x\xFFy"});
}

TEST(FontTest, SizesOutsideTheRangeAreRejected) {
    const Font& font = Font::Get();
    // The bad values lie just outside the limits: 0 for the size, one past kMaxSize, -1 for the
    // outline and one past kMaxOutline.
    EXPECT_THROW(font.PreferredSize("x", 0), std::invalid_argument);
    EXPECT_THROW(font.LineHeight(Font::kMaxSize + 1), std::invalid_argument);
    EXPECT_THROW(font.Render(U'x', 20, -1), std::invalid_argument);
    EXPECT_THROW(font.Render(U'x', 20, Font::kMaxOutline + 1), std::invalid_argument);
}

TEST(FontTest, FindsTheFontFiles) {
    // Only the file name is looked for, so the directory may differ between machines. The regular
    // name is not a substring of the bold one, so a bold path cannot pass this check.
    EXPECT_NE(Font::FindFontFile(FontStyle::Regular).find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(Font::FindFontFile(FontStyle::Bold).find("DejaVuSans-Bold.ttf"), std::string::npos);
    EXPECT_EQ(Font::Get(FontStyle::Bold).Style(), FontStyle::Bold);
}

TEST(FontTest, RenderedGlyphSitsWhereItsMetricsSay) {
    const Font& font = Font::Get();
    // The letters j and g reach below the baseline and the underscore lies low, so the vertical
    // checks cover more than glyphs standing on the baseline.
    for (const char32_t codepoint : {U'H', U'j', U'g', U'_'}) {
        const Font::GlyphMetrics m = font.Glyph(codepoint, 32);
        const Font::GlyphBitmap bitmap = font.Render(codepoint, 32);
        ASSERT_GT(bitmap.width, 0);
        // One alpha entry per pixel, with no padding at the ends of rows.
        ASSERT_EQ(bitmap.alpha.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
        EXPECT_NEAR(bitmap.left, m.minX, 1) << static_cast<int>(codepoint);
        // Metrics count upward from the baseline while bitmap rows count downward, hence the sign
        // change: a maxY of 23 means a top near -23.
        EXPECT_NEAR(bitmap.top, -m.maxY, 1) << static_cast<int>(codepoint);
        EXPECT_NEAR(bitmap.left + bitmap.width, m.maxX, 1) << static_cast<int>(codepoint);
    }
    EXPECT_EQ(font.Render(U' ', 32).width, 0) << "a space has no ink";
}

TEST(FontTest, OutlineRingSurroundsThePlainGlyph) {
    const Font& font = Font::Get(FontStyle::Bold);
    const int outline = 3;
    const Font::GlyphBitmap plain = font.Render(U'H', 40);
    const Font::GlyphBitmap ring = font.Render(U'H', 40, outline);
    // An outline of 3 moves the left and top edges out by 3 and adds 6 to both dimensions, so a
    // plain glyph 24 wide becomes about 30.
    EXPECT_NEAR(ring.left, plain.left - outline, 1);
    EXPECT_NEAR(ring.top, plain.top - outline, 1);
    EXPECT_NEAR(ring.width, plain.width + 2 * outline, 1);
    EXPECT_NEAR(ring.height, plain.height + 2 * outline, 1);
}

}  // namespace
}  // namespace Engine
