/*
 * Turns the screen's JSON description into a live user interface. LoadUIContent reads and checks
 * the values into a UIContent. BuildUIScene then creates one canvas and passes its root transform
 * through a chain of part builders; siblings created later draw over earlier ones, so the order of
 * those calls is the drawing order. The parts are wired to one another and to the UIManager before
 * the canvas build is closed, and the character figure and the confetti follow as separate trees.
 * RaisePopups brings the popups back on top if other things have joined the canvas since.
 */
#include "Scene/UIScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

#include "Core/UIManager.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Panels/NumberCounter.h"
#include "Game/Town/HoldToBuildController.h"
#include "Game/Town/TownScenePanel.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/MainCharacter.h"
#include "Scene/ContentError.h"
#include "Scene/JsonReader.h"
#include "UI/CheckpointController.h"
#include "UI/FailPanel.h"
#include "UI/HardCurrencyPanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/LevelPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SettingsPanel.h"
#include "UI/SoftCurrencyPanel.h"
#include "UI/UIButton.h"
#include "UI/UILever.h"
#include "UI/UIPanel.h"
#include "UI/WinPanel.h"
#include "VFX/ComboPanel.h"
#include "VFX/ComboUI.h"
#include "VFX/ConfettiController.h"
#include "VFX/LevelBadgeLayer.h"
#include "VFX/RisingTextPanel.h"
#include "VFX/RisingTextUI.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Quaternion.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;
using Element = UIContent::Element;
using Name = ScreenElement;
using Value = ScreenValue;
using namespace Quillmoor;

namespace {

// The keys of the screen's elements, in the enum's order.
const char* const kElementKeys[] = {SCREEN_UI_ELEMENTS(UI_ELEMENT_KEY)};

// The widget timings' rules, in the enum's order.
struct ValueRule {
    // The JSON key, made by the macro from the enumerator's own name, so renaming an enumerator
    // also changes the key that the content must use.
    const char* name;
    // Whether the value must be a whole number. It is still stored as a float with the others, and
    // a user such as CountFPS casts it back to int.
    bool integer;
    // Whether 0 is accepted. Negative values are refused in either case.
    bool mayBeZero;
};
// Turns each entry of the value list into one row of the table. The macro is undefined right after
// its single use, so it doesn't leak into the rest of the file.
#define SCREEN_UI_VALUE_RULE(key, integer, mayBeZero) {#key, integer, mayBeZero},
const ValueRule kValueRules[] = {SCREEN_UI_VALUES(SCREEN_UI_VALUE_RULE)};
#undef SCREEN_UI_VALUE_RULE

// Reads a [min, max] pair. Testing min against 0 and max against min is enough, as max then can't
// be negative either: [2, 5] and [3, 3] pass, [-1, 4] and [5, 2] fail.
Vector2 Range(const JsonReader& r, const char* key) {
    const Vector2 v = r.Vec2(key);
    if (v.x < 0.0f || v.y < v.x) r.Fail(std::string("'") + key + "' must be [min, max] with 0 <= min <= max");
    return v;
}

// Reads a float above zero. The test is written as a negated "greater than" so that a NaN, for
// which every comparison is false, is refused together with 0 and negatives.
float Positive(const JsonReader& r, const char* key) {
    const float v = r.Float(key);
    if (!(v > 0.0f)) r.Fail(std::string("'") + key + "' must be positive");
    return v;
}

}  // namespace

// Reads the file section by section, checking each value as it goes, so the builders below can use
// the content without testing it again. The checks have no else branch: the code after them counts
// on Fail not returning.
UIContent LoadUIContent(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    UIContent c;

    const JsonReader style = root.Child("style");
    c.textColor = style.Colour("textColor");
    c.outlineColor = style.Colour("outlineColor");
    c.bubbleTextColor = style.Colour("bubbleTextColor");
    // Goes through a shared helper instead of a plain Float read, so the outline width follows
    // whatever rule that helper sets for it.
    c.outlineWidth = ReadOutlineWidth(style);

    c.leverActiveColor = style.Colour("m_ActiveColor");
    c.leverDeActiveColor = style.Colour("m_DeActiveColor");

    const JsonReader values = root.Child("values");
    for (const ValueRule& rule : kValueRules) {
        // Whole numbers are read with Int first, so a fraction isn't quietly accepted for a value
        // that is later cast back to int.
        const float v = rule.integer ? static_cast<float>(values.Int(rule.name)) : values.Float(rule.name);
        if (v < 0.0f || (!rule.mayBeZero && v == 0.0f))
            values.Fail(std::string("'") + rule.name +
                        (rule.mayBeZero ? "' must not be negative" : "' must be positive"));
        // Appended in the order of kValueRules, which is the enum's order, so a value's position
        // matches its enumerator. Skipping an entry here would shift the ones after it.
        c.values.push_back(v);
    }

    const JsonReader elements = root.Child("elements");
    // The key table ties each JSON entry to its enumerator by position; the same index is used
    // below to name the faulty element in an error.
    c.elements = ReadUIElements(elements, kElementKeys);
    // The win and fail panels move their title: a title without text is not built at all.
    for (const ScreenElement name : {ScreenElement::winTitle, ScreenElement::failTitle})
        if (c.element(name).text.empty())
            elements.Child(kElementKeys[static_cast<std::size_t>(name)])
                .Fail("'text' is needed: the panel animates its title");

    const JsonReader ch = root.Child("character");
    c.character.position = ch.Vec3("position");
    // Rotation and scale may be left out: the figure then stands unrotated at scale 1. The
    // position has no default.
    c.character.rotation = ch.Vec3("rotation", Vector3{});
    c.character.scale = ch.Float("scale", 1.0f);
    // A scale of 0 would flatten the figure to a point and a negative one would mirror it, so both
    // are refused.
    if (c.character.scale <= 0.0f) ch.Fail("'scale' must be positive");
    c.character.skin = ch.Colour("skin");
    c.character.shirt = ch.Colour("shirt");
    c.character.overalls = ch.Colour("overalls");
    c.character.legs = ch.Colour("legs");
    c.character.hat = ch.Colour("hat");
    c.character.eyes = ch.Colour("eyes");

    const JsonReader cf = root.Child("confetti");
    c.confetti.position = cf.Vec3("position");
    c.confetti.countPerColour = cf.Int("countPerColour");
    // The upper limit also bounds the particle pool, since BuildConfetti reserves twice this
    // number per colour: 500 gives at most 1000 particles for each emitter.
    if (c.confetti.countPerColour <= 0 || c.confetti.countPerColour > 500)
        cf.Fail("'countPerColour' must lie in 1..500");
    c.confetti.speed = Range(cf, "speed");
    c.confetti.lifetime = Range(cf, "lifetime");
    // Range lets a minimum of 0 through, which suits speed and size but not a lifetime: [0, 2]
    // passes Range and is refused here, [0.5, 2] is accepted.
    if (c.confetti.lifetime.x <= 0.0f) cf.Fail("'lifetime' must be positive");
    c.confetti.size = Range(cf, "size");
    c.confetti.gravity = cf.Float("gravity", 0.5f);
    c.confetti.coneAngle = cf.Float("coneAngle", 35.0f);
    if (c.confetti.coneAngle < 0.0f || c.confetti.coneAngle > 90.0f) cf.Fail("'coneAngle' must lie in 0..90");
    // Counts the entries only to name them in errors, so a bad third colour is reported as
    // confetti.colours[2].
    int ci = 0;
    for (const auto& colour : cf.Array("colours")) {
        // Colour looks its value up by key, while an array entry has none. Wrapping the entry in a
        // one-key object lets the same parser and the same error reports serve both cases.
        const nlohmann::json holder = {{"colour", colour}};
        c.confetti.colours.push_back(
            JsonReader(holder, path, "confetti.colours[" + std::to_string(ci++) + "]").Colour("colour"));
    }
    // BuildConfetti makes one emitter per colour, so an empty list would give a confetti object
    // that has nothing to emit.
    if (c.confetti.colours.empty()) cf.Fail("'colours' must hold at least one colour");

    const JsonReader combo = root.Child("combo");
    c.combo.duration = Positive(combo, "m_Duration");
    c.combo.lag = combo.Float("m_Lag");
    // Unlike the duration, the lag may be 0.
    if (c.combo.lag < 0.0f) combo.Fail("'m_Lag' must not be negative");
    c.combo.scaleCurve = combo.Curve("m_ScaleCurve");
    for (const auto& cheer : combo.Array("m_CheerTexts")) {
        // Checked before the conversion, so a wrong type is reported through the reader and not as
        // an exception of the JSON library.
        if (!cheer.is_string()) combo.Fail("'m_CheerTexts' must hold strings");
        c.combo.cheerTexts.push_back(cheer.get<std::string>());
    }

    const JsonReader rising = root.Child("risingText");
    c.risingText.valueMin = rising.Count("m_ValueMin", 1000000);
    c.risingText.valueMax = rising.Int("m_ValueMax");
    // Equal bounds are allowed: 100 and 100 pass, 100 and 99 fail.
    if (c.risingText.valueMax < c.risingText.valueMin) rising.Fail("'m_ValueMax' must not be below 'm_ValueMin'");
    c.risingText.scale = rising.Float("m_Scale");
    if (c.risingText.scale < 0.0f) rising.Fail("'m_Scale' must not be negative");
    c.risingText.riseUpPosition = rising.Float("m_RiseUpPosition");
    c.risingText.duration = Positive(rising, "m_Duration");
    c.risingText.textColor = rising.Gradient("m_TextColor");
    c.risingText.fadeCurve = rising.Curve("m_FadeCurve");
    // Has to stay after the last read. A section read below this line would still count as unread
    // when the check runs.
    root.RejectUnread();
    return c;
}

