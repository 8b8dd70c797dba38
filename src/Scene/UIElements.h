#pragma once
// The UI element kit shared by every screen builder of src/Scene: an element described in a data
// file (UIElement, read by ReadUIElement) and the pieces built from it (rectangles, panels,
// labels, buttons, widgets) in the game's one style.
#include <span>
#include <string>
#include <vector>

#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"

namespace Engine {
class Image;
class Scene;
class Text;
class Transform;
}  // namespace Engine
namespace Quillmoor::UI {
class UIButton;
}

// One element of a screen: its rectangle in its parent, its look and its text.
struct UIElement {
    Engine::Vector2 anchor{0.5f, 0.5f};
    Engine::Vector2 pivot{0.5f, 0.5f};
    Engine::Vector2 position;
    Engine::Vector2 size;
    // Degrees about the screen axis.
    float rotation = 0.0f;
    Engine::Color color = Engine::Color::White();
    float cornerRadius = 0.0f;
    std::string text;
    int fontSize = 40;
};

// Reads an element: position and size required, the rest optional, every number in range.
UIElement ReadUIElement(const JsonReader& r);

// Names of a screen's elements that the compiler checks. A screen lists its elements once, by
// their keys in its data file, as a list macro, and makes from it an enum and the keys in the
// same order:
//   #define TUTORIAL_ELEMENTS(X) X(hand) X(palm)
//   enum class TutorialElement { TUTORIAL_ELEMENTS(UI_ELEMENT_ENUMERATOR) };
//   const char* const kKeys[] = {TUTORIAL_ELEMENTS(UI_ELEMENT_KEY)};
// reads them with ReadUIElements(elements, kKeys) and looks them up by enum, never by text.
#define UI_ELEMENT_ENUMERATOR(key) key,
#define UI_ELEMENT_KEY(key) #key,
// The elements object of a screen's file, in the order of `keys`: it must hold exactly those
// (an unknown key is a misspelling, a missing one could not be built).
std::vector<UIElement> ReadUIElements(const JsonReader& elements, std::span<const char* const> keys);
// The element of a screen's enum in what ReadUIElements gave.
template <class Name>
const UIElement& ElementOf(const std::vector<UIElement>& elements, Name name) {
    return elements[static_cast<std::size_t>(name)];
}
// The text outline width of a style block (0..20 pixels).
float ReadOutlineWidth(const JsonReader& style);

// The kit's three ground pieces, for builders that make elements inside templates (whichever
// scene is current) as well as through a UIKit.
// An element placed as its description says.
Engine::GameObject& PlaceElement(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                                 const UIElement& e);
// An element covering its whole parent.
Engine::GameObject& StretchElement(Engine::Scene& scene, Engine::Transform* parent, const std::string& name);
// The element's rounded, coloured image on `go`. Only what should catch the pointer is a target.
Engine::Image& PaintElement(Engine::GameObject& go, const UIElement& e, bool catchesPointer = false);

// How the kit's labels and widgets look and move.
struct UIStyle {
    Engine::Color textColor = Engine::Color::White();
    Engine::Color outlineColor = Engine::Color::Black();
    float outlineWidth = 0.0f;
    // The pop of buttons and widgets when they show.
    float activateDuration = 0.0f;
};

class UIKit {
public:
    UIKit(Engine::Scene& scene, const UIStyle& style) : m_Scene(scene), m_Style(style) {}

    // An element placed as its description says.
    Engine::GameObject& Rect(Engine::Transform* parent, const std::string& name, const UIElement& e);
    // An element covering its whole parent.
    Engine::GameObject& Stretch(Engine::Transform* parent, const std::string& name);
    // A rounded, coloured element. Only what should catch the pointer is a raycast target.
    Engine::Image& Panel(Engine::Transform* parent, const std::string& name, const UIElement& e,
                         bool catchesPointer = false);
    // Bold text in the style's colour with its outline, filling `go`'s rectangle.
    Engine::Text& Label(Engine::GameObject& go, const std::string& text, int fontSize);
    // A label as its own child covering `parent`.
    Engine::Text& ChildLabel(Engine::Transform* parent, const std::string& name, const std::string& text, int fontSize);
    // A label placed as its description says, in the element's colour when it gives one.
    Engine::Text& PlacedLabel(Engine::Transform* parent, const std::string& name, const UIElement& e);
    // A rounded button with its label and the widget that pops it.
    Quillmoor::UI::UIButton& Button(Engine::Transform* parent, const std::string& name, const UIElement& e);
    // A widget of the UIBase family on `go`, with the style's pop duration.
    template <class T>
    T& Widget(Engine::GameObject& go);

    Engine::Scene& scene() { return m_Scene; }
    const UIStyle& style() const { return m_Style; }

private:
    Engine::Scene& m_Scene;
    UIStyle m_Style;
};

template <class T>
T& UIKit::Widget(Engine::GameObject& go) {
    T& w = go.AddComponent<T>();
    w.m_ActivateDuration = m_Style.activateDuration;
    return w;
}
