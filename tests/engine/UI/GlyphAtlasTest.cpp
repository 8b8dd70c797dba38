/*
 * Checks how a GlyphAtlas packs rendered glyphs into one pixel buffer and how Layout turns a
 * string into quads that point into it. Two counters tie the tests together: Version changes when
 * new pixels are added, and Generation changes when the atlas is cleared and earlier rectangles
 * stop being valid. Small atlases with a fixed maximum height force the growing, clearing and
 * skipping paths. Font supplies the independent values for advances, line heights and wrapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/Core/Debug.h"
#include "engine/UI/Font.h"
#include "engine/UI/GlyphAtlas.h"

namespace Engine {
namespace {

// Adds up the pixel values inside a glyph's rectangle, reading rows with a stride of the atlas
// width. A result of 0 means nothing was drawn there or the rectangle is empty. The cast comes
// before the multiplication so that the index is computed in the wider type.
int InkIn(const GlyphAtlas& atlas, const AtlasGlyph& glyph) {
    int ink = 0;
    for (int y = glyph.y; y < glyph.y + glyph.height; ++y)
        for (int x = glyph.x; x < glyph.x + glyph.width; ++x)
            ink += atlas.Pixels()[static_cast<std::size_t>(y) * atlas.Width() + x];
    return ink;
}

TEST(GlyphAtlasTest, SameGlyphTwiceIsTheSameRectAndNewGlyphsBumpTheVersion) {
    GlyphAtlas atlas;
    const std::uint64_t empty = atlas.Version();
    const AtlasGlyph first = atlas.Glyph(U'A', 32);
    const std::uint64_t afterA = atlas.Version();
    EXPECT_NE(afterA, empty);
    EXPECT_EQ(atlas.Glyph(U'A', 32), first);
    EXPECT_EQ(atlas.Version(), afterA) << "a cached glyph needs no upload";

    const AtlasGlyph other = atlas.Glyph(U'B', 32);
    EXPECT_NE(atlas.Version(), afterA);
    // Packed glyphs may share a row or a column, so only both coordinates matching would mean the
    // same place.
    EXPECT_FALSE(other.x == first.x && other.y == first.y);

    // Size, face and outline are part of the glyph's identity.
    EXPECT_NE(atlas.Glyph(U'A', 33).width, 0);
    atlas.Glyph(U'A', 32, FontStyle::Bold);
    atlas.Glyph(U'A', 32, FontStyle::Regular, 2);
    // The five entries are A and B at 32, A at 33, bold A and outlined A. The repeated request for
    // A at 32 added none.
    EXPECT_EQ(atlas.GlyphCount(), 5u);
}

TEST(GlyphAtlasTest, GlyphPixelsAreInTheAtlas) {
    GlyphAtlas atlas(256, 256);
    // The buffer has its full size, one entry per pixel, before any glyph is requested.
    ASSERT_EQ(atlas.Pixels().size(), 256u * 256u);
    const AtlasGlyph glyph = atlas.Glyph(U'W', 40);
    ASSERT_GT(glyph.width, 0);
    EXPECT_LE(glyph.x + glyph.width, atlas.Width());
    EXPECT_LE(glyph.y + glyph.height, atlas.Height());
    EXPECT_GT(InkIn(atlas, glyph), 0);
    EXPECT_EQ(glyph.advance, Font::Get().Glyph(U'W', 40).advance);
}

TEST(GlyphAtlasTest, SpaceHasAnAdvanceButNoPixels) {
    GlyphAtlas atlas;
    const std::uint64_t version = atlas.Version();
    const AtlasGlyph space = atlas.Glyph(U' ', 30);
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.advance, 0);
    // Without ink there is nothing to copy into the buffer, so the version stays put, unlike for
    // the letters above.
    EXPECT_EQ(atlas.Version(), version);
}

TEST(GlyphAtlasTest, GrowsDownwardKeepingEarlierGlyphs) {
    // The third argument caps the height, so this atlas may grow from 64 rows up to 1024.
    GlyphAtlas atlas(64, 64, 1024);
    const AtlasGlyph first = atlas.Glyph(U'A', 24);
    // Taken before the other letters go in, to be compared after the buffer has grown. With the
    // same row width, rows added at the bottom leave an old pixel at its index y * width + x.
    const int firstInk = InkIn(atlas, first);
    const std::uint64_t generation = atlas.Generation();
    for (char32_t c = U'B'; c <= U'Z'; ++c) atlas.Glyph(c, 24);

    EXPECT_GT(atlas.Height(), 64);
    EXPECT_EQ(atlas.Pixels().size(), static_cast<std::size_t>(atlas.Width()) * atlas.Height());
    // Growing is not clearing: the generation stays the same, so rectangles handed out earlier
    // remain usable.
    EXPECT_EQ(atlas.Generation(), generation);
    EXPECT_EQ(atlas.Glyph(U'A', 24), first);
    EXPECT_EQ(InkIn(atlas, first), firstInk);
}

TEST(GlyphAtlasTest, StartsOverWhenFullAtItsLargest) {
    Debug::SetQuiet(true);
    // The starting height is already the maximum, so clearing the atlas is the only way left to
    // make room.
    GlyphAtlas atlas(64, 64, 64);
    const std::uint64_t generation = atlas.Generation();
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        const AtlasGlyph glyph = atlas.Glyph(c, 24);
        EXPECT_GT(glyph.width, 0);
        // The ink is read straight after the request, because a later letter may clear the atlas
        // and give this rectangle to another glyph.
        EXPECT_GT(InkIn(atlas, glyph), 0) << "the glyph handed back is the one in the atlas now";
    }
    EXPECT_GT(atlas.Generation(), generation);
    EXPECT_EQ(atlas.Height(), 64);
    // Fewer entries than the 26 letters requested shows that clearing also dropped the earlier
    // glyphs from the count.
    EXPECT_LT(atlas.GlyphCount(), 26u);
    // The checks above are expectations, which do not leave the test on failure, so this line is
    // reached and the quiet setting does not carry over into later tests.
    Debug::SetQuiet(false);
}

TEST(GlyphAtlasTest, GlyphBiggerThanTheAtlasIsSkipped) {
    Debug::SetQuiet(true);
    // At size 100 the letter cannot fit into 16 by 16 pixels, and neither growing nor clearing
    // would help.
    GlyphAtlas atlas(16, 16, 16);
    const AtlasGlyph glyph = atlas.Glyph(U'M', 100);
    EXPECT_EQ(glyph.width, 0);
    // The advance is still reported, so a skipped glyph keeps its space in a line even though it
    // yields no quad.
    EXPECT_GT(glyph.advance, 0);
    EXPECT_EQ(atlas.Layout("MM", 100).quads.size(), 0u);
    Debug::SetQuiet(false);
}

TEST(GlyphAtlasTest, LayoutPlacesGlyphsOneAdvanceApart) {
    GlyphAtlas atlas;
    const Font& font = Font::Get();
    const TextLayout layout = atlas.Layout("00", 48);
    ASSERT_EQ(layout.quads.size(), 2u);
    const AtlasGlyph zero = atlas.Glyph(U'0', 48);
    // Both quads show the same glyph, so its left offset cancels out and the difference is the
    // bare advance.
    EXPECT_EQ(layout.quads[1].screen.x - layout.quads[0].screen.x, static_cast<float>(zero.advance));
    EXPECT_EQ(layout.quads[0].screen.x, static_cast<float>(zero.left));
    // Layout y runs down from the top of the text. The baseline lies one ascent below it and top
    // is measured from the baseline: an ascent of 45 and a top of -35 put the quad at 10.
    EXPECT_EQ(layout.quads[0].screen.y, static_cast<float>(font.Ascent(48) + zero.top));
    EXPECT_EQ(layout.quads[0].atlas, Rect(zero.x, zero.y, zero.width, zero.height));
    // Equal sizes mean that glyph pixels are shown one to one, without scaling.
    EXPECT_EQ(layout.quads[0].screen.size(), layout.quads[0].atlas.size());

    const Vector2Int preferred = font.PreferredSize("00", 48);
    EXPECT_EQ(layout.size, Vector2(preferred.x, preferred.y));
    EXPECT_EQ(layout.lineCount, 1);
    // The stamp lets a caller compare it with the atlas later and tell whether the quads still
    // point at the right places.
    EXPECT_EQ(layout.generation, atlas.Generation());
}

TEST(GlyphAtlasTest, AlignmentShiftsLinesInsideTheWrapWidth) {
    GlyphAtlas atlas;
    const float box = 300.0f;
    const float lineWidth = static_cast<float>(Font::Get().LineWidth("Hi", 30));
    // The first quad already includes the offset of the letter's ink, so the other alignments are
    // compared relative to this position and not to 0.
    const float left = atlas.Layout("Hi", 30, TextAlignment::Left, box).quads[0].screen.x;

    struct Case {
        TextAlignment alignment;
        float offset;
    };
    const Case cases[] = {
        {TextAlignment::Left, 0.0f},
        {TextAlignment::Center, std::floor((box - lineWidth) / 2)},
        {TextAlignment::Right, box - lineWidth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atlas.Layout("Hi", 30, c.alignment, box).quads[0].screen.x, left + c.offset)
            << static_cast<int>(c.alignment);

    // Without a wrap width lines align inside the widest line.
    const TextLayout block = atlas.Layout("Hi\nHello", 30, TextAlignment::Right);
    // Quad 1 is the "i" that ends the first line and the last quad is the "o" that ends the
    // second. Their ink may stop at different distances from the end of the advance, hence the
    // slack of 3 pixels.
    EXPECT_NEAR(block.quads[1].screen.xMax(), block.quads.back().screen.xMax(), 3.0f);
}

TEST(GlyphAtlasTest, WrappedLayoutStacksLinesOneLineHeightApart) {
    GlyphAtlas atlas;
    const Font& font = Font::Get();
    const std::string text = "Merge three blocks of the same level to build the next one";
    const TextLayout layout = atlas.Layout(text, 26, TextAlignment::Left, 200.0f);
    ASSERT_GE(layout.lineCount, 3);
    // The atlas must break lines where Font does, or measured heights and drawn text would
    // disagree.
    EXPECT_EQ(layout.lineCount, static_cast<int>(font.Wrap(text, 26, 200.0f).size()));
    EXPECT_LE(layout.size.x, 200.0f);
    EXPECT_EQ(layout.size.y, static_cast<float>(layout.lineCount * font.LineHeight(26)));

    std::set<int> rows;
    for (const GlyphQuad& quad : layout.quads) {
        // A quad's y is its baseline plus the glyph's top, so subtracting top recovers the
        // baseline. With an ascent of 25 and a line height of 31 the baselines are 25, 56 and 87,
        // which are multiples of 31 once the ascent is removed.
        const int baseline = static_cast<int>(quad.screen.y) - atlas.Glyph(quad.codepoint, 26).top;
        EXPECT_EQ((baseline - font.Ascent(26)) % font.LineHeight(26), 0);
        rows.insert(baseline);
        EXPECT_LE(quad.screen.xMax(), 200.0f + 2.0f);  // ink may overhang its advance by a pixel
    }
    // The set keeps distinct baselines, so matching the line count shows that every line has quads
    // and no two lines overlap.
    EXPECT_EQ(static_cast<int>(rows.size()), layout.lineCount);
}

TEST(GlyphAtlasTest, OutlineQuadsSitUnderThePlainGlyphs) {
    GlyphAtlas atlas;
    const int outline = 3;
    const TextLayout fill = atlas.Layout("Bold 7", 40, TextAlignment::Center, 400.0f, FontStyle::Bold);
    const TextLayout ring = atlas.Layout("Bold 7", 40, TextAlignment::Center, 400.0f, FontStyle::Bold, outline);
    ASSERT_EQ(ring.quads.size(), fill.quads.size());
    // The reported size leaves the outline out, so both layouts align the same way and the ring
    // can be drawn at the fill's origin.
    EXPECT_EQ(ring.size, fill.size);
    for (std::size_t i = 0; i < fill.quads.size(); ++i) {
        const Rect& inner = fill.quads[i].screen;
        const Rect& outer = ring.quads[i].screen;
        // The ring's rectangle reaches 3 pixels past the glyph on every side: ink from 100 to 120
        // gives a ring from about 97 to 123.
        EXPECT_NEAR(outer.x, inner.x - outline, 1.0f);
        EXPECT_NEAR(outer.y, inner.y - outline, 1.0f);
        EXPECT_NEAR(outer.xMax(), inner.xMax() + outline, 1.0f);
        EXPECT_NEAR(outer.yMax(), inner.yMax() + outline, 1.0f);
    }
}

// A layout that overflows a nearly full atlas clears it and lays out again, so every quad
// it returns points at the glyph's current place.
TEST(GlyphAtlasTest, LayoutThatFillsTheAtlasIsStillValid) {
    Debug::SetQuiet(true);
    // This atlas cannot grow, and the lower-case letters use up most of it, so the new capitals
    // below run out of room partway through the layout.
    GlyphAtlas atlas(128, 64, 64);
    for (char32_t c = U'a'; c <= U'z'; ++c) atlas.Glyph(c, 20);
    const std::uint64_t generation = atlas.Generation();

    const TextLayout layout = atlas.Layout("BRICKWISE", 20);
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_EQ(layout.generation, atlas.Generation());
    ASSERT_EQ(layout.quads.size(), 9u);
    for (const GlyphQuad& quad : layout.quads) {
        const AtlasGlyph now = atlas.Glyph(quad.codepoint, 20);
        EXPECT_EQ(quad.atlas, Rect(now.x, now.y, now.width, now.height));
    }
    Debug::SetQuiet(false);
}

TEST(GlyphAtlasTest, EmptyTextLaysOutToOneEmptyLine) {
    GlyphAtlas atlas;
    const TextLayout layout = atlas.Layout("", 30);
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_EQ(layout.lineCount, 1);
    // An empty string still takes up one line of height, in agreement with Font's own measuring.
    EXPECT_EQ(layout.size, Vector2(0.0f, static_cast<float>(Font::Get().LineHeight(30))));
}

TEST(GlyphAtlasTest, BadArgumentsAreRejected) {
    EXPECT_THROW(GlyphAtlas(0, 64), std::invalid_argument);
    GlyphAtlas atlas(64, 64);
    EXPECT_THROW(atlas.Glyph(U'a', 0), std::invalid_argument);
    EXPECT_THROW(atlas.Layout("a", 20, TextAlignment::Left, 0.0f, FontStyle::Regular, -2), std::invalid_argument);
}

}  // namespace
}  // namespace Engine