namespace {

// Collects the settings that UIKit needs for its own widgets. The activation duration comes from
// the "values" section of the content, the rest from "style".
UIStyle StyleOf(const UIContent& content) {
    UIStyle style;
    style.textColor = content.textColor;
    style.outlineColor = content.outlineColor;
    style.outlineWidth = content.outlineWidth;
    style.activateDuration = content.value(Value::m_ActivateDuration);
    return style;
}

// The kit with the screen's own descriptions and its popups' backdrop.
class Builder : public UIKit {
public:
    // The base class gets a finished UIStyle, while the content itself is kept by reference. The
    // content must therefore outlive the builder, which holds in BuildUIScene, where the builder
    // is a local.
    Builder(Engine::Scene& scene, const UIContent& content) : UIKit(scene, StyleOf(content)), m_Content(content) {}

    // Returns a reference into the content. Code that needs a shifted or recentred variant copies
    // the Element first and alters the copy, as Lever and BuildPopups do.
    const Element& E(ScreenElement name) const { return m_Content.element(name); }

    // The dimming backdrop of a popup: a controller on a full-screen object and the image with
    // its tap-catching button on a child, so that hiding the image leaves the controller running.
    TransparentBackgroundController& Backdrop(Transform* parent, const std::string& name) {
        // The holder carries the given name and the controller; RaisePopups later moves this
        // object, and the image and button on its child move along with it.
        GameObject& holder = Stretch(parent, name);
        GameObject& imageObject = Stretch(&holder.transform(), "Image");
        auto& image = imageObject.AddComponent<Engine::Image>();
        // Only the colour is taken from the element. Its size and position play no part, because
        // the image is stretched over its parent.
        image.color = E(Name::backdrop).color;
        auto& button = imageObject.AddComponent<Engine::Button>();
        auto& controller = holder.AddComponent<TransparentBackgroundController>();
        controller.m_Background = &image;
        controller.m_Button = &button;
        return controller;
    }

