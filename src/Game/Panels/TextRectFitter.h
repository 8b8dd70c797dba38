#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

// A box that grows with its text: its width follows the number of characters of its longest
// line, as if each were as wide as "0", plus padding, never below a minimum.
class TextRectFitter : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_Text;
    float m_Padding = 0.0f;
    float m_MinSize = 0.0f;
    // Taken from the fitter's own object when not wired.
    Engine::Ref<Engine::RectTransform> m_RectTr;

    // `text` with the space nearest its middle made a line break when it is longer than
    // `lineCharacters` and has no break of its own.
    static std::string TwoLines(const std::string& text, int lineCharacters);

    float CharWidth() const { return m_CharWidth; }
    int TextLength() const { return m_TextLength; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void TextChanged(Engine::Text* text);
    void Resize();

    float m_CharWidth = 0.0f;
    int m_TextLength = 0;
    Engine::EventToken m_Subscription{};
    bool m_Subscribed = false;
};
