/*
 * Reads the tutorial's data file into a TutorialContent and builds the live pointer objects from
 * it. LoadTutorialContent checks the values and stores the elements in enum order;
 * BuildTutorialPointer then fetches them by enum, so it needs content whose element list has been
 * filled that way. It builds the circle, arrow, hand and text under one holder and hands each to
 * the TutorialManager on that holder. The small helpers place into the current scene, which is why
 * the builder switches scenes first and switches back at the end.
 */
#include "Scene/TutorialScene.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "Game/Tutorial/TutorialManager.h"
#include "Game/Tutorial/TutorialObject.h"
#include "Scene/JsonReader.h"
#include "Scene/UIElements.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::GameObject;
using Engine::Transform;
using Element = TutorialContent::Element;
using Name = TutorialElement;

namespace {

// Expanded from the same list as TutorialElement, so the key at index i belongs to the enumerator
// with value i. An entry added to that list becomes required in the data file too.
const char* const kElementKeys[] = {TUTORIAL_UI_ELEMENTS(UI_ELEMENT_KEY)};

float Scale(const JsonReader& r, const char* key) {
    const float v = r.Float(key);
    // Written as a negated range so that NaN fails as well: each comparison with NaN is false.
    // Zero is refused, 100 is accepted.
    if (!(v > 0.0f && v <= 100.0f)) r.Fail(std::string("'") + key + "' must lie in (0, 100]");
    return v;
}

// Places into whichever scene is current, so the caller must have made the parent's scene current
// beforehand.
GameObject& Rect(Transform& parent, const std::string& name, const Element& e) {
    return PlaceElement(*Engine::Scene::current(), &parent, name, e);
}

// A shape of the pointers: never in the way of the pointer it points for.
GameObject& Shape(Transform& parent, const std::string& name, const Element& e) {
    GameObject& go = Rect(parent, name, e);
    auto& image = go.AddComponent<Engine::Image>();
    image.color = e.color;
    image.cornerRadius = e.cornerRadius;
    image.raycastTarget = false;
    return go;
}

// A pointer's root: its host, and an alpha group that lets every touch through.
TutorialObject& Pointer(GameObject& go, Engine::CanvasGroup** alpha) {
    // A null `alpha` means the pointer gets no group and has to be shown and hidden some other
    // way, as the arrow is.
    if (alpha) {
        *alpha = &go.AddComponent<Engine::CanvasGroup>();
        (*alpha)->blocksRaycasts = false;
        (*alpha)->interactable = false;
    }
    return go.AddComponent<TutorialObject>();
}

}  // namespace

TutorialContent LoadTutorialContent(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    TutorialContent c;

    const JsonReader style = root.Child("style");
    c.textColor = style.Colour("textColor");
    c.outlineColor = style.Colour("outlineColor");
    c.outlineWidth = ReadOutlineWidth(style);

    const JsonReader values = root.Child("values");
    c.handUpScale = Scale(values, "m_HandUpScale");
    c.handDownScale = Scale(values, "m_HandDownScale");
    c.circleUpScale = Scale(values, "m_CircleUpScale");
    c.circleDownScale = Scale(values, "m_CircleDownScale");
    c.circleDots = values.Int("circleDots");
    // At least one dot keeps the ring visible; the upper bound caps how many objects the build
    // creates for it.
    if (c.circleDots < 1 || c.circleDots > 64) values.Fail("'circleDots' must lie in 1..64");

    const JsonReader curves = root.Child("curves");
    c.handMoveCurve = curves.Curve("m_HandMoveCurve");
    c.handScaleCurve = curves.Curve("m_HandScaleCurve");
    c.circleScaleCurve = curves.Curve("m_CircleScaleCurve");

    const JsonReader elements = root.Child("elements");
    // The result follows the order of kElementKeys, which is what lets element() index it by enum
    // value.
    c.elements = ReadUIElements(elements, kElementKeys);
    // Stays after the last read, since a key read later would still count as unread here.
    root.RejectUnread();
    return c;
}

