#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/UI/Font.h"

namespace Engine {

// How the lines of a text block sit side to side.
enum class TextAlignment { Left, Center, Right };

// Where a glyph's bitmap is in the atlas (pixels) and how it sits against the pen:
// (left, top) from the pen position on the baseline to the bitmap's top-left, y down.
// An inkless glyph (a space) has a zero-size rectangle.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
    int advance = 0;
    bool operator==(const AtlasGlyph&) const = default;
};

// One glyph to draw: its rectangle in the atlas and on screen, both in pixels. The screen
// rectangle is relative to the text block's top-left corner, y down.
struct GlyphQuad {
    Rect atlas;
    Rect screen;
    char32_t codepoint = 0;
};

// A laid-out text block.
struct TextLayout {
    std::vector<GlyphQuad> quads;  // inked glyphs only, in reading order
    Vector2 size;                  // the block's preferred size (as Font::PreferredSize)
    int lineCount = 0;
    std::uint64_t generation = 0;  // atlas generation the atlas rectangles belong to
};

// Glyphs of any face, size and outline rasterised on demand into one single-channel (alpha)
// bitmap that a renderer uploads as a texture and draws text from as textured quads.
// The bitmap starts at width x height and doubles in height up to maxHeight; when even that
// is full it is cleared and refilled (Generation() changes and earlier rectangles are void).
// Main thread only.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 1024, int height = 1024, int maxHeight = 4096);

    // The glyph's place in the atlas, rasterising it on first use. May grow or clear the atlas.
    AtlasGlyph Glyph(char32_t codepoint, int size, FontStyle style = FontStyle::Regular, int outline = 0);

    // Lays out UTF-8 text as quads (see Font::LayoutLines for the line breaking). With a wrap
    // width, lines are aligned inside that width, otherwise inside the widest line. With an
    // outline, the quads are the outline rings, positioned to sit under the plain glyphs of the
    // same call without the outline. A layout is good while Generation() equals its generation.
    TextLayout Layout(std::string_view text, int size, TextAlignment alignment = TextAlignment::Left,
                      float wrapWidth = 0.0f, FontStyle style = FontStyle::Regular, int outline = 0);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Width() * Height() alpha bytes, rows top to bottom; valid until the next Glyph or Layout.
    const std::vector<unsigned char>& Pixels() const { return m_Pixels; }
    // Changes whenever the pixels (or the size) change: the renderer re-uploads when it differs.
    std::uint64_t Version() const { return m_Version; }
    // Changes when the atlas is cleared, which voids every rectangle handed out before.
    std::uint64_t Generation() const { return m_Generation; }
    // Number of glyphs held.
    std::size_t GlyphCount() const { return m_Glyphs.size(); }

    // Empties the atlas (back to its starting height).
    void Clear();

private:
    // Finds room for a w x h bitmap; false when the atlas is full even at its largest.
    bool Allocate(int w, int h, int& x, int& y);

    int m_Width;
    int m_Height;
    int m_StartHeight;
    int m_MaxHeight;
    std::vector<unsigned char> m_Pixels;
    std::unordered_map<std::uint64_t, AtlasGlyph> m_Glyphs;
    // Shelf packing: glyphs fill a row left to right; the row is as tall as its tallest glyph.
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    bool m_MayClear = true;  // false while a layout retries after a clear, so it cannot loop
    std::uint64_t m_Version = 1;
    std::uint64_t m_Generation = 1;
};

}  // namespace Engine
