#include "engine/UI/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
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

std::string CodepointName(char32_t codepoint) {
    char name[16];
    SDL_snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(codepoint));
    return name;
}

void CheckOutline(int outline) {
    if (outline < 0 || outline > Font::kMaxOutline)
        throw std::invalid_argument("font outline " + std::to_string(outline) + " is outside [0, " +
                                    std::to_string(Font::kMaxOutline) + "]");
}

// SDL_ttf needs no video subsystem, so this works headless. It is never shut down: faces live
// for the whole process.
void EnsureTtf() {
    static bool s_Ready = false;
    if (s_Ready) return;
    if (TTF_Init() != 0) throw FontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    s_Ready = true;
}

struct SizedFace {
    TTF_Font* font = nullptr;
    int lineHeight = 0;
    int ascent = 0;
    std::unordered_map<char32_t, Font::GlyphMetrics> metrics;

    SizedFace() = default;
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    ~SizedFace() {
        if (font) TTF_CloseFont(font);
    }
};

// An ARGB surface's ink box and alpha, whatever format SDL_ttf handed back.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool Empty() const { return x1 < x0; }
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

class AlphaSurface {
public:
    explicit AlphaSurface(SDL_Surface* rendered) {
        if (!rendered) return;
        m_Surface = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                        ? rendered
                        : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        if (m_Surface != rendered) SDL_FreeSurface(rendered);
        if (m_Surface && SDL_LockSurface(m_Surface) != 0) {
            SDL_FreeSurface(m_Surface);
            m_Surface = nullptr;
        }
    }
    ~AlphaSurface() {
        if (!m_Surface) return;
        SDL_UnlockSurface(m_Surface);
        SDL_FreeSurface(m_Surface);
    }
    AlphaSurface(const AlphaSurface&) = delete;
    AlphaSurface& operator=(const AlphaSurface&) = delete;

    bool Valid() const { return m_Surface != nullptr; }
    unsigned char Alpha(int x, int y) const {
        const auto* row =
            static_cast<const unsigned char*>(m_Surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_Surface->pitch;
        Uint32 pixel = 0;
        SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof(pixel));
        return static_cast<unsigned char>(pixel >> 24);
    }
    InkBox Ink() const {
        InkBox box{m_Surface->w, m_Surface->h, -1, -1};
        for (int y = 0; y < m_Surface->h; ++y)
            for (int x = 0; x < m_Surface->w; ++x)
                if (Alpha(x, y) != 0) {
                    box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
                }
        if (box.x1 < 0) return {};
        return box;
    }
    // Copies the ink box into a bitmap (placement left to the caller).
    Font::GlyphBitmap Crop(const InkBox& box) const {
        Font::GlyphBitmap bitmap;
        if (box.Empty()) return bitmap;
        bitmap.width = box.Width();
        bitmap.height = box.Height();
        bitmap.alpha.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                bitmap.alpha[static_cast<std::size_t>(y) * bitmap.width + x] = Alpha(box.x0 + x, box.y0 + y);
        return bitmap;
    }

private:
    SDL_Surface* m_Surface = nullptr;
};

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
    std::map<std::pair<int, int>, std::unique_ptr<SizedFace>> faces;  // by (size, outline)

    SizedFace& Face(int size, int outline) {
        CheckSize(size);
        CheckOutline(outline);
        auto& slot = faces[{size, outline}];
        if (slot) return *slot;
        auto face = std::make_unique<SizedFace>();
        face->font = TTF_OpenFont(path.c_str(), size);
        if (!face->font) {
            faces.erase({size, outline});
            throw FontError("cannot open font " + path + " at size " + std::to_string(size) + ": " + TTF_GetError());
        }
        if (outline > 0) TTF_SetFontOutline(face->font, outline);
        face->lineHeight = TTF_FontLineSkip(face->font);
        face->ascent = TTF_FontAscent(face->font);
        slot = std::move(face);
        return *slot;
    }

    const GlyphMetrics& Metrics(char32_t codepoint, int size) {
        SizedFace& face = Face(size, 0);
        auto found = face.metrics.find(codepoint);
        if (found != face.metrics.end()) return found->second;
        GlyphMetrics m;
        // A code point the face lacks measures as its missing-glyph box; a failure measures as nothing.
        if (TTF_GlyphMetrics32(face.font, codepoint, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) != 0) m = {};
        return face.metrics.emplace(codepoint, m).first->second;
    }

    int Kerning(char32_t previous, char32_t next, int size) {
        return TTF_GetFontKerningSizeGlyphs32(Face(size, 0).font, previous, next);
    }

    Run MakeRun(std::string_view text, int size) {
        Run run;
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
        return run;
    }

    // Greedy wrapping of one paragraph (text without '\n') starting at byte `base` of the whole text.
    void WrapParagraph(std::string_view paragraph, std::size_t base, int size, float maxWidth,
                       std::vector<TextLine>& out) {
        const Run run = MakeRun(paragraph, size);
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
        EnsureTtf();
        auto font = std::unique_ptr<Font>(new Font(style, std::move(path)));
        font->m_Impl->Face(16, 0);  // fail now, with the file named, if the file is not a font
        slot = std::move(font);
    }
    return *slot;
}

