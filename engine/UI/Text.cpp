#include "engine/UI/Text.h"

#include <cmath>
#include <utility>

#include "engine/Core/Debug.h"
#include "engine/UI/Font.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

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

int Text::ClampedSize() const {
    return fontSize < Font::kMinSize ? Font::kMinSize : (fontSize > Font::kMaxSize ? Font::kMaxSize : fontSize);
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
            const auto fit = static_cast<std::size_t>(lh > 0.0f ? std::floor(rt->rect().height / lh) : 1.0f);
            if (lines.size() > fit) lines.resize(fit < 1 ? 1 : fit);
        }
    }
    return lines;
}

}  // namespace Engine
