/*
 * Reads UI elements from JSON and turns them into scene objects. ReadUIElements checks the set of
 * keys and passes each entry to ReadUIElement, which fills defaults and checks ranges, so the
 * building functions use the values without checking again. PlaceElement and StretchElement create
 * an object with its rectangle, and PaintElement adds the image. UIKit combines these with the
 * scene and style it was constructed with, up to a complete button.
 */
#include "Scene/UIElements.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Scene/JsonReader.h"
#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::GameObject;
using Engine::Transform;

GameObject& PlaceElement(Engine::Scene& scene, Transform* parent, const std::string& name, const UIElement& e) {
    GameObject& go = scene.CreateGameObject(name, parent);
    auto& rt = go.AddComponent<Engine::RectTransform>();
    // Both anchors sit on the same point, so the size delta is the element's full size: {200, 80}
    // stays 200 by 80 however large the parent is.
    rt.SetAnchors(e.anchor, e.anchor);
    rt.SetPivot(e.pivot);
    rt.SetSizeDelta(e.size);
    rt.SetAnchoredPosition(e.position);
    if (e.rotation != 0.0f) go.transform().SetLocalEulerAngles({0.0f, 0.0f, e.rotation});
    return go;
}

GameObject& StretchElement(Engine::Scene& scene, Transform* parent, const std::string& name) {
    GameObject& go = scene.CreateGameObject(name, parent);
    auto& rt = go.AddComponent<Engine::RectTransform>();
    // Anchors on opposite corners make the rectangle follow the parent, and a zero size delta adds
    // no margin to it.
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return go;
}

// Takes only the look from `e`; the object must already have its rectangle, from PlaceElement for
// instance.
Engine::Image& PaintElement(GameObject& go, const UIElement& e, bool catchesPointer) {
    auto& image = go.AddComponent<Engine::Image>();
    image.color = e.color;
    image.cornerRadius = e.cornerRadius;
    image.raycastTarget = catchesPointer;
    return image;
}

GameObject& UIKit::Rect(Transform* parent, const std::string& name, const UIElement& e) {
    return PlaceElement(m_Scene, parent, name, e);
}

GameObject& UIKit::Stretch(Transform* parent, const std::string& name) { return StretchElement(m_Scene, parent, name); }

Engine::Image& UIKit::Panel(Transform* parent, const std::string& name, const UIElement& e, bool catchesPointer) {
    return PaintElement(Rect(parent, name, e), e, catchesPointer);
}

Engine::Text& UIKit::Label(GameObject& go, const std::string& text, int fontSize) {
    auto& label = go.AddComponent<Engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.alignment = Engine::Text::Anchor::MiddleCenter;
    label.color = m_Style.textColor;
    label.outlineColor = m_Style.outlineColor;
    label.outlineWidth = m_Style.outlineWidth;
    // A label often lies over a button's image, so it must not take the press meant for that
    // image.
    label.raycastTarget = false;
    return label;
}

Engine::Text& UIKit::ChildLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize) {
    return Label(Stretch(parent, name), text, fontSize);
}

Engine::Text& UIKit::PlacedLabel(Transform* parent, const std::string& name, const UIElement& e) {
    Engine::Text& label = Label(Rect(parent, name, e), e.text, e.fontSize);
    // Label has already applied the style's colour. White is the reader's default for a missing
    // colour, so only another colour replaces it.
    if (e.color != Engine::Color::White()) label.color = e.color;
    return label;
}

Quillmoor::UI::UIButton& UIKit::Button(Transform* parent, const std::string& name, const UIElement& e) {
    // The image has to catch the pointer here, because the label above it lets presses through.
    Engine::Image& image = Panel(parent, name, e, true);
    GameObject& go = image.gameObject();
    // Must be added before the GetComponent lookup below, which has nothing to find otherwise.
    go.AddComponent<Engine::Button>();
    // An element with no text gets no label object at all.
    if (!e.text.empty()) ChildLabel(&go.transform(), "Label", e.text, e.fontSize);
    auto& button = go.AddComponent<Quillmoor::UI::UIButton>();
    // Wired here as well as on waking: a button inside a hidden popup does not wake until the
    // popup first opens, and its interactable flag may be set before then.
    button.m_Button = go.GetComponent<Engine::Button>();
    button.m_ActivateDuration = m_Style.activateDuration;
    return button;
}

std::vector<UIElement> ReadUIElements(const JsonReader& elements, std::span<const char* const> keys) {
    // Unknown keys are checked before missing ones, so a misspelt "hnad" is reported under its own
    // name and not as a missing "hand".
    for (const auto& item : elements.object().items())
        if (std::find_if(keys.begin(), keys.end(), [&item](const char* k) { return item.key() == k; }) == keys.end())
            elements.Fail("unknown element '" + item.key() + "'");
    std::vector<UIElement> out;
    out.reserve(keys.size());
    // Walks `keys` and not the file's entries, because ElementOf uses the enum value as an index
    // into this result.
    for (const char* key : keys) {
        if (!elements.Has(key)) elements.Fail(std::string("missing element '") + key + "'");
        out.push_back(ReadUIElement(elements.Child(key)));
    }
    return out;
}

UIElement ReadUIElement(const JsonReader& r) {
    UIElement e;
    // Without an anchor or pivot the element is centred: its middle sits at `position` from the
    // parent's middle.
    e.anchor = r.Has("anchor") ? r.Vec2("anchor") : Engine::Vector2{0.5f, 0.5f};
    e.pivot = r.Has("pivot") ? r.Vec2("pivot") : Engine::Vector2{0.5f, 0.5f};
    for (const Engine::Vector2& v : {e.anchor, e.pivot})
        if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
            r.Fail("anchor and pivot components must lie in 0..1");
    e.position = r.Vec2("position");
    e.size = r.Vec2("size");
    // Zero is allowed in either direction; only negative sizes are refused.
    if (e.size.x < 0.0f || e.size.y < 0.0f) r.Fail("'size' must not be negative");
    e.rotation = r.Float("rotation", 0.0f);
    // White doubles as "no colour given" for PlacedLabel, which then keeps the style's text
    // colour.
    e.color = r.Colour("color", Engine::Color::White());
    e.cornerRadius = r.Float("cornerRadius", 0.0f);
    if (e.cornerRadius < 0.0f) r.Fail("'cornerRadius' must not be negative");
    e.text = r.String("text", "");
    e.fontSize = r.Int("fontSize", 40);
    if (e.fontSize <= 0 || e.fontSize > 400) r.Fail("'fontSize' must lie in 1..400");
    return e;
}

float ReadOutlineWidth(const JsonReader& style) {
    const float w = style.Float("outlineWidth");
    // The negated form also refuses NaN. Unlike a font size, a width of 0 is valid.
    if (!(w >= 0.0f && w <= 20.0f)) style.Fail("'outlineWidth' must lie in 0..20");
    return w;
}
