/*
 * Turns text into textured quads, rasterising glyphs on demand and packing them into one shared
 * alpha bitmap. Layout checks its arguments, then LayoutOnce breaks the text into lines and asks
 * Glyph for each character, which either finds it in the map or renders it, has Allocate reserve a
 * spot and copies the pixels in. When the bitmap cannot grow further, Glyph may clear it and start
 * again, which voids rectangles already returned. Layout notices this by comparing generations and
 * makes a second pass with clearing switched off.
 */
#include "engine/UI/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Core/Debug.h"
#include "engine/UI/Utf8.h"

namespace Engine {

namespace {

// Empty pixels between glyphs, so that filtering at a glyph's edge never picks up its neighbour.
constexpr int kPadding = 1;

// Size and outline must be checked first: they are shifted in unmasked, so a size of 1024 would
// spill into bit 31 and read as outline 1. For example, code point 65 at size 16, regular, without
// outline gives 65 + 16 * 2^21 = 33554497.
std::uint64_t GlyphKey(char32_t codepoint, int size, FontStyle style, int outline) {
    // 21 bits of code point, 10 of size, 6 of outline, 1 of style: the ranges Font accepts.
    return static_cast<std::uint64_t>(codepoint & 0x1FFFFF) | static_cast<std::uint64_t>(size) << 21 |
           static_cast<std::uint64_t>(outline) << 31 | static_cast<std::uint64_t>(style == FontStyle::Bold) << 37;
}

void CheckArguments(int size, int outline) {
    static_assert(Font::kMaxSize < (1 << 10) && Font::kMaxOutline < (1 << 6), "the glyph key packs size and outline");
    if (size < Font::kMinSize || size > Font::kMaxSize)
        throw std::invalid_argument("glyph size " + std::to_string(size) + " is outside [" +
                                    std::to_string(Font::kMinSize) + ", " + std::to_string(Font::kMaxSize) + "]");
    if (outline < 0 || outline > Font::kMaxOutline)
        throw std::invalid_argument("glyph outline " + std::to_string(outline) + " is outside [0, " +
                                    std::to_string(Font::kMaxOutline) + "]");
}

// One pass over the text. The generation is read at the end, so if a clear happens on the way the
// result mixes void and valid rectangles, and the caller has to compare generations.
TextLayout LayoutOnce(GlyphAtlas& atlas, std::string_view text, int size, TextAlignment alignment, float wrapWidth,
                      FontStyle style, int outline) {
    const Font& font = Font::Get(style);
    const std::vector<Font::TextLine> lines = font.LayoutLines(text, size, wrapWidth);
    const int lineHeight = font.LineHeight(size);
    const int ascent = font.Ascent(size);

    int widest = 0;
    for (const Font::TextLine& line : lines) widest = std::max(widest, line.width);
    // Alignment uses the full wrap width even when all lines are narrower, while the reported size
    // stays that of the widest line.
    const float box = wrapWidth > 0.0f ? wrapWidth : static_cast<float>(widest);

    TextLayout layout;
    layout.size = {static_cast<float>(widest), static_cast<float>(lines.size() * lineHeight)};
    layout.lineCount = static_cast<int>(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Font::TextLine& line = lines[row];
        float x = 0.0f;  // whole pixels keep the glyphs sharp
        // A box of 100 and a line of 33 give 33.5, floored to 33.
        if (alignment == TextAlignment::Center) x = std::floor((box - static_cast<float>(line.width)) * 0.5f);
        if (alignment == TextAlignment::Right) x = box - static_cast<float>(line.width);
        const float baseline = static_cast<float>(static_cast<int>(row) * lineHeight + ascent);

        const std::string_view content = text.substr(line.begin, line.length);
        int pen = 0;
        // Reset for each line, so no kerning is applied across a line break.
        char32_t previous = 0;
        std::size_t pos = 0;
        while (pos < content.size()) {
            const char32_t codepoint = Utf8::Next(content, pos);
            if (previous != 0) pen += font.Kerning(previous, codepoint, size);
            previous = codepoint;
            const AtlasGlyph glyph = atlas.Glyph(codepoint, size, style, outline);
            if (glyph.width > 0) {
                GlyphQuad quad;
                quad.codepoint = codepoint;
                quad.atlas = {static_cast<float>(glyph.x), static_cast<float>(glyph.y), static_cast<float>(glyph.width),
                              static_cast<float>(glyph.height)};
                // The baseline is measured down from the block's top, so a glyph rising above it
                // has a negative top: baseline 15 and top -12 put the quad at y 3.
                quad.screen = {x + static_cast<float>(pen + glyph.left), baseline + static_cast<float>(glyph.top),
                               static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
                layout.quads.push_back(quad);
            }
            // Inkless glyphs produce no quad but still move the pen.
            pen += glyph.advance;
        }
    }
    layout.generation = atlas.Generation();
    return layout;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height, int maxHeight)
    : m_Width(width), m_Height(height), m_StartHeight(height), m_MaxHeight(std::max(height, maxHeight)) {
    // Checked before the pixels are allocated, since a negative size would turn into a huge
    // unsigned count.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("glyph atlas size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " must be positive");
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * m_Height, 0);
}

// Both counters move: the version because the pixels changed, the generation because old
// rectangles now point at blank or reused space.
void GlyphAtlas::Clear() {
    m_Height = m_StartHeight;
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * m_Height, 0);
    m_Glyphs.clear();
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    ++m_Version;
    ++m_Generation;
}

// Works on copies of the shelf position and stores them on success, so a refused request leaves
// the packing state and x, y untouched.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    const int paddedW = w + kPadding;
    const int paddedH = h + kPadding;
    if (paddedW > m_Width) return false;
    int shelfX = m_ShelfX, shelfY = m_ShelfY, shelfHeight = m_ShelfHeight;
    // The row is too full, so a new one opens below it: at width 1024 with shelfX 1000, a 30 pixel
    // glyph needs 1031.
    if (shelfX + paddedW > m_Width) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    // Tested before growing, which also guarantees that the doubling loop below ends.
    if (shelfY + paddedH > m_MaxHeight) return false;
    if (shelfY + paddedH > m_Height) {
        // Only rows are added, so every rectangle handed out keeps its pixel coordinates.
        int height = m_Height;
        while (shelfY + paddedH > height) height = std::min(height * 2, m_MaxHeight);
        m_Height = height;
        m_Pixels.resize(static_cast<std::size_t>(m_Width) * m_Height, 0);
        ++m_Version;
    }
    x = shelfX;
    y = shelfY;
    m_ShelfX = shelfX + paddedW;
    m_ShelfY = shelfY;
    // A taller glyph may still raise the current row, because nothing has been placed beneath it
    // yet.
    m_ShelfHeight = std::max(shelfHeight, paddedH);
    return true;
}

