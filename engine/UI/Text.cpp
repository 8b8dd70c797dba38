/*
 * Picks the size a label is drawn at, then measures and splits text at that size. The authored
 * size is multiplied by a program-wide scale; where that enlarges it, FitSize searches for a size
 * that still suits the rectangle and caches it. Line height, preferred sizes and visible lines all
 * go through ClampedSize, so they agree. FitSize must measure through MeasureAt, which is handed
 * its size; GetPreferredValues would call back into FitSize without end.
 */
#include "engine/UI/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Core/Debug.h"
#include "engine/UI/Font.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

// Listeners run after the new text is stored. Writing the public field directly raises no event,
// though FitSize still notices it by comparing the text.
void Text::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    OnTextChanged().Invoke(this);
}

Event<Text*>& Text::OnTextChanged() {
    static Event<Text*> s_OnTextChanged;
    return s_OnTextChanged;
}

namespace {

// The face for a style, or nullptr when the font files are missing. The failure is reported
// once; labels are then measured with a rough estimate so the game still runs.
const Font* FaceFor(bool bold) {
    // One flag serves both styles, so a second missing face is not logged.
    static bool reported = false;
    try {
        return &Font::Get(bold ? FontStyle::Bold : FontStyle::Regular);
    } catch (const FontError& e) {
        if (!reported) {
            reported = true;
            Debug::LogError(std::string("Text is measured without its font: ") + e.what());
        }
        return nullptr;
    }
}

// Rough measure without a font: every byte an average glyph, no wrapping.
Vector2 EstimateSize(std::string_view s, int size) {
    // Bytes are counted, so a two-byte UTF-8 character counts twice. At size 14, a line of 2 and a
    // line of 3 letters give 23.1, rounded up to 24 wide, and 2 times 17, or 34, high.
    int lines = 1, longest = 0, current = 0;
    for (const char c : s) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if (++current > longest) {
            longest = current;
        }
    }
    return {std::ceil(longest * size * 0.55f), static_cast<float>(lines) * std::ceil(size * 1.2f)};
}

}  // namespace

namespace {
float g_TextScale = 1.0f;
constexpr float kCentredWidthShare = 0.85f;

int ClampSize(int size) {
    return size < Font::kMinSize ? Font::kMinSize : (size > Font::kMaxSize ? Font::kMaxSize : size);
}
}  // namespace

void Text::SetScale(float scale) { g_TextScale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f; }

float Text::scale() { return g_TextScale; }

int Text::wantedFontSize() const {
    return ClampSize(static_cast<int>(std::lround(static_cast<float>(fontSize) * g_TextScale)));
}

int Text::drawnFontSize() const { return ClampedSize(); }

int Text::ClampedSize() const {
    const int base = ClampSize(fontSize);
    // Only growth goes to the fitting. With a scale of 0.5 the wanted size is not above the base,
    // so the label keeps its clamped authored size.
    if (g_TextScale == 1.0f || wantedFontSize() <= base) return base;
    return FitSize();
}

Vector2 Text::MeasureAt(std::string_view s, int size, float wrapWidth) const {
    size = ClampSize(size);
    const Font* f = FaceFor(bold);
    if (!f) return EstimateSize(s, size);
    const Vector2Int measured = f->PreferredSize(s, size, wrapWidth > 0.0f ? wrapWidth : 0.0f);
    return {static_cast<float>(measured.x), static_cast<float>(measured.y)};
}

