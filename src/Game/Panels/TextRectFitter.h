#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

// A box that grows with its text: its width follows the number of characters of its longest
// line, as if each were as wide as "0" at the size the text wants (larger text included), plus
// padding, never below a minimum nor above a maximum (where the text then fits itself).
class TextRectFitter : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_Text;
    float m_Padding = 0.0f;
    float m_MinSize = 0.0f;
    float m_MaxSize = 0.0f;  // 0: no limit
    // Taken from the fitter's own object when not wired.
    Engine::Ref<Engine::RectTransform> m_RectTr;

    // `text` with the space nearest its middle made a line break when it is longer than
    // `lineCharacters` and has no break of its own.
    static std::string TwoLines(const std::string& text, int lineCharacters);
    // The characters of a line that fit where `lineCharacters` did at the authored size: fewer
    // with larger text, so a long sentence breaks in two instead of running off the screen.
    static int ScaledLineCharacters(int lineCharacters);

    float CharWidth() const { return m_CharWidth; }
    int TextLength() const { return m_TextLength; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Follows a change of the text scale at once.
    void LateUpdate() override;

private:
    void TextChanged(Engine::Text* text);
    void Resize();

    void Measure();

    float m_CharWidth = 0.0f;
    float m_Scale = 1.0f;  // the text scale m_CharWidth was measured at
    int m_TextLength = 0;
    Engine::EventToken m_Subscription{};
    bool m_Subscribed = false;
};
