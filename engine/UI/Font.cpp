#include "engine/UI/Font.h"

// stb_truetype is built into this file only (static functions), so it cannot clash with another
// copy of it; its own code is not held to the project's warnings.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/Core/Debug.h"
#include "engine/UI/Utf8.h"

namespace Engine {

namespace {

const char* FileName(FontStyle style) { return style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"; }

void CheckSize(int size) {
    if (size < Font::kMinSize || size > Font::kMaxSize)
        throw std::invalid_argument("font size " + std::to_string(size) + " is outside [" +
                                    std::to_string(Font::kMinSize) + ", " + std::to_string(Font::kMaxSize) + "]");
}

void CheckOutline(int outline) {
    if (outline < 0 || outline > Font::kMaxOutline)
        throw std::invalid_argument("font outline " + std::to_string(outline) + " is outside [0, " +
                                    std::to_string(Font::kMaxOutline) + "]");
}

// What one pixel size of the face measures: line metrics and the glyphs asked for so far.
struct SizedFace {
    float scale = 0.0f;  // font units to pixels
    int lineHeight = 0;
    int ascent = 0;
    std::unordered_map<char32_t, Font::GlyphMetrics> metrics;
};

// Crops an alpha bitmap to its ink, moving its placement with it.
Font::GlyphBitmap CropToInk(const std::vector<unsigned char>& alpha, int width, int height, int left, int top) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[static_cast<std::size_t>(y) * width + x] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Font::GlyphBitmap bitmap;
    if (x1 < 0) return bitmap;
    bitmap.width = x1 - x0 + 1;
    bitmap.height = y1 - y0 + 1;
    bitmap.left = left + x0;
    bitmap.top = top + y0;
    bitmap.alpha.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(&alpha[static_cast<std::size_t>(y0 + y) * width + x0], bitmap.width,
                    &bitmap.alpha[static_cast<std::size_t>(y) * bitmap.width]);
    return bitmap;
}

// The glyph grown by `radius` pixels on every side: each pixel takes the strongest coverage
// within a disc around it, softened over the disc's last pixel so the ring's edge is smooth.
Font::GlyphBitmap Dilate(const Font::GlyphBitmap& plain, int radius) {
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    const float reach = static_cast<float>(radius) + 0.5f;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            const float w = std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (w > 0.0f) taps.push_back({dx, dy, w});
        }
    const int pad = radius + 1;
    const int w = plain.width + 2 * pad, h = plain.height + 2 * pad;
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0.0f;
            for (const Tap& t : taps) {
                const int sx = x - pad + t.dx, sy = y - pad + t.dy;
                if (sx < 0 || sy < 0 || sx >= plain.width || sy >= plain.height) continue;
                best = std::max(best, plain.alpha[static_cast<std::size_t>(sy) * plain.width + sx] * t.weight);
                if (best >= 255.0f) break;
            }
            out[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(std::lround(std::min(best, 255.0f)));
        }
    return CropToInk(out, w, h, plain.left - pad, plain.top - pad);
}

// Text split into code points with their byte offsets, and the running pen width, so that the
// width of any range is two lookups: the inner loop of wrapping.
struct Run {
    std::vector<char32_t> codepoints;
    std::vector<std::size_t> offsets;  // byte offset of each code point, plus one past the end
    std::vector<int> kerning;          // kerning[i] applies between i-1 and i; kerning[0] = 0
    std::vector<int> prefix;           // prefix[i] = sum over j < i of advance[j] + kerning[j]

    int Width(std::size_t a, std::size_t b) const { return b <= a ? 0 : prefix[b] - prefix[a] - kerning[a]; }
};

}  // namespace

struct Font::Impl {
    FontStyle style = FontStyle::Regular;
    std::string path;
    std::vector<unsigned char> file;  // the font file, which stb_truetype reads in place
    stbtt_fontinfo info{};
    int unitsAscent = 0, unitsDescent = 0, unitsLineGap = 0;
    std::map<int, std::unique_ptr<SizedFace>> faces;  // by pixel size
    std::unordered_map<char32_t, int> glyphIndex;