int Text::FitSize() const {
    const RectTransform* rt = rectTransform();
    const Vector2 room = rt ? rt->rect().size() : Vector2::zero();
    // The inputs are compared by value, so a changed public field is noticed without a setter. A
    // size of 0 marks a cache not yet filled.
    if (m_Fit.size > 0 && m_Fit.fontSize == fontSize && m_Fit.scale == g_TextScale && m_Fit.room == room &&
        m_Fit.bold == bold && m_Fit.alignment == alignment && m_Fit.horizontal == horizontalOverflow &&
        m_Fit.vertical == verticalOverflow && m_Fit.text == text)
        return m_Fit.size;
    const int base = ClampSize(fontSize), wanted = wantedFontSize();
    const float wrap = WrapWidth();
    // The room is the rectangle (for a centred label, which is how buttons and pills carry
    // theirs, most of its width, so a grown label does not touch their rounded ends), or more
    // where the text ran past it at its authored size.
    const bool centred =
        alignment == Anchor::UpperCenter || alignment == Anchor::MiddleCenter || alignment == Anchor::LowerCenter;
    const Vector2 at = MeasureAt(text, base, wrap);
    // Taking the larger of the room and the measured size guarantees that the base size fits. A
    // centred label in a rectangle 200 wide may grow to 170, or to 180 if it already measured that
    // at base; the extra half unit is tolerance.
    const Vector2 limit{std::max(room.x * (centred ? kCentredWidthShare : 1.0f), at.x) + 0.5f,
                        std::max(room.y, at.y) + 0.5f};
    // A wrapped label may take more lines, but never break a word that stood whole.
    const auto wordsWhole = [&](int size) {
        if (wrap <= 0.0f) return true;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                const std::string_view word(text.data() + start, end - start);
                const float w = MeasureAt(word, size, 0.0f).x;
                // The second test lets the base size pass even when a word is already wider than
                // the wrap width.
                if (w > wrap + 0.5f && w > MeasureAt(word, base, 0.0f).x) return false;
            }
            start = end + 1;
        }
        return true;
    };
    const auto fits = [&](int size) {
        const Vector2 m = MeasureAt(text, size, wrap);
        return m.x <= limit.x && m.y <= limit.y && wordsWhole(size);
    };
    int size = base;
    if (!rt || text.empty() || fits(wanted)) {
        size = wanted;
    } else {
        // From base 20 and wanted 30 the first middle is 25; if that fits and 27 does not, 26 is
        // tried last and the result is 26 or 25.
        int lo = base, hi = wanted;  // lo fits, hi does not
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        size = lo;
    }
    m_Fit.text = text;
    m_Fit.fontSize = fontSize;
    m_Fit.scale = g_TextScale;
    m_Fit.room = room;
    m_Fit.bold = bold;
    m_Fit.alignment = alignment;
    m_Fit.horizontal = horizontalOverflow;
    m_Fit.vertical = verticalOverflow;
    m_Fit.size = size;
    return size;
}

float Text::WrapWidth() const {
    if (horizontalOverflow != HorizontalOverflow::Wrap) return 0.0f;
    const RectTransform* rt = rectTransform();
    if (!rt) return 0.0f;
    // A zero-width rectangle would put every glyph on its own line; treat it as no limit.
    const float w = rt->rect().width;
    return w > 0.0f ? w : 0.0f;
}

float Text::lineHeight() const {
    const Font* f = FaceFor(bold);
    return f ? static_cast<float>(f->LineHeight(ClampedSize())) : std::ceil(ClampedSize() * 1.2f);
}

Vector2 Text::GetPreferredValues(std::string_view s, float wrapWidth) const {
    const Font* f = FaceFor(bold);
    if (!f) return EstimateSize(s, ClampedSize());
    const Vector2Int size = f->PreferredSize(s, ClampedSize(), wrapWidth > 0.0f ? wrapWidth : 0.0f);
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

Vector2 Text::GetPreferredValues(std::string_view s) const {
    // The two numbers come from different layouts: the width is unwrapped, the height wrapped at
    // the rectangle, so the width can exceed the rectangle's.
    return {GetPreferredValues(s, 0.0f).x, GetPreferredValues(s, WrapWidth()).y};
}

float Text::preferredWidth() const { return GetPreferredValues(text, 0.0f).x; }

float Text::preferredHeight() const { return GetPreferredValues(text, WrapWidth()).y; }

std::vector<std::string> Text::VisibleLines() const {
    std::vector<std::string> lines;
    const Font* f = FaceFor(bold);
    if (f) {
        lines = f->Wrap(text, ClampedSize(), WrapWidth());
    } else {
        std::size_t start = 0;
        // The index runs one past the last character to push the final line, so empty text gives
        // one empty line.
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
            }
    }
    if (verticalOverflow == VerticalOverflow::Truncate && lines.size() > 1) {
        const RectTransform* rt = rectTransform();
        if (rt) {
            const float lh = lineHeight();
            // A height of 50 with lines of 20 gives 2 whole lines; a height of 10 gives 0, which
            // the resize raises to 1.
            const auto fit = static_cast<std::size_t>(lh > 0.0f ? std::floor(rt->rect().height / lh) : 1.0f);
            if (lines.size() > fit) lines.resize(fit < 1 ? 1 : fit);
        }
    }
    return lines;
}

}  // namespace Engine