AtlasGlyph GlyphAtlas::Glyph(char32_t codepoint, int size, FontStyle style, int outline) {
    CheckArguments(size, outline);
    const std::uint64_t key = GlyphKey(codepoint, size, style, outline);
    if (const auto found = m_Glyphs.find(key); found != m_Glyphs.end()) return found->second;

    const Font& font = Font::Get(style);
    const Font::GlyphBitmap bitmap = font.Render(codepoint, size, outline);
    AtlasGlyph glyph;
    // The advance comes from the plain glyph even for an outline, so ring and fill keep the same
    // pen positions.
    glyph.advance = font.Glyph(codepoint, size).advance;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;

    if (bitmap.width > 0) {
        int x = 0, y = 0;
        bool placed = Allocate(bitmap.width, bitmap.height, x, y);
        // Separates a glyph too large for even an empty atlas from one that merely found it full;
        // clearing for the former would throw away the others for nothing.
        const bool couldEverFit = bitmap.width + kPadding <= m_Width && bitmap.height + kPadding <= m_MaxHeight;
        if (!placed && couldEverFit && m_MayClear) {
            Debug::Log("glyph atlas: full, starting over");
            Clear();
            placed = Allocate(bitmap.width, bitmap.height, x, y);
        }
        if (!placed) {
            Debug::LogError("glyph atlas: no room for a " + std::to_string(bitmap.width) + "x" +
                            std::to_string(bitmap.height) + " glyph; it is not drawn");
            // Remembered as inkless only when it can never fit, so a full atlas can still take it after a clear.
            if (!couldEverFit) m_Glyphs.emplace(key, glyph);
            // The rectangle is still zero-size but the advance is set, so the text keeps its
            // spacing around the gap.
            return glyph;
        }
        // The bitmap's rows are bitmap.width apart, the atlas's m_Width apart, hence the copy row
        // by row.
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        m_Pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * m_Width + x);
        glyph.x = x;
        glyph.y = y;
        glyph.width = bitmap.width;
        glyph.height = bitmap.height;
        ++m_Version;
    }
    m_Glyphs.emplace(key, glyph);
    return glyph;
}

TextLayout GlyphAtlas::Layout(std::string_view text, int size, TextAlignment alignment, float wrapWidth,
                              FontStyle style, int outline) {
    // Needed here as well as in Glyph: the line breaking never sees the outline, so empty text
    // would let a bad one through.
    CheckArguments(size, outline);
    const std::uint64_t generation = m_Generation;
    TextLayout layout = LayoutOnce(*this, text, size, alignment, wrapWidth, style, outline);
    if (m_Generation == generation) return layout;

    // The atlas was cleared part-way, voiding the first glyphs: lay out again into the fresh
    // atlas, this time without clearing, so a text too big for the atlas cannot loop forever.
    struct MayClearAgain {
        // Restored by the destructor, so clearing is allowed again even if the second pass throws.
        bool& flag;
        ~MayClearAgain() { flag = true; }
    } restore{m_MayClear};
    m_MayClear = false;
    // Glyphs placed since the clear are found in the map and reused; those that no longer fit are
    // left undrawn.
    return LayoutOnce(*this, text, size, alignment, wrapWidth, style, outline);
}

}  // namespace Engine