    // Reads and checks the file; throws FontError naming it when it is not a usable font.
    void Open() {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw FontError("cannot open font " + path);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = file.empty() ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset))
            throw FontError("cannot open font " + path + ": not a TrueType font");
        stbtt_GetFontVMetrics(&info, &unitsAscent, &unitsDescent, &unitsLineGap);
    }

    int Index(char32_t codepoint) {
        auto found = glyphIndex.find(codepoint);
        if (found != glyphIndex.end()) return found->second;
        // A code point the face lacks is its missing-glyph box (glyph 0).
        const int index = codepoint > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        return glyphIndex.emplace(codepoint, index).first->second;
    }

    SizedFace& Face(int size) {
        CheckSize(size);
        auto& slot = faces[size];
        if (slot) return *slot;
        auto face = std::make_unique<SizedFace>();
        // The size is the em square in pixels, as a UI text's font size means it.
        face->scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size));
        face->ascent = static_cast<int>(std::ceil(unitsAscent * face->scale));
        face->lineHeight =
            std::max(1, static_cast<int>(std::ceil((unitsAscent - unitsDescent + unitsLineGap) * face->scale)));
        slot = std::move(face);
        return *slot;
    }

    const GlyphMetrics& Metrics(char32_t codepoint, int size) {
        SizedFace& face = Face(size);
        auto found = face.metrics.find(codepoint);
        if (found != face.metrics.end()) return found->second;
        const int index = Index(codepoint);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, face.scale, face.scale, &x0, &y0, &x1, &y1);
        GlyphMetrics m;
        // Whole-pixel advances, so a run of equal glyphs is exactly that many times one.
        m.advance = static_cast<int>(std::lround(advance * face.scale));
        m.minX = x0, m.maxX = x1;
        m.minY = -y1, m.maxY = -y0;  // stb's boxes grow down from the baseline
        return face.metrics.emplace(codepoint, m).first->second;
    }

    int Kerning(char32_t previous, char32_t next, int size) {
        const SizedFace& face = Face(size);
        const int units = stbtt_GetGlyphKernAdvance(&info, Index(previous), Index(next));
        return static_cast<int>(std::lround(units * face.scale));
    }

    Font::GlyphBitmap Plain(char32_t codepoint, int size) {
        const SizedFace& face = Face(size);
        const int index = Index(codepoint);
        if (stbtt_IsGlyphEmpty(&info, index)) return {};
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, face.scale, face.scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return {};
        std::vector<unsigned char> alpha(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmap(&info, alpha.data(), w, h, w, face.scale, face.scale, index);
        return CropToInk(alpha, w, h, x0, y0);
    }

    // Scratch of the measuring calls (main thread only): every label measured keeps no list of its own.
    Run scratchRun;
    std::vector<Font::TextLine> scratchLines;

    // Fills `run` (cleared first), keeping its lists' room.
    void MakeRun(std::string_view text, int size, Run& run) {
        run.codepoints.clear();
        run.offsets.clear();
        std::size_t pos = 0;
        while (pos < text.size()) {
            run.offsets.push_back(pos);
            run.codepoints.push_back(Utf8::Next(text, pos));
        }
        run.offsets.push_back(text.size());
        const std::size_t n = run.codepoints.size();
        run.kerning.assign(n + 1, 0);
        run.prefix.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) run.kerning[i] = Kerning(run.codepoints[i - 1], run.codepoints[i], size);
            run.prefix[i + 1] = run.prefix[i] + Metrics(run.codepoints[i], size).advance + run.kerning[i];
        }
    }

    // Greedy wrapping of one paragraph (text without '\n') starting at byte `base` of the whole text.
    void WrapParagraph(std::string_view paragraph, std::size_t base, int size, float maxWidth,
                       std::vector<TextLine>& out) {
        Run& run = scratchRun;
        MakeRun(paragraph, size, run);
        const std::size_t n = run.codepoints.size();
        auto emit = [&](std::size_t a, std::size_t b) {
            out.push_back({base + run.offsets[a], run.offsets[b] - run.offsets[a], run.Width(a, b)});
        };
        if (maxWidth <= 0.0f) {
            emit(0, n);
            return;
        }
        auto fits = [&](std::size_t a, std::size_t b) { return static_cast<float>(run.Width(a, b)) <= maxWidth; };

        const std::size_t firstLine = out.size();
        std::size_t lineStart = 0;
        std::size_t lineEnd = 0;  // end of what the current line holds so far
        std::size_t scan = 0;
        while (true) {
            std::size_t k = scan;
            while (k < n && run.codepoints[k] == U' ') ++k;
            const std::size_t wordStart = k;
            while (k < n && run.codepoints[k] != U' ') ++k;
            const std::size_t wordEnd = k;

            if (wordStart == wordEnd) {  // only spaces left: keep them if they fit
                if (fits(lineStart, n)) lineEnd = n;
                // A paragraph is at least one line, but a split that ended the text makes no extra one.
                if (lineEnd > lineStart || out.size() == firstLine) emit(lineStart, lineEnd);
                return;
            }
            if (fits(lineStart, wordEnd)) {
                lineEnd = scan = wordEnd;
                continue;
            }
            if (lineEnd > lineStart) {  // the word goes to the next line
                emit(lineStart, lineEnd);
                lineStart = lineEnd = scan = wordStart;
                continue;
            }
            // The word alone is too wide: split it at the last code point that fits (at least one).
            std::size_t split = lineStart + 1;
            while (split < wordEnd && fits(lineStart, split + 1)) ++split;
            emit(lineStart, split);
            lineStart = lineEnd = scan = split;
        }
    }
};