    const UIContent& content() const { return m_Content; }

private:
    // Borrowed, not owned; see the constructor.
    const UIContent& m_Content;
};

// A speech bubble: a rounded balloon with a tail towards the character, popping from its tail
// side; starts hidden at zero scale.
Engine::RectTransform& Bubble(Builder& b, Transform* parent, const std::string& name, const Element& balloon,
                              const Element& content, bool emoji) {
    Engine::Image& image = b.Panel(parent, name, balloon);
    GameObject& go = image.gameObject();
    // The tail goes behind the balloon's other children, so it can't cover the text.
    b.Panel(&go.transform(), "Tail", b.E(Name::bubbleTail)).transform().SetAsFirstSibling();
    // BuildCharacterBubbles looks this child up again by the name "Text", so the two names must
    // change together.
    Engine::Text& text = b.PlacedLabel(&go.transform(), "Text", content);
    // The size comes from the balloon and not from the text's own element, so bubbles of the same
    // kind share one size whatever their content says.
    text.fontSize = balloon.fontSize;
    text.outlineWidth = 0.0f;
    // An emoji keeps the colour of its own element; words take the common bubble colour, and the
    // colour given in their element is ignored.
    text.color = emoji ? content.color : b.content().bubbleTextColor;
    // A bubble needs both to be switched on and to be scaled up before it shows; activating the
    // object alone leaves it at zero size.
    go.transform().SetLocalScale(0.0f);
    go.SetActive(false);
    // The pointer is dereferenced without a test, which relies on Panel having given the object a
    // RectTransform.
    return *go.GetComponent<Engine::RectTransform>();
}

// The popup's own panel with its title and message, over a backdrop.
template <class Panel>
Panel& Popup(Builder& b, Transform* canvas, const std::string& name, const Element& panel, const Element& title,
             const Element& message) {
    // Made before the panel, as its sibling and not its child. It therefore draws beneath the
    // panel, and it stays active when the panel is switched off below.
    TransparentBackgroundController& backdrop = b.Backdrop(canvas, name + "Backdrop");
    Engine::Image& image = b.Panel(canvas, name, panel, true);
    GameObject& go = image.gameObject();
    // An empty text creates no child at all. The win and fail popups look up "Title" afterwards,
    // which is why LoadUIContent insists on text for those two.
    if (!title.text.empty()) b.PlacedLabel(&go.transform(), "Title", title);
    if (!message.text.empty()) b.PlacedLabel(&go.transform(), "Message", message);
    // The component is added to the panel's object and not to the backdrop. The type is the
    // caller's choice, so one function serves the settings, win, fail and new-material windows.
    Panel& p = b.Widget<Panel>(go);
    p.m_TransparentBackgroundController = &backdrop;
    p.m_FitToScreen = true;
    // Starts hidden. This comes after the children are built, and hides them with their parent.
    go.SetActive(false);
    return p;
}

// A settings switch: a clickable object whose first child is the track and second the knob, as
// the lever expects. The knob starts on the negative side.
UI::UILever& Lever(Builder& b, Transform* parent, const std::string& name, const Element& e,
                   std::function<void()> onClick) {
    GameObject& go = b.Rect(parent, name, e);
    go.AddComponent<Engine::Button>().onClick.AddListener(std::move(onClick));
    // The switch's object already stands at the element's place, so the track is recentred within
    // it. Keeping the position would apply it twice: an element at x = 300 would put its track 300
    // units to the right of its own switch.
    Element track = e;
    track.anchor = track.pivot = {0.5f, 0.5f};
    track.position = {0.0f, 0.0f};
    Engine::Image& trackImage = b.Panel(&go.transform(), "Track", track, true);
    Element knob = b.E(Name::leverKnob);
    // Forces the negative side whichever sign the content uses: 30 and -30 both give -30.
    knob.position.x = -std::fabs(knob.position.x);
    Engine::Image& knobImage = b.Panel(&go.transform(), "Knob", knob);
    auto& lever = b.Widget<UI::UILever>(go);
    // Wired now rather than on waking: the window is hidden, and the panel sets its switches
    // before the window first opens.
    lever.m_ToggleBackground = &trackImage;
    lever.m_ToggleLever = knobImage.gameObject().GetComponent<Engine::RectTransform>();
    lever.m_ActiveColor = b.content().leverActiveColor;
    lever.m_DeActiveColor = b.content().leverDeActiveColor;
    return lever;
}

// The gear and its settings window over a backdrop; the window's buttons and switches reach the
// panel through handles, so a panel that is gone ignores them. The gear belongs to the top bar,
// not to the window raised over everything: it stays where it is built, under the windows and
// backdrops that come later (the merge library's dims it like the rest of the bar).
UI::SettingsPanel& SettingsWindow(Builder& b, Transform* root) {
    UI::UIButton& gear = b.Button(root, "SettingsButton", b.E(Name::settingsButton));
    // The panel component sits on its own stretched object, and the window is a child of that.
    // Hiding the window therefore leaves the panel active to receive a press of the gear, which is
    // a sibling outside it.
    GameObject& settingsObject = b.Stretch(root, "SettingsPanel");
    auto& settings = b.Widget<UI::SettingsPanel>(settingsObject);
    Transform* st = &settingsObject.transform();
    settings.m_SettingsButton = &gear;
    auto& window =
        Popup<UI::UIPanel>(b, st, "SettingsWindow", b.E(Name::settingsWindow), b.E(Name::settingsTitle), Element{});
    // The window and its backdrop are both children of the settings object, so moving that one
    // object moves the two together.
    settings.m_SettingsWindow = &window;
    Transform* wt = &window.transform();
    // The listeners below copy this handle rather than a raw pointer, and each tests it before the
    // call.
    const Engine::Ref<UI::SettingsPanel> panel(&settings);
    // The alignment is changed after placing, so captions of different length begin at the left
    // edge of their boxes. The same holds for the rows below.
    b.PlacedLabel(wt, "HapticsLabel", b.E(Name::hapticsLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    // Each switch's listener calls the matching Toggle method of the panel, while the panel gets
    // the lever back through its field. A new setting needs both directions wired, as well as its
    // label.
    settings.m_HapticsLever = &Lever(b, wt, "HapticsLever", b.E(Name::hapticsLever), [panel] {
        if (panel) panel->ToggleHaptic();
    });
    b.PlacedLabel(wt, "SoundLabel", b.E(Name::soundLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_SoundLever = &Lever(b, wt, "SoundLever", b.E(Name::soundLever), [panel] {
        if (panel) panel->ToggleSound();
    });
    b.PlacedLabel(wt, "MusicLabel", b.E(Name::musicLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_MusicLever = &Lever(b, wt, "MusicLever", b.E(Name::musicLever), [panel] {
        if (panel) panel->ToggleMusic();
    });
    b.PlacedLabel(wt, "BadgesLabel", b.E(Name::badgesLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_BadgesLever = &Lever(b, wt, "BadgesLever", b.E(Name::badgesLever), [panel] {
        if (panel) panel->ToggleBadges();
    });
    b.PlacedLabel(wt, "ColorBlindLabel", b.E(Name::colorBlindLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_ColorBlindLever = &Lever(b, wt, "ColorBlindLever", b.E(Name::colorBlindLever), [panel] {
        if (panel) panel->ToggleColorBlindPalette();
    });
    b.PlacedLabel(wt, "LeftHandedLabel", b.E(Name::leftHandedLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_LeftHandedLever = &Lever(b, wt, "LeftHandedLever", b.E(Name::leftHandedLever), [panel] {
        if (panel) panel->ToggleLeftHanded();
    });
    b.PlacedLabel(wt, "ReducedMotionLabel", b.E(Name::reducedMotionLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_ReducedMotionLever = &Lever(b, wt, "ReducedMotionLever", b.E(Name::reducedMotionLever), [panel] {
        if (panel) panel->ToggleReducedMotion();
    });
    b.PlacedLabel(wt, "LargerTextLabel", b.E(Name::largerTextLabel)).alignment = Engine::Text::Anchor::MiddleLeft;
    settings.m_LargerTextLever = &Lever(b, wt, "LargerTextLever", b.E(Name::largerTextLever), [panel] {
        if (panel) panel->ToggleLargerText();
    });
    // In contrast to the switches, the buttons get no listener here; the panel receives pointers
    // to them.
    settings.m_RestartButton = &b.Button(wt, "RestartButton", b.E(Name::settingsRestartButton));
    settings.m_PrivacyButton = &b.Button(wt, "PrivacyButton", b.E(Name::privacyButton));
    settings.m_VersionText = &b.PlacedLabel(wt, "VersionText", b.E(Name::versionText));
    settings.m_CloseButton = &b.Button(wt, "CloseButton", b.E(Name::settingsCloseButton));
    return settings;
}

// The combo popup: "COMBO" and the count side by side, the reward under them and the cheer word
// below, each popping along the content's curve.
Engine::Prefab ComboTemplate(const UIContent& content) {
    // The parts needed are copied into locals and captured by value, because the prefab's function
    // runs when a popup is made, which can be long after this call has returned. Capturing the
    // content itself would copy all of it into the prefab.
    const Element label = content.element(Name::comboLabel), amount = content.element(Name::comboAmount),
                  reward = content.element(Name::comboReward), cheer = content.element(Name::comboCheer);
    const UIContent::Combo combo = content.combo;
    const Color textColor = content.textColor, outline = content.outlineColor;
    const float outlineWidth = content.outlineWidth;
    return Engine::Prefab{"ComboUI", [=](GameObject& go) {
                              // The root has no size of its own; it is just a point from which the
                              // parts are offset.
                              go.AddComponent<Engine::RectTransform>().SetSizeDelta({0.0f, 0.0f});
                              // Creates one label and returns its text. It captures by reference,
                              // which is fine as long as it is used only while the enclosing
                              // function runs.
                              auto part = [&](const char* name, const Element& e) -> Engine::Text& {
                                  GameObject& p = go.scene().CreateGameObject(name, &go.transform());
                                  auto& rt = p.AddComponent<Engine::RectTransform>();
                                  rt.SetPivot(e.pivot);
                                  rt.SetSizeDelta(e.size);
                                  rt.SetAnchoredPosition(e.position);
                                  auto& text = p.AddComponent<Engine::Text>();
                                  text.text = e.text;
                                  text.fontSize = e.fontSize;
                                  text.bold = true;
                                  text.alignment = Engine::Text::Anchor::MiddleCenter;
                                  text.horizontalOverflow = Engine::Text::HorizontalOverflow::Overflow;
                                  // White is taken to mean that the element has no colour of its
                                  // own, and the style's text colour is used instead. A label that
                                  // is meant to be pure white can't be told apart from that case.
                                  text.color = e.color != Color::White() ? e.color : textColor;
                                  text.outlineColor = outline;
                                  text.outlineWidth = outlineWidth;
                                  // Keeps the popup from swallowing taps meant for what lies under
                                  // it.
                                  text.raycastTarget = false;
                                  return text;
                              };
                              auto& ui = go.AddComponent<ComboUI>();
                              // ComboUI wants the rectangles of the labels as well as their texts;
                              // this fetches the one from the other.
                              const auto rect = [](Engine::Text& t) {
                                  return t.gameObject().GetComponent<Engine::RectTransform>();
                              };
                              // For the fixed word only the rectangle is handed over. The three
                              // labels below also pass their text.
                              ui.m_ComboTransform = rect(part("Combo", label));
                              Engine::Text& amountText = part("ComboAmount", amount);
                              ui.m_ComboText = &amountText;
                              ui.m_ComboAmountTransform = rect(amountText);
                              Engine::Text& rewardText = part("Reward", reward);
                              ui.m_RewardText = &rewardText;
                              ui.m_RewardTransform = rect(rewardText);
                              Engine::Text& cheerText = part("Cheer", cheer);
                              ui.m_CheerText = &cheerText;
                              ui.m_CheerTransform = rect(cheerText);
                              ui.m_Duration = combo.duration;
                              ui.m_Lag = combo.lag;
                              ui.m_ScaleCurve = combo.scaleCurve;
                          }};
}

// A level badge: a round plate with the number, small enough to sit on a block's corner.
Engine::Prefab LevelBadgeTemplate(const UIContent& content) {
    // As with the combo popup, the values are copied now so that the prefab doesn't depend on the
    // content staying alive.
    const Element e = content.element(Name::levelBadge);
    const Color textColor = content.textColor, outline = content.outlineColor;
    return Engine::Prefab{"LevelBadge", [=](GameObject& go) {
                              auto& rt = go.AddComponent<Engine::RectTransform>();
                              rt.SetSizeDelta(e.size);
                              auto& plate = go.AddComponent<Engine::Image>();
                              plate.color = e.color;
                              plate.cornerRadius = e.cornerRadius;
                              // Plate and number both let taps through, so a badge doesn't block
                              // input to the block it marks.
                              plate.raycastTarget = false;
                              GameObject& label = go.scene().CreateGameObject("Number", &go.transform());
                              auto& lr = label.AddComponent<Engine::RectTransform>();
                              // Anchors on opposite corners with a size delta of 0 make the label
                              // exactly as large as the plate, so the number stays centred when
                              // the plate's size changes in the content.
                              lr.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
                              lr.SetSizeDelta({0.0f, 0.0f});
                              auto& text = label.AddComponent<Engine::Text>();
                              text.fontSize = e.fontSize;
                              text.bold = true;
                              text.alignment = Engine::Text::Anchor::MiddleCenter;
                              // A number wider than the plate runs over its edge on one line and
                              // doesn't wrap: without this, 1024 on a small plate could break into
                              // two lines.
                              text.horizontalOverflow = Engine::Text::HorizontalOverflow::Overflow;
                              text.color = textColor;
                              text.outlineColor = outline;
                              // Fixed at 2 instead of the style's outline width, so a change of
                              // that setting doesn't reach the badges.
                              text.outlineWidth = 2.0f;
                              text.raycastTarget = false;
                          }};
}

// The rising score text: one bold label coloured by its value.
Engine::Prefab RisingTextTemplate(const UIContent& content) {
    // The label's element gives only its size and font size. Its position isn't set here, nor is
    // its colour: RisingTextUI receives the gradient and the value range instead.
    const Element e = content.element(Name::risingText);
    const UIContent::RisingText r = content.risingText;
    const Color outline = content.outlineColor;
    const float outlineWidth = content.outlineWidth;
    return Engine::Prefab{"RisingTextUI", [=](GameObject& go) {
                              auto& rt = go.AddComponent<Engine::RectTransform>();
                              rt.SetSizeDelta(e.size);
                              auto& text = go.AddComponent<Engine::Text>();
                              text.fontSize = e.fontSize;
                              text.bold = true;
                              text.alignment = Engine::Text::Anchor::MiddleCenter;
                              text.horizontalOverflow = Engine::Text::HorizontalOverflow::Overflow;
                              text.outlineColor = outline;
                              text.outlineWidth = outlineWidth;
                              text.raycastTarget = false;
                              auto& ui = go.AddComponent<RisingTextUI>();
                              // The component is added after the label and gets its settings
                              // straight away, so an instance is complete when this function ends.
                              ui.m_Text = &text;
                              ui.m_TextColor = r.textColor;
                              ui.m_ValueMin = r.valueMin;
                              ui.m_ValueMax = r.valueMax;
                              ui.m_Scale = r.scale;
                              ui.m_RiseUpPosition = r.riseUpPosition;
                              ui.m_Duration = r.duration;
                              ui.m_FadeCurve = r.fadeCurve;
                          }};
}

// Makes one mark of the progression bar: a pole with a flag as its child. BuildProgressionBar
// stores this prefab in the bar's controller together with the parent for its instances.
Engine::Prefab CheckpointTemplate(const UIContent& content) {
    const Element pole = content.element(Name::checkpoint);
    const Element flag = content.element(Name::checkpointFlag);
    return Engine::Prefab{"Checkpoint", [pole, flag](GameObject& go) {
                              auto& rt = go.AddComponent<Engine::RectTransform>();
                              rt.SetSizeDelta(pole.size);
                              rt.SetAnchoredPosition(pole.position);
                              auto& poleImage = go.AddComponent<Engine::Image>();
                              poleImage.color = pole.color;
                              poleImage.cornerRadius = pole.cornerRadius;
                              poleImage.raycastTarget = false;
                              GameObject& f = go.scene().CreateGameObject("Flag", &go.transform());
                              auto& frt = f.AddComponent<Engine::RectTransform>();
                              // Using one point for both anchors pins the flag to that spot of the
                              // pole with a fixed size; two different points would stretch it with
                              // the pole.
                              frt.SetAnchors(flag.anchor, flag.anchor);
                              frt.SetPivot(flag.pivot);
                              frt.SetSizeDelta(flag.size);
                              frt.SetAnchoredPosition(flag.position);
                              auto& flagImage = f.AddComponent<Engine::Image>();
                              flagImage.color = flag.color;
                              flagImage.cornerRadius = flag.cornerRadius;
                              flagImage.raycastTarget = false;
                              // The pole shows from the start and the flag doesn't. The controller
                              // below gets the flag's rectangle, which it can reach even while the
                              // flag is inactive.
                              f.SetActive(false);
                              go.AddComponent<UI::CheckpointController>().m_Flag = &frt;
                          }};
}

// A body part of the character.
void Part(Engine::Scene& scene, Transform& parent, const char* name, std::shared_ptr<const Engine::Mesh> mesh,
          const Vector3& position, const Vector3& scale, const Color& colour, const Vector3& euler = {}) {
    // Position, scale and angles are all relative to the parent, so the figure can be placed,
    // turned and resized through its root alone.
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    go.transform().SetLocalEulerAngles(euler);
    // The mesh is shared among parts and only the scale makes them differ, while the material is
    // made per part from its own name and colour.
    go.AddComponent<Engine::MeshRenderer>(std::move(mesh), Engine::Material(name, colour));
}

// A friendly builder in a hard hat, about 1.2 units tall at scale 1, facing the camera (-Z).
GameObject& BuildCharacterFigure(Engine::Scene& scene, const UIContent::Character& c) {
    // Creates the figure without opening or closing a build itself. BuildUIScene does both around
    // the call, which lets it add the MainCharacter component before the build is closed.
    GameObject& root = scene.CreateGameObject("MainCharacter");
    Transform& t = root.transform();
    t.SetPosition(c.position);
    t.SetEulerAngles(c.rotation);
    // Scales the offsets as well as the sizes: at scale 2 the head's centre, at 0.93 in the list
    // below, stands 1.86 above the root.
    t.SetLocalScale(c.scale);
    // One mesh of each shape serves the whole figure.
    const auto box = Engine::Mesh::Box();
    const auto cylinder = Engine::Mesh::Cylinder(12);
    const auto sphere = Engine::Mesh::Sphere(12, 8);
    // The centre at 0.17 with a height of 0.34 puts the soles at 0, so the root's position is
    // where the figure stands. Changing the height means moving the centre by half as much.
    Part(scene, t, "LegLeft", box, {-0.09f, 0.17f, 0.0f}, {0.13f, 0.34f, 0.15f}, c.legs);
    Part(scene, t, "LegRight", box, {0.09f, 0.17f, 0.0f}, {0.13f, 0.34f, 0.15f}, c.legs);
    // Spans 0.32 to 0.72 in height, so it overlaps the legs' tops at 0.34 and leaves no gap at the
    // hips.
    Part(scene, t, "Body", cylinder, {0.0f, 0.52f, 0.0f}, {0.42f, 0.4f, 0.32f}, c.overalls);
    // Reaches from 0.64 to 0.76 and is narrower than the overalls, so only the part above their
    // top edge at 0.72 shows, as a collar.
    Part(scene, t, "Shirt", cylinder, {0.0f, 0.7f, 0.0f}, {0.36f, 0.12f, 0.28f}, c.shirt);
    // The arms lean outwards by 18 degrees, which takes the lower end of this one to about (-0.32,
    // 0.42). The hand is placed there by its own numbers and doesn't follow if the arm is moved.
    Part(scene, t, "ArmLeft", box, {-0.27f, 0.58f, 0.0f}, {0.1f, 0.34f, 0.11f}, c.shirt, {0.0f, 0.0f, -18.0f});
    Part(scene, t, "ArmRight", box, {0.27f, 0.58f, 0.0f}, {0.1f, 0.34f, 0.11f}, c.shirt, {0.0f, 0.0f, 18.0f});
    Part(scene, t, "HandLeft", sphere, {-0.33f, 0.41f, 0.0f}, {0.11f, 0.11f, 0.11f}, c.skin);
    Part(scene, t, "HandRight", sphere, {0.33f, 0.41f, 0.0f}, {0.11f, 0.11f, 0.11f}, c.skin);
    Part(scene, t, "Head", sphere, {0.0f, 0.93f, 0.0f}, {0.34f, 0.34f, 0.32f}, c.skin);
    // The face lies on the side of negative Z. The eyes' fronts reach -0.17, just past the head's
    // own -0.16, so they aren't buried in it.
    Part(scene, t, "EyeLeft", sphere, {-0.065f, 0.96f, -0.15f}, {0.055f, 0.07f, 0.04f}, c.eyes);
    Part(scene, t, "EyeRight", sphere, {0.065f, 0.96f, -0.15f}, {0.055f, 0.07f, 0.04f}, c.eyes);
    Part(scene, t, "Smile", box, {0.0f, 0.87f, -0.155f}, {0.1f, 0.022f, 0.02f}, c.eyes);
    Part(scene, t, "HatBrim", cylinder, {0.0f, 1.06f, -0.02f}, {0.44f, 0.03f, 0.42f}, c.hat);
    Part(scene, t, "HatTop", sphere, {0.0f, 1.08f, 0.0f}, {0.34f, 0.22f, 0.32f}, c.hat);
    return root;
}

}  // namespace

// Builds the confetti as its own tree and returns its controller. With a parent the content's
// position is local to it; without one it is a world position, as in the call from BuildUIScene.
ConfettiController& BuildConfetti(Engine::Scene& scene, const UIContent& content, Transform* parent) {
    const UIContent::Confetti& c = content.confetti;
    // Opens a build of its own, which the EndBuild below closes for this root. A return added
    // between the two would leave the build open.
    scene.BeginBuild();
    GameObject& root = scene.CreateGameObject("Confetti", parent);
    if (parent)
        root.transform().SetLocalPosition(c.position);
    else
        root.transform().SetPosition(c.position);
    int i = 0;
    // An emitter has one start colour, so each colour gets its own. The total is the product: 5
    // colours with 40 particles give 200 pieces.
    for (const Color& colour : c.colours) {
        GameObject& go = scene.CreateGameObject("Burst" + std::to_string(i++), &root.transform());
        // Emitters fly along their forward axis: point it up.
        go.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        auto& ps = go.AddComponent<Engine::ParticleSystem>();
        auto& main = ps.main();
        // With no looping and no play on waking, the emitters stay still until something starts
        // them.
        main.duration = 0.5f;
        main.loop = false;
        main.playOnAwake = false;
        main.startLifetime = {c.lifetime.x, c.lifetime.y};
        main.startSpeed = {c.speed.x, c.speed.y};
        main.startSize = {c.size.x, c.size.y};
        main.startColor = colour;
        main.gravityModifier = c.gravity;
        // Room for two full bursts, so a second one started while the first is still in the air
        // isn't cut short: 40 per colour reserve 80.
        main.maxParticles = c.countPerColour * 2;
        // No steady stream: the pieces come from the single burst at time 0.
        ps.emission().rateOverTime = 0.0f;
        ps.emission().bursts = {Engine::ParticleBurst{0.0f, c.countPerColour, 1, 0.01f}};
        ps.shape().type = Engine::ParticleShape::Cone;
        ps.shape().angle = c.coneAngle;
        ps.shape().radius = 0.3f;
        // Pieces shrink to 60 percent over their life: one that starts at 0.2 ends at 0.12.
        ps.overLifetime().sizeStart = 1.0f;
        ps.overLifetime().sizeEnd = 0.6f;
    }
    // Added to the root after its emitters exist as children, and before the build is closed.
    auto& controller = root.AddComponent<ConfettiController>();
    scene.EndBuild(root);
    return controller;
}

namespace {

// ---- the screen's parts, built in drawing order -------------------------------------------------

struct TopBar {
    // The structs of this kind only carry pointers from a builder to the wiring in BuildUIScene;
    // the components themselves live in the scene.
    UI::UIButton* restart;
    UI::LevelPanel* level;
    UI::SoftCurrencyPanel* coins;
    UI::HardCurrencyPanel* gems;
};

// Builds the restart button, the level display and both currency counters. The UIManager must
// exist already, as the restart button's listener calls it, though its own fields are still unset
// at this point.
TopBar BuildTopBar(Builder& b, Transform* root, Core::UIManager& ui) {
    // The top row: settings gear (built with its window further down, so the window covers the
    // screen) and restart on the left, the level in the middle, coins right.
    UI::UIButton& restart = b.Button(root, "RestartPanel", b.E(Name::restartButton));
    // Held as a handle and tested on each press, so a press after the manager has gone does
    // nothing.
    const Engine::Ref<Core::UIManager> hub(&ui);
    restart.AddListener([hub] {
        if (hub) hub->Restart();
    });

    Engine::Image& levelImage = b.Panel(root, "LevelPanel", b.E(Name::levelPanel));
    auto& levelPanel = b.Widget<UI::LevelPanel>(levelImage.gameObject());
    // The panel's element supplies the label's text and font size too, so the level display has no
    // separate text element.
    levelPanel.levelText =
        &b.ChildLabel(&levelImage.transform(), "LevelText", b.E(Name::levelPanel).text, b.E(Name::levelPanel).fontSize);

    Engine::Image& coinImage = b.Panel(root, "SoftCurrencyPanel", b.E(Name::coinPanel));
    Engine::Image& coinIcon = b.Panel(&coinImage.transform(), "CoinIcon", b.E(Name::coinIcon));
    b.Panel(&coinIcon.transform(), "Inner", b.E(Name::coinIconInner));
    Engine::Text& coinText = b.PlacedLabel(&coinImage.transform(), "CoinText", b.E(Name::coinText));
    auto& coinCounter = coinText.gameObject().AddComponent<NumberCounter>();
    // Read through the integer rule in LoadUIContent, so this cast loses no fraction.
    coinCounter.CountFPS = static_cast<int>(b.content().value(Value::CountFPS));
    coinCounter.Duration = b.content().value(Value::Duration);
    auto& coinPanel = b.Widget<UI::SoftCurrencyPanel>(coinImage.gameObject());
    coinPanel.m_SoftCurrencyText = &coinCounter;
    coinPanel.m_SoftCurrencyRegisterDelay = b.content().value(Value::m_SoftCurrencyRegisterDelay);

    // The game keeps no hard currency on screen yet; the counter is there for when it does.
    Engine::Image& gemImage = b.Panel(root, "HardCurrencyPanel", b.E(Name::hardCurrencyPanel));
    b.Panel(&gemImage.transform(), "GemIcon", b.E(Name::hardCurrencyIcon));
    Engine::Text& gemText = b.PlacedLabel(&gemImage.transform(), "GemText", b.E(Name::hardCurrencyText));
    auto& gemCounter = gemText.gameObject().AddComponent<NumberCounter>();
    // Copied from the coin counter so that both count at the same pace. The coin counter has to be
    // set up first.
    gemCounter.CountFPS = coinCounter.CountFPS;
    gemCounter.Duration = coinCounter.Duration;
    auto& gemPanel = b.Widget<UI::HardCurrencyPanel>(gemImage.gameObject());
    gemPanel.m_HardCurrencyText = &gemCounter;
    gemPanel.m_HardCurrencyRegisterDelay = b.content().value(Value::m_HardCurrencyRegisterDelay);
    // The panel is fully wired before it is hidden, so showing it later takes only switching the
    // object on.
    gemImage.gameObject().SetActive(false);

    return {&restart, &levelPanel, &coinPanel, &gemPanel};
}

// The controller sits on a stretched object and the visible track is a child of it, passed as the
// bar's group. The track can be hidden or moved while the controller's object stays active.
UI::ProgressionBarController& BuildProgressionBar(Builder& b, Transform* root) {
    // The material bar under the top row, with the level numbers at its ends.
    GameObject& barObject = b.Stretch(root, "ProgressionBar");
    auto& bar = b.Widget<UI::ProgressionBarController>(barObject);
    Engine::Image& track = b.Panel(&barObject.transform(), "BarGroup", b.E(Name::progressionBar));
    Engine::Image& fill = b.Panel(&track.transform(), "Fill", b.E(Name::progressionFill));
    // A filled image is drawn up to a fraction of its width, so progress needs no resizing: 0 is
    // empty, 0.5 covers half, 1 the whole.
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.SetFillAmount(0.0f);
    // Placed after the fill and before the badges, so checkpoint marks draw over the fill but
    // under the badges at the ends.
    GameObject& checkpoints = b.Stretch(&track.transform(), "Checkpoints");
    Engine::Image& playerBadge = b.Panel(&track.transform(), "PlayerLevel", b.E(Name::playerLevelBadge));
    Engine::Image& nextBadge = b.Panel(&track.transform(), "NextLevel", b.E(Name::nextLevelBadge));
    Engine::Image& reward = b.Panel(&track.transform(), "RewardIcon", b.E(Name::rewardIcon));
    reward.preserveAspect = true;
    reward.gameObject().SetActive(false);
    // A second picture in the very same place as the reward icon, for a raw texture where the
    // other takes a sprite. Both start hidden; showing both at once would draw one over the other.
    GameObject& rewardRaw = b.Rect(&track.transform(), "RewardSnapshot", b.E(Name::rewardIcon));
    auto& rewardRawImage = rewardRaw.AddComponent<Engine::RawImage>();
    rewardRawImage.raycastTarget = false;
    rewardRaw.SetActive(false);
    bar.m_ProgressionBarGroup = track.gameObject().GetComponent<Engine::RectTransform>();
    bar.m_FillImage = &fill;
    bar.m_RewardImage = &reward;
    bar.m_RewardRawImage = &rewardRawImage;
    bar.m_PlayerLevelText = &b.ChildLabel(&playerBadge.transform(), "Text", b.E(Name::playerLevelBadge).text,
                                          b.E(Name::playerLevelBadge).fontSize);
    bar.m_NextLevelText = &b.ChildLabel(&nextBadge.transform(), "Text", b.E(Name::nextLevelBadge).text,
                                        b.E(Name::nextLevelBadge).fontSize);
    bar.m_CheckpointControllerTemplate = CheckpointTemplate(b.content());
    bar.m_CheckpointsParent = &checkpoints.transform();
    // Taken from the content and not measured from the rectangle, so a bar resized at run time
    // would need this updated too.
    bar.m_BarWidth = b.E(Name::progressionBar).size.x;

    return bar;
}

struct TownPanels {
    // Again borrowed pointers. The hold controller goes to the scene's result only, and the other
    // two to the UIManager as well.
    MainScenePanel* main;
    HoldToBuildController* hold;
    TownScenePanel* town;
};

// Builds the three parts of the town view, and leaves the two panels and the gauge switched off.
TownPanels BuildTownPanels(Builder& b, Transform* root) {
    // The town view's bottom: the Play panel, and the reserve gauge of the build sequence.
    GameObject& mainObject = b.Rect(root, "MainScenePanel", b.E(Name::mainScenePanel));
    auto& mainPanel = b.Widget<MainScenePanel>(mainObject);
    mainPanel.m_LevelText = &b.PlacedLabel(&mainObject.transform(), "LevelText", b.E(Name::mainSceneLevelText));
    mainPanel.m_PlayButton = &b.Button(&mainObject.transform(), "PlayButton", b.E(Name::playButton));
    mainObject.SetActive(false);

    Engine::Image& gauge = b.Panel(root, "HoldToBuild", b.E(Name::holdToBuild));
    Engine::Image& gaugeFill = b.Panel(&gauge.transform(), "Fill", b.E(Name::holdToBuildFill));
    gaugeFill.type = Engine::Image::Type::Filled;
    b.PlacedLabel(&gauge.transform(), "Label", b.E(Name::holdToBuildLabel));
    // The controller has its own object beside the gauge, so hiding the gauge below doesn't switch
    // the controller off with it.
    auto& hold = b.scene().CreateGameObject("HoldToBuildController", root).AddComponent<HoldToBuildController>();
    hold.m_CanvasRect = gauge.gameObject().GetComponent<Engine::RectTransform>();
    hold.m_FillImage = &gaugeFill;
    hold.m_CameraZDistance = b.content().value(Value::m_CameraZDistance);
    gauge.gameObject().SetActive(false);

    GameObject& townObject = b.Rect(root, "TownScenePanel", b.E(Name::townButton));
    auto& townPanel = b.Widget<TownScenePanel>(townObject);
    // The parent rectangle already takes the element's place, so the button inside gets a
    // recentred copy, for the same reason as the track in Lever. The lambda is called on the spot,
    // and its result lasts through the Button call.
    townPanel.m_TownButton = &b.Button(&townObject.transform(), "TownButton", [&] {
        Element e = b.E(Name::townButton);
        e.anchor = e.pivot = {0.5f, 0.5f};
        e.position = {0.0f, 0.0f};
        return e;
    }());
    townObject.SetActive(false);

    return {&mainPanel, &hold, &townPanel};
}

// Makes the six bubbles, which start hidden at zero scale, and hands them to one CharacterCanvas.
// The figure that speaks them is built later and is linked to this canvas in BuildUIScene.
CharacterCanvas& BuildCharacterBubbles(Builder& b, Transform* root) {
    // The character's speech bubbles, beside its place over the board's top-left corner.
    GameObject& bubbles = b.Stretch(root, "CharacterCanvas");
    auto& characterCanvas = bubbles.AddComponent<CharacterCanvas>();
    Transform* bt = &bubbles.transform();
    characterCanvas.m_OnboardingDialog1 =
        &Bubble(b, bt, "OnboardingDialog1", b.E(Name::bubble), b.E(Name::onboardingDialog1), false);
    characterCanvas.m_OnboardingDialog2 =
        &Bubble(b, bt, "OnboardingDialog2", b.E(Name::bubble), b.E(Name::onboardingDialog2), false);
    characterCanvas.m_OnboardingDialog3 =
        &Bubble(b, bt, "OnboardingDialog3", b.E(Name::bubble), b.E(Name::onboardingDialog3), false);
    Engine::RectTransform& levelStart =
        Bubble(b, bt, "LevelStartDialog", b.E(Name::bubble), b.E(Name::levelStartDialog), false);
    characterCanvas.m_LevelStartDialog = &levelStart;
    // This bubble alone also passes on its text component. The lookup relies on the child name
    // used in Bubble and isn't tested.
    characterCanvas.m_LevelStartDialogText =
        levelStart.transform().Find("Text")->gameObject().GetComponent<Engine::Text>();
    // The last argument marks an emoji, which keeps its own colour instead of the bubble text
    // colour.
    characterCanvas.m_HappyEmojiDialog =
        &Bubble(b, bt, "HappyEmojiDialog", b.E(Name::emojiBubble), b.E(Name::happyEmoji), true);
    characterCanvas.m_SadEmojiDialog =
        &Bubble(b, bt, "SadEmojiDialog", b.E(Name::emojiBubble), b.E(Name::sadEmoji), true);
    characterCanvas.m_EmojiDuration = b.content().value(Value::m_EmojiDuration);
    characterCanvas.m_LevelStartDialogDuration = b.content().value(Value::m_LevelStartDialogDuration);

    return characterCanvas;
}

// The level numbers on the blocks, under every other part of the screen.
LevelBadgeLayer& BuildLevelBadges(Builder& b, Transform* root) {
    GameObject& badgesObject = b.Stretch(root, "LevelBadges");
    // The layer is built after the bars and the bubbles and would otherwise draw over them. Moving
    // it to the front of the sibling list puts it beneath them without changing the build order.
    badgesObject.transform().SetAsFirstSibling();
    auto& badges = badgesObject.AddComponent<LevelBadgeLayer>();
    badges.m_BadgeTemplate = LevelBadgeTemplate(b.content());
    return badges;
}

struct MergeFeedback {
    // Borrowed pointers, passed on to the UIManager and the result.
    ComboPanel* combo;
    RisingTextPanel* rising;
};

// The combo panel comes first because the rising text panel is given a pointer to it. Both get
// prefabs, so the popups themselves are created later, one instance at a time.
MergeFeedback BuildMergeFeedback(Builder& b, Transform* root) {
    // Merge feedback over the board, under the popups.
    GameObject& comboObject = b.Stretch(root, "ComboPanel");
    auto& comboPanel = comboObject.AddComponent<ComboPanel>();
    comboPanel.m_ComboUITemplate = ComboTemplate(b.content());
    // The cheer words go to the panel and not into the prefab, whose cheer label holds only the
    // element's text.
    comboPanel.m_CheerTexts = b.content().combo.cheerTexts;
    GameObject& risingObject = b.Stretch(root, "RisingTextPanel");
    auto& risingPanel = risingObject.AddComponent<RisingTextPanel>();
    risingPanel.m_RisingTextUITemplate = RisingTextTemplate(b.content());
    risingPanel.m_ComboPanel = &comboPanel;

    return {&comboPanel, &risingPanel};
}

struct Popups {
    UI::SettingsPanel* settings;
    UI::WinPanel* win;
    UI::FailPanel* fail;
    UI::LevelNewMaterialPanel* material;
};

// Creates the settings, win, fail and new-material popups in that order, so a later one covers an
// earlier one if two are open. The badge layer must have been built before, as the settings panel
// gets a pointer to it.
Popups BuildPopups(Builder& b, Transform* root, LevelBadgeLayer& badges) {
    UI::SettingsPanel& settings = SettingsWindow(b, root);
    settings.m_LevelBadges = &badges;
    auto& win =
        Popup<UI::WinPanel>(b, root, "WinPanel", b.E(Name::winPanel), b.E(Name::winTitle), b.E(Name::winMessage));
    // Find is used without a test. It holds because LoadUIContent refuses a win title without
    // text, so Popup has made the child; content filled in some other way has to keep that rule.
    win.m_WinTextHolder = win.transform().Find("Title")->gameObject().GetComponent<Engine::RectTransform>();

    auto& fail =
        Popup<UI::FailPanel>(b, root, "FailPanel", b.E(Name::failPanel), b.E(Name::failTitle), b.E(Name::failMessage));
    fail.m_FailTextHolder = fail.transform().Find("Title")->gameObject().GetComponent<Engine::RectTransform>();
    fail.m_RestartButton = &b.Button(&fail.transform(), "RestartButton", b.E(Name::failRestartButton));
    fail.m_SecondChanceButton = &b.Button(&fail.transform(), "SecondChanceButton", b.E(Name::failSecondChanceButton));
    // Off by default, so the fail panel offers only the restart until this button is switched on.
    fail.m_SecondChanceButton->gameObject().SetActive(false);
    // One row per card of the hand, stacked down from the first row's place.
    for (int i = 0; i < 3; ++i) {
        Element rowElement = b.E(Name::failReasonRow);
        // Y grows upwards, so each row is moved down by a row height and a gap of 12. With rows 60
        // high the offsets are 0, -72 and -144.
        rowElement.position.y -= static_cast<float>(i) * (rowElement.size.y + 12.0f);
        Engine::Image& row = b.Panel(&fail.transform(), "ReasonRow", rowElement);
        UI::FailPanel::ReasonRow reasonRow;
        reasonRow.row = &row.gameObject();
        // Two icons in each row, set side by side: icons 40 wide lie at offsets 0 and 48, the 8
        // being the gap.
        for (int k = 0; k < 2; ++k) {
            Element icon = b.E(Name::failReasonIcon);
            icon.position.x += static_cast<float>(k) * (icon.size.x + 8.0f);
            Engine::Image& image = b.Panel(&row.transform(), "Icon", icon);
            image.preserveAspect = true;
            reasonRow.icons[k] = &image;
        }
        Engine::Text& text = b.PlacedLabel(&row.transform(), "Reason", b.E(Name::failReasonText));
        text.alignment = Engine::Text::Anchor::MiddleLeft;
        reasonRow.text = &text;
        // The row is stored as a small struct of pointers. The vector's order is the order on
        // screen, from top to bottom.
        fail.m_ReasonRows.push_back(reasonRow);
    }
    fail.m_MapCaption = &b.PlacedLabel(&fail.transform(), "MapCaption", b.E(Name::failMapCaption));
    // The caption's wording is kept as a string beside the label, so it remains available after
    // the label's text has been changed.
    fail.m_MapCaptionText = b.E(Name::failMapCaption).text;
    // Only the map's background is made here. The panel gets its rectangle and the three cell
    // colours below.
    fail.m_BoardMap = b.Panel(&fail.transform(), "BoardMap", b.E(Name::failBoardMap))
                          .gameObject()
                          .GetComponent<Engine::RectTransform>();
    // These elements serve as colour entries only; their size and position aren't used here.
    fail.m_FreeCellColor = b.E(Name::failFreeCell).color;
    fail.m_FullCellColor = b.E(Name::failFullCell).color;
    fail.m_LockedCellColor = b.E(Name::failLockedCell).color;

    // The empty Element has no text, so Popup makes no message for this window.
    auto& material = Popup<UI::LevelNewMaterialPanel>(b, root, "LevelNewMaterialPanel", b.E(Name::newMaterialPanel),
                                                      b.E(Name::newMaterialTitle), Element{});
    material.m_MaterialIcon = &b.Panel(&material.transform(), "MaterialIcon", b.E(Name::newMaterialIcon));
    {
        // The block itself stands on the swatch, drawn at its own shape.
        Engine::Image& picture =
            b.Stretch(&material.m_MaterialIcon->transform(), "MaterialPicture").AddComponent<Engine::Image>();
        picture.preserveAspect = true;
        picture.raycastTarget = false;
        // Starts hidden, leaving the plain swatch visible until the picture is switched on.
        picture.gameObject().SetActive(false);
        material.m_MaterialPicture = &picture;
    }
    material.m_MaterialName = &b.PlacedLabel(&material.transform(), "MaterialName", b.E(Name::newMaterialName));
    material.m_ClaimButton = &b.Button(&material.transform(), "ClaimButton", b.E(Name::newMaterialClaimButton));

    return {&settings, &win, &fail, &material};
}

}  // namespace

// Builds everything and returns handles to it. The content is only read during the call: the
// prefabs hold copies of what they need, so the caller needn't keep it alive afterwards.
UISceneObjects BuildUIScene(Engine::Scene& scene, const UIContent& content) {
    UISceneObjects out;
    Builder b(scene, content);

    // The canvas tree stays open until EndBuild below, so the parts and the links between them are
    // in place before the build is closed.
    scene.BeginBuild();
    GameObject& canvasObject = scene.CreateGameObject("ScreenCanvas");
    canvasObject.AddComponent<Engine::RectTransform>();
    auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
    canvas.renderMode = Engine::Canvas::RenderMode::ScreenSpaceOverlay;
    // A tall portrait layout. The sizes and positions of the content are meant in these units,
    // 1080 across and 2400 down, whatever the real screen measures.
    canvas.referenceResolution = {1080.0f, 2400.0f};
    Transform* root = &canvasObject.transform();

    // Created first because the top bar needs it for the restart button. Its panel fields are
    // filled in below, once the parts exist.
    auto& ui = scene.CreateGameObject("UIManager", root).AddComponent<Core::UIManager>();

    const TopBar top = BuildTopBar(b, root, ui);
    UI::ProgressionBarController& bar = BuildProgressionBar(b, root);
    const TownPanels town = BuildTownPanels(b, root);
    CharacterCanvas& characterCanvas = BuildCharacterBubbles(b, root);
    LevelBadgeLayer& badges = BuildLevelBadges(b, root);
    out.levelBadges = &badges;
    const MergeFeedback feedback = BuildMergeFeedback(b, root);
    // Popups last, so they cover everything else.
    const Popups popups = BuildPopups(b, root, badges);

    // Must stay before EndBuild, so the manager isn't released with empty panel fields. The gem
    // counter and the hold controller aren't given to it; they are reached through the result.
    ui.m_LevelPanel = top.level;
    ui.m_SoftCurrencyPanel = top.coins;
    ui.m_SettingsPanel = popups.settings;
    ui.m_ComboPanel = feedback.combo;
    ui.m_RisingTextPanel = feedback.rising;
    ui.m_RestartPanel = top.restart;
    ui.m_WinPanel = popups.win;
    ui.m_FailPanel = popups.fail;
    ui.m_LevelNewMaterialPanel = popups.material;
    ui.m_ProgressionBarController = &bar;
    ui.m_TownScenePanel = town.town;
    ui.m_MainScenePanel = town.main;
    scene.EndBuild(canvasObject);

    // The figure stands in the world and not on the canvas, so it is a tree and a build of its
    // own. It comes second because its component needs the bubbles made above.
    scene.BeginBuild();
    GameObject& figure = BuildCharacterFigure(scene, content.character);
    auto& character = figure.AddComponent<MainCharacter>();
    character.m_CharacterCanvas = &characterCanvas;
    scene.EndBuild(figure);

    out.canvas = &canvasObject;
    out.uiManager = &ui;
    out.softCurrencyPanel = top.coins;
    out.hardCurrencyPanel = top.gems;
    out.settingsPanel = popups.settings;
    out.comboPanel = feedback.combo;
    out.risingTextPanel = feedback.rising;
    out.progressionBar = &bar;
    out.winPanel = popups.win;
    out.failPanel = popups.fail;
    out.newMaterialPanel = popups.material;
    out.mainScenePanel = town.main;
    out.townScenePanel = town.town;
    out.holdToBuild = town.hold;
    out.character = &character;
    out.characterCanvas = &characterCanvas;
    // Without a parent, so its position is read as a world position. It opens and closes its own
    // build, and so is called after the two above are closed.
    out.confetti = &BuildConfetti(scene, content);
    return out;
}

// Moves the popups to the end of the sibling list, for use after other objects have joined the
// canvas. The calls run from bottom to top: settings, then win, fail and new material. Handles
// that are empty are skipped.
void RaisePopups(const UISceneObjects& ui) {
    if (UI::SettingsPanel* settings = ui.settingsPanel.Get()) settings->transform().SetAsLastSibling();
    for (UI::UIPanel* panel :
         std::initializer_list<UI::UIPanel*>{ui.winPanel.Get(), ui.failPanel.Get(), ui.newMaterialPanel.Get()}) {
        if (!panel) continue;
        // The backdrop is moved first and its panel right after it. In the other order the
        // backdrop would end up on top, dimming its own window and catching the taps meant for its
        // buttons.
        if (TransparentBackgroundController* backdrop = panel->m_TransparentBackgroundController.Get())
            backdrop->transform().SetAsLastSibling();
        panel->transform().SetAsLastSibling();
    }
}
