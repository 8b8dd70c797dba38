#include "Game/Panels/TextRectFitter.h"

#include <algorithm>
#include <limits>

#include "engine/Core/GameObject.h"

namespace {
// Characters of the longest line, not bytes: every code point counts as one.
int CharacterCount(const std::string& s) {
    int n = 0, longest = 0;
    for (unsigned char c : s) {
        if (c == '\n') {
            n = 0;
            continue;
        }
        if ((c & 0xC0) != 0x80) longest = std::max(longest, ++n);
    }
    return longest;
}
}  // namespace

void TextRectFitter::OnEnable() {
    if (!m_RectTr) m_RectTr = gameObject().GetComponent<Engine::RectTransform>();
    Engine::Text* text = m_Text.Get();
    if (!text) return;
    // The text runs past the box on one line; the box is what grows.
    text->horizontalOverflow = Engine::Text::HorizontalOverflow::Overflow;
    text->verticalOverflow = Engine::Text::VerticalOverflow::Overflow;
    m_TextLength = CharacterCount(text->text);
    Measure();
    Resize();
    m_Subscription = Engine::Text::OnTextChanged().Add(this, &TextRectFitter::TextChanged);
    m_Subscribed = true;
}

void TextRectFitter::OnDisable() {
    if (m_Subscribed) Engine::Text::OnTextChanged().Remove(m_Subscription);
    m_Subscribed = false;
}

void TextRectFitter::Measure() {
    const Engine::Text* text = m_Text.Get();
    if (!text) return;
    m_Scale = Engine::Text::scale();
    m_CharWidth = text->MeasureAt("0", text->wantedFontSize(), 0.0f).x + 0.001f;
}

void TextRectFitter::LateUpdate() {
    if (m_Scale == Engine::Text::scale() || !m_Text) return;
    Measure();
    Resize();
}

void TextRectFitter::TextChanged(Engine::Text* text) {
    if (!text || text != m_Text.Get()) return;
    const int length = CharacterCount(text->text);
    if (length == m_TextLength) return;
    m_TextLength = length;
    Resize();
}

void TextRectFitter::Resize() {
    // The layout is applied at once whenever a size is set, so there is no rebuild to wait for.
    if (Engine::RectTransform* rect = m_RectTr.Get())
        rect->SetSizeWithCurrentAnchors(
            Engine::RectTransform::Axis::Horizontal,
            std::clamp(m_CharWidth * static_cast<float>(m_TextLength) + m_Padding, m_MinSize,
                       m_MaxSize > m_MinSize ? m_MaxSize : std::numeric_limits<float>::max()));
}

int TextRectFitter::ScaledLineCharacters(int lineCharacters) {
    const float scale = Engine::Text::scale();
    if (lineCharacters <= 0 || scale <= 1.0f) return lineCharacters;
    return std::max(1, static_cast<int>(static_cast<float>(lineCharacters) / scale));
}

std::string TextRectFitter::TwoLines(const std::string& text, int lineCharacters) {
    if (lineCharacters <= 0 || CharacterCount(text) <= lineCharacters || text.find('\n') != std::string::npos)
        return text;
    // The space nearest the middle becomes the break, so the two lines come out even.
    const std::size_t middle = text.size() / 2;
    std::size_t best = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || (i > middle ? i - middle : middle - i) <
                                                                (best > middle ? best - middle : middle - best)))
            best = i;
    if (best == std::string::npos) return text;
    std::string out = text;
    out[best] = '\n';
    return out;
}