Font::Font(FontStyle style, std::string path) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->style = style;
    m_Impl->path = std::move(path);
}

Font::~Font() = default;

std::string Font::FindFontFile(FontStyle style) {
    std::vector<std::filesystem::path> folders;
    if (const char* custom = std::getenv("BRICKWISE_FONT_DIR"); custom && *custom) folders.emplace_back(custom);
#if defined(__EMSCRIPTEN__)
    folders.emplace_back("/fonts");  // packed beside the game's data in the browser build
#endif
    for (const char* folder :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
          "/usr/share/fonts/TTF", "/usr/local/share/fonts/dejavu", "/usr/local/share/fonts"})
        folders.emplace_back(folder);

    std::string searched;
    for (const auto& folder : folders) {
        const std::filesystem::path candidate = folder / FileName(style);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    throw FontError(std::string("font file ") + FileName(style) + " not found (searched " + searched +
                    "); install the package fonts-dejavu-core or set BRICKWISE_FONT_DIR to its folder");
}

const Font& Font::Get(FontStyle style) {
    static std::array<std::unique_ptr<Font>, 2> s_Fonts;
    auto& slot = s_Fonts[style == FontStyle::Bold ? 1 : 0];
    if (!slot) {
        std::string path = FindFontFile(style);
        auto font = std::unique_ptr<Font>(new Font(style, std::move(path)));
        font->m_Impl->Open();  // fail now, with the file named, if the file is not a font
        slot = std::move(font);
    }
    return *slot;
}

FontStyle Font::Style() const { return m_Impl->style; }
const std::string& Font::Path() const { return m_Impl->path; }

int Font::LineHeight(int size) const { return m_Impl->Face(size).lineHeight; }
int Font::Ascent(int size) const { return m_Impl->Face(size).ascent; }

Font::GlyphMetrics Font::Glyph(char32_t codepoint, int size) const { return m_Impl->Metrics(codepoint, size); }

int Font::Kerning(char32_t previous, char32_t next, int size) const { return m_Impl->Kerning(previous, next, size); }

int Font::LineWidth(std::string_view line, int size) const {
    Run& run = m_Impl->scratchRun;
    m_Impl->MakeRun(line, size, run);
    return run.Width(0, run.codepoints.size());
}

std::vector<Font::TextLine> Font::LayoutLines(std::string_view text, int size, float maxWidth) const {
    std::vector<TextLine> lines;
    LayoutLines(text, size, maxWidth, lines);
    return lines;
}

void Font::LayoutLines(std::string_view text, int size, float maxWidth, std::vector<TextLine>& lines) const {
    CheckSize(size);
    lines.clear();
    std::size_t begin = 0;
    while (true) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::size_t length = end - begin;
        if (newline != std::string_view::npos && length > 0 && text[end - 1] == '\r') --length;  // CRLF
        m_Impl->WrapParagraph(text.substr(begin, length), begin, size, maxWidth, lines);
        if (newline == std::string_view::npos) break;
        begin = newline + 1;
    }
}

std::vector<std::string> Font::Wrap(std::string_view text, int size, float maxWidth) const {
    std::vector<std::string> result;
    for (const TextLine& line : LayoutLines(text, size, maxWidth))
        result.emplace_back(text.substr(line.begin, line.length));
    return result;
}

Vector2Int Font::PreferredSize(std::string_view text, int size, float wrapWidth) const {
    std::vector<TextLine>& lines = m_Impl->scratchLines;
    LayoutLines(text, size, wrapWidth, lines);
    int width = 0;
    for (const TextLine& line : lines) width = std::max(width, line.width);
    return {width, static_cast<int>(lines.size()) * LineHeight(size)};
}

Font::GlyphBitmap Font::Render(char32_t codepoint, int size, int outline) const {
    CheckOutline(outline);
    GlyphBitmap plain = m_Impl->Plain(codepoint, size);
    if (outline == 0 || plain.width == 0) return plain;
    return Dilate(plain, outline);
}

}  // namespace Engine