TutorialManager& BuildTutorialPointer(Engine::Scene& scene, Transform& canvasRoot, const TutorialContent& content) {
    // Kept so the caller's current scene can be put back once the pointers are built.
    Engine::Scene* previous = Engine::Scene::current();
    scene.MakeCurrent();
    // Opens the build that EndBuild closes, so the manager does not wake before its fields below
    // are set.
    scene.BeginBuild();

    // Stretched over the whole canvas so the pointers draw over every panel built before them.
    GameObject& holder = scene.CreateGameObject("TutorialPointer", &canvasRoot);
    {
        auto& rt = holder.AddComponent<Engine::RectTransform>();
        rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        rt.SetAnchoredPosition({0.0f, 0.0f});
    }
    auto& manager = holder.AddComponent<TutorialManager>();
    manager.m_HandUpScale = content.handUpScale;
    manager.m_HandDownScale = content.handDownScale;
    manager.m_CircleUpScale = content.circleUpScale;
    manager.m_CircleDownScale = content.circleDownScale;
    manager.m_HandMoveCurve = content.handMoveCurve;
    manager.m_HandScaleCurve = content.handScaleCurve;
    manager.m_CircleScaleCurve = content.circleScaleCurve;

    // The circle first, so the hand draws over it.
    {
        GameObject& circle = Rect(holder.transform(), "Circle", content.element(Name::circle));
        Engine::CanvasGroup* alpha = nullptr;
        manager.m_CircleObj = &Pointer(circle, &alpha);
        manager.m_CircleAlpha = alpha;
        manager.m_Circle = circle.GetComponent<Engine::RectTransform>();
        // A copy, because each dot overrides the position while sharing the authored size, colour
        // and corner radius.
        Element dot = content.element(Name::circleDot);
        const float radius = content.element(Name::circle).size.x * 0.5f;
        for (int i = 0; i < content.circleDots; ++i) {
            // Spreads the dots evenly over a full turn, starting on the right. With 12 dots and a
            // circle 200 wide, dot 3 gets 6.2831853 * 3 / 12, about 1.571, and lands at (0, 100).
            // Since i stays below circleDots, the last dot never falls on the first.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(content.circleDots);
            dot.position = {radius * std::cos(angle), radius * std::sin(angle)};
            Shape(circle.transform(), "Dot", dot);
        }
    }
    {
        GameObject& arrow = Rect(holder.transform(), "Arrow", content.element(Name::arrow));
        manager.m_ArrowObj = &Pointer(arrow, nullptr);
        Shape(arrow.transform(), "Shaft", content.element(Name::arrowShaft));
        Shape(arrow.transform(), "Head", content.element(Name::arrowHead));
        // Without an alpha group the arrow is hidden by deactivating its object, once its two
        // shapes are in place.
        arrow.SetActive(false);
    }
    {
        // The hand's pivot is its fingertip: that is the point it is placed on.
        GameObject& hand = Rect(holder.transform(), "Hand", content.element(Name::hand));
        Engine::CanvasGroup* alpha = nullptr;
        manager.m_HandObj = &Pointer(hand, &alpha);
        manager.m_HandAlpha = alpha;
        manager.m_Hand = hand.GetComponent<Engine::RectTransform>();
        // Lifted from the start, so the first press does not begin with a jump.
        hand.transform().SetLocalScale(content.handUpScale);
        // Both shapes are children of the hand, so they follow its scale and alpha; the palm is
        // built second and draws over the finger.
        Shape(hand.transform(), "Finger", content.element(Name::finger));
        Shape(hand.transform(), "Palm", content.element(Name::palm));
    }
    {
        const Element& e = content.element(Name::text);
        GameObject& line = Rect(holder.transform(), "Text", e);
        auto& text = line.AddComponent<Engine::Text>();
        text.text = e.text;
        text.fontSize = e.fontSize;
        text.bold = true;
        text.alignment = Engine::Text::Anchor::MiddleCenter;
        // White is also what the reader fills in when no colour is given, so it counts as "use the
        // style's colour" here, even if the file spells it out.
        text.color = e.color != Engine::Color::White() ? e.color : content.textColor;
        text.outlineColor = content.outlineColor;
        text.outlineWidth = content.outlineWidth;
        text.raycastTarget = false;
        manager.m_Text = &text;
    }

    // Every pointer the manager holds is assigned by now. The previous scene returns only after
    // this call, so whatever it wakes still finds this scene current.
    scene.EndBuild(holder);
    if (previous) previous->MakeCurrent();
    return manager;
}
