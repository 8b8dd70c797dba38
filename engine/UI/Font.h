#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Vector2Int.h"

namespace Engine {

// The two faces of the game's typeface (DejaVu Sans).
enum class FontStyle { Regular, Bold };

// Raised when a font file cannot be found or opened.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One face of DejaVu Sans, measured and rasterised through stb_truetype at any pixel size (the em
// size, as a UI text's font size). Sized faces are opened on first use and cached by
// (size, outline) for the life of the process. All measures are whole pixels; text is UTF-8.
// Main thread only. Sizes outside [kMinSize, kMaxSize] and outlines outside [0, kMaxOutline]
// throw std::invalid_argument.
class Font {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;
    static constexpr int kMaxOutline = 32;

    // A glyph's box and advance in pixels; y grows up from the baseline.
    struct GlyphMetrics {
        int advance = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };

    // One laid-out line: a byte range of the source text (no newline, no break spaces) and its width.
    struct TextLine {
        std::size_t begin = 0;
        std::size_t length = 0;
        int width = 0;
    };

    // A rasterised glyph cropped to its ink: one alpha byte per pixel, rows top to bottom.
    // (left, top) is where the bitmap's top-left corner sits from the pen position on the
    // baseline, y growing down. A glyph without ink (a space) has an empty bitmap.
    struct GlyphBitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;
        std::vector<unsigned char> alpha;
    };

    // The face of the style, loaded on first use; the reference stays valid for the process.
    // Throws FontError naming the places searched when the file is missing.
    static const Font& Get(FontStyle style = FontStyle::Regular);

    // Where the style's file is: $BRICKWISE_FONT_DIR if set, then the usual system font folders.
    // Throws FontError when none has it.
    static std::string FindFontFile(FontStyle style);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    FontStyle Style() const;
    const std::string& Path() const;

    // Distance between the baselines of two lines.
    int LineHeight(int size) const;
    // Distance from the top of a line to its baseline.
    int Ascent(int size) const;
    GlyphMetrics Glyph(char32_t codepoint, int size) const;
    // Pen adjustment between two neighbouring glyphs (usually 0 or negative).
    int Kerning(char32_t previous, char32_t next, int size) const;

    // Width of one line of text: the advances and kernings summed; '\n' is not treated specially.
    int LineWidth(std::string_view line, int size) const;

    // Breaks text into lines: at each '\n', and when maxWidth > 0 also at spaces so that each line
    // fits in maxWidth; a word longer than maxWidth is split where it has to be. Spaces at a
    // wrap break belong to neither line. Always at least one line (empty text is one empty line).
    std::vector<TextLine> LayoutLines(std::string_view text, int size, float maxWidth) const;
    // The same into a list the caller keeps (cleared first).
    void LayoutLines(std::string_view text, int size, float maxWidth, std::vector<TextLine>& out) const;
    // The same lines as strings.
    std::vector<std::string> Wrap(std::string_view text, int size, float maxWidth) const;

    // Size of the laid-out block: the widest line by the number of lines times the line height.
    // wrapWidth 0 (or less) means no wrapping.
    Vector2Int PreferredSize(std::string_view text, int size, float wrapWidth = 0.0f) const;

    // Rasterises one glyph. With an outline, the bitmap is the glyph's outline ring of that
    // thickness, placed to sit under the plain glyph drawn at the same pen position.
    GlyphBitmap Render(char32_t codepoint, int size, int outline = 0) const;

private:
    Font(FontStyle style, std::string path);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
