#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Event.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// A label in the game's typeface, laid out in its RectTransform's rectangle. Sizes are in the
// canvas's units; measuring uses the real font (DejaVu Sans) through engine/UI/Font.
class Text final : public Graphic, public Tagged<ComponentTag::Text> {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    // Wrap: lines break to fit the rectangle's width; Overflow: lines run past it.
    enum class HorizontalOverflow { Wrap, Overflow };
    // Truncate: lines that do not fit the height are not drawn (the first one always is);
    // Overflow: they run past it.
    enum class VerticalOverflow { Truncate, Overflow };

    Text() = default;
    ENGINE_CLONEABLE(Text)

    std::string text;  // UTF-8; '\n' starts a new line
    int fontSize = 14;
    bool bold = false;
    Anchor alignment = Anchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    // A ring of outlineColor around every glyph, outlineWidth canvas units thick (0: none).
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;
    // A copy of the text in shadowColor shifted by shadowOffset (zero offset: none).
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 shadowOffset;

    // Sets the text; when it differs from the current one, OnTextChanged tells every listener.
    void SetText(std::string value);
    // Raised after SetText changed a label's text, for every label of the program; listeners
    // pick out their own label.
    static Event<Text*>& OnTextChanged();

    // Width of the text on one line per '\n' (no wrapping).
    float preferredWidth() const;
    // Height of the text as laid out: wrapped at the rectangle's width when wrapping is on.
    float preferredHeight() const;
    // The preferred width and height `s` would have in this label (its size, style, wrapping).
    Vector2 GetPreferredValues(std::string_view s) const;
    // The size of `s` laid out with lines broken to fit `wrapWidth` (0 or less: no wrapping).
    Vector2 GetPreferredValues(std::string_view s, float wrapWidth) const;
    // The lines as they are drawn: wrapped and cut to the rectangle as the overflow modes say.
    std::vector<std::string> VisibleLines() const;
    // Distance between two baselines.
    float lineHeight() const;

    // What every label's size is multiplied by: the player's larger-text setting (1: as
    // authored). Read at each layout, so a change shows at the next frame. The world's reset
    // puts it back to 1.
    static void SetScale(float scale);
    static float scale();
    // fontSize grown by the scale, before any fitting.
    int wantedFontSize() const;
    // The size the label is measured and drawn at: the wanted size, made smaller where the text
    // would no longer fit the room it fitted at fontSize (its rectangle, or what it already ran
    // past), so a grown label is never cut off or pushed into its neighbours. Never below
    // fontSize.
    int drawnFontSize() const;
    // The size of `s` at `size` in this label's face, lines broken to fit `wrapWidth` (0: none).
    Vector2 MeasureAt(std::string_view s, int size, float wrapWidth) const;

private:
    int ClampedSize() const;
    float WrapWidth() const;
    int FitSize() const;

    // The last fitting, kept until anything it depended on changes.
    struct Fit {
        std::string text;
        int fontSize = 0;
        float scale = 0.0f;
        Vector2 room;
        bool bold = false;
        Anchor alignment = Anchor::UpperLeft;
        HorizontalOverflow horizontal = HorizontalOverflow::Wrap;
        VerticalOverflow vertical = VerticalOverflow::Truncate;
        int size = 0;
    };
    mutable Fit m_Fit;
};

}  // namespace Engine