FontStyle Font::Style() const { return m_Impl->style; }
const std::string& Font::Path() const { return m_Impl->path; }

int Font::LineHeight(int size) const { return m_Impl->Face(size, 0).lineHeight; }
int Font::Ascent(int size) const { return m_Impl->Face(size, 0).ascent; }

Font::GlyphMetrics Font::Glyph(char32_t codepoint, int size) const { return m_Impl->Metrics(codepoint, size); }

int Font::Kerning(char32_t previous, char32_t next, int size) const { return m_Impl->Kerning(previous, next, size); }

int Font::LineWidth(std::string_view line, int size) const {
    const Run run = m_Impl->MakeRun(line, size);
    return run.Width(0, run.codepoints.size());
}

std::vector<Font::TextLine> Font::LayoutLines(std::string_view text, int size, float maxWidth) const {
    CheckSize(size);
    std::vector<TextLine> lines;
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
    return lines;
}

std::vector<std::string> Font::Wrap(std::string_view text, int size, float maxWidth) const {
    std::vector<std::string> result;
    for (const TextLine& line : LayoutLines(text, size, maxWidth))
        result.emplace_back(text.substr(line.begin, line.length));
    return result;
}

Vector2Int Font::PreferredSize(std::string_view text, int size, float wrapWidth) const {
    const std::vector<TextLine> lines = LayoutLines(text, size, wrapWidth);
    int width = 0;
    for (const TextLine& line : lines) width = std::max(width, line.width);
    return {width, static_cast<int>(lines.size()) * LineHeight(size)};
}

Font::GlyphBitmap Font::Render(char32_t codepoint, int size, int outline) const {
    CheckOutline(outline);
    SizedFace& plainFace = m_Impl->Face(size, 0);
    const SDL_Color white{255, 255, 255, 255};
    const AlphaSurface plain(TTF_RenderGlyph32_Blended(plainFace.font, codepoint, white));
    if (!plain.Valid()) {
        Debug::LogWarning("font: cannot render " + CodepointName(codepoint) + ": " + TTF_GetError());
        return {};
    }
    const InkBox plainInk = plain.Ink();
    if (plainInk.Empty()) return {};

    // SDL_ttf draws a lone glyph with its pen at x = max(0, -minX) and its baseline at
    // y = ascent + max(0, maxY - ascent), so that nothing is clipped.
    const GlyphMetrics& m = m_Impl->Metrics(codepoint, size);
    const int penX = std::max(0, -m.minX);
    const int baseline = plainFace.ascent + std::max(0, m.maxY - plainFace.ascent);
    if (outline == 0) {
        GlyphBitmap bitmap = plain.Crop(plainInk);
        bitmap.left = plainInk.x0 - penX;
        bitmap.top = plainInk.y0 - baseline;
        return bitmap;
    }

    // The outline ring grows the glyph evenly on every side, so it is centred on the plain ink
    // rather than trusting where SDL_ttf put it in its own (larger) surface.
    const AlphaSurface ring(TTF_RenderGlyph32_Blended(m_Impl->Face(size, outline).font, codepoint, white));
    if (!ring.Valid()) {
        Debug::LogWarning("font: cannot render the outline of " + CodepointName(codepoint) + ": " + TTF_GetError());
        return {};
    }
    const InkBox ringInk = ring.Ink();
    GlyphBitmap bitmap = ring.Crop(ringInk);
    if (ringInk.Empty()) return bitmap;
    bitmap.left = plainInk.x0 - penX - (ringInk.Width() - plainInk.Width()) / 2;
    bitmap.top = plainInk.y0 - baseline - (ringInk.Height() - plainInk.Height()) / 2;
    return bitmap;
}

}  // namespace Engine
