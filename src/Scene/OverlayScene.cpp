/*
 * Reads the loading screen and the in-game messages from JSON, checks them, and builds both. The
 * loading screen becomes a root object with its own canvas, while the messages go under the canvas
 * the caller passes in. Each is built in its own BeginBuild and EndBuild span, the loading screen
 * first. Toasts are not made here: the message manager receives a prefab for them that carries its
 * own copy of the content.
 */
#include "Scene/OverlayScene.h"

#include <nlohmann/json.hpp>

#include "Core/LoadingScene.h"
#include "Scene/JsonReader.h"
#include "Scene/UIElements.h"
#include "VFX/InGameMessageItem.h"
#include "VFX/InGameMessageManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Element = OverlayContent::Element;

namespace {

// Reads a time and refuses negative values. Zero passes only with mayBeZero, which the loader sets
// for the fade-out and the message interval, while the other times must be above zero.
float Duration(const JsonReader& r, const char* key, bool mayBeZero) {
    const float v = r.Float(key);
    if (v < 0.0f || (!mayBeZero && v == 0.0f))
        r.Fail(std::string("'") + key + (mayBeZero ? "' must not be negative" : "' must be positive"));
    return v;
}

// Looks for the key before reading it, so that a missing element is reported by its name.
Element ElementOf(const JsonReader& elements, const char* name) {
    if (!elements.Has(name)) elements.Fail(std::string("missing element '") + name + "'");
    return ReadUIElement(elements.Child(name));
}

Engine::GameObject& Rect(Engine::Scene& scene, Engine::Transform* parent, const std::string& name, const Element& e) {
    return PlaceElement(scene, parent, name, e);
}

Engine::GameObject& Stretch(Engine::Scene& scene, Engine::Transform* parent, const std::string& name) {
    return StretchElement(scene, parent, name);
}

Engine::Image& Panel(Engine::GameObject& go, const Element& e) { return PaintElement(go, e); }

// Uses the element's colour as it is and adds neither bold nor outline. The loading title sets
// those on the returned text, and the toast label stays plain.
Engine::Text& Label(Engine::GameObject& go, const Element& e) {
    auto& label = go.AddComponent<Engine::Text>();
    label.text = e.text;
    label.fontSize = e.fontSize;
    label.color = e.color;
    label.alignment = Engine::Text::Anchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

// Builds the canvas, its parts from back to front, and last the LoadingScene component that
// receives pointers to them and the three times.
Quillmoor::Core::LoadingScene& BuildLoadingScreen(Engine::Scene& scene, const OverlayContent::Loading& c) {
    scene.BeginBuild();
    Engine::GameObject& root = scene.CreateGameObject("LoadingCanvas");
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.renderMode = Engine::Canvas::RenderMode::ScreenSpaceOverlay;
    // Decides how this canvas is layered against others, so it must stay above the canvases it is
    // meant to cover.
    canvas.sortingOrder = c.sortingOrder;
    root.AddComponent<Engine::CanvasGroup>();

    // The backdrop is what keeps taps off the game while it sets itself up.
    auto& backdrop = Stretch(scene, &root.transform(), "Background").AddComponent<Engine::Image>();
    // As the first child it draws beneath the title and the bar.
    backdrop.color = c.backgroundColor;

    Engine::Text& title = Label(Rect(scene, &root.transform(), "Title", c.title), c.title);
    title.bold = true;
    title.outlineColor = c.titleOutlineColor;
    title.outlineWidth = c.titleOutlineWidth;

    Engine::GameObject& track = Rect(scene, &root.transform(), "BarTrack", c.barTrack);
    Panel(track, c.barTrack);
    // The fill stretches over the track, so resizing barTrack resizes both. Progress is shown by
    // the fill amount and not by the width: at 0.25 a quarter of the track is painted.
    Engine::Image& fill = Panel(Stretch(scene, &track.transform(), "Fill"), c.barFill);
    fill.type = Engine::Image::Type::Filled;
    fill.fillMethod = Engine::Image::FillMethod::Horizontal;
    fill.SetFillAmount(0.0f);

    auto& loading = root.AddComponent<Quillmoor::Core::LoadingScene>();
    loading.m_LoadingCanvas = &canvas;
    loading.m_FillImage = &fill;
    loading.m_TimeOutDuration = c.timeOutDuration;
    loading.m_MinLoadingDuration = c.minLoadingDuration;
    loading.m_FadeOutDuration = c.fadeOutDuration;
    scene.EndBuild(root);
    return loading;
}

// One toast: a rounded box that lets the pointer through, its group and a label over it.
Engine::Prefab MessageTemplate(const OverlayContent::Messages& c) {
    // The content is captured by value, so the prefab can still make toasts after the loaded
    // content is gone.
    return Engine::Prefab{"InGameMessageItem", [c](Engine::GameObject& root) {
                              // Taken from the object being filled, so the label lands in the same
                              // scene as its toast.
                              Engine::Scene& scene = root.scene();
                              auto& rt = root.AddComponent<Engine::RectTransform>();
                              // Only pivot and size are set from the toast element; its authored
                              // position is not applied here.
                              rt.SetPivot(c.toast.pivot);
                              rt.SetSizeDelta(c.toast.size);
                              Panel(root, c.toast);
                              auto& group = root.AddComponent<Engine::CanvasGroup>();
                              // Set on the group so that it covers the label as well as the box.
                              group.blocksRaycasts = false;
                              group.interactable = false;
                              Engine::Text& label = Label(Stretch(scene, &root.transform(), "Text"), c.label);
                              auto& item = root.AddComponent<InGameMessageItem>();
                              // Set for each copy, so a toast changes its own text and group only.
                              item.m_Text = &label;
                              item.m_CanvasGroup = &group;
                          }};
}

}  // namespace

// Reads both sections completely before returning, and the first broken rule ends the load, so the
// builder needs no checks of its own.
OverlayContent LoadOverlayContent(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    OverlayContent c;

    const JsonReader loading = root.Child("loading");
    c.loading.timeOutDuration = Duration(loading, "m_TimeOutDuration", false);
    c.loading.minLoadingDuration = Duration(loading, "m_MinLoadingDuration", false);
    c.loading.fadeOutDuration = Duration(loading, "m_FadeOutDuration", true);
    c.loading.sortingOrder = loading.Int("sortingOrder", 100);
    c.loading.backgroundColor = loading.Colour("backgroundColor");
    c.loading.titleOutlineColor = loading.Colour("titleOutlineColor");
    c.loading.titleOutlineWidth = loading.Float("titleOutlineWidth");
    // Both ends are allowed: 0 gives no outline and 20 is the widest.
    if (c.loading.titleOutlineWidth < 0.0f || c.loading.titleOutlineWidth > 20.0f)
        loading.Fail("'titleOutlineWidth' must lie in 0..20");
    const JsonReader loadingElements = loading.Child("elements");
    c.loading.title = ElementOf(loadingElements, "title");
    c.loading.barTrack = ElementOf(loadingElements, "barTrack");
    c.loading.barFill = ElementOf(loadingElements, "barFill");

    const JsonReader messages = root.Child("messages");
    c.messages.messageTimeInterval = Duration(messages, "m_MessageTimeInterval", true);
    c.messages.messageDuration = Duration(messages, "m_MessageDuration", false);
    c.messages.yMove = messages.Int("m_YMove");
    // The distance is a whole number, and 0, which means no movement, is accepted.
    if (c.messages.yMove < 0 || c.messages.yMove > 2400) messages.Fail("'m_YMove' must lie in 0..2400");
    const JsonReader messageElements = messages.Child("elements");
    c.messages.parent = ElementOf(messageElements, "parent");
    c.messages.toast = ElementOf(messageElements, "toast");
    c.messages.label = ElementOf(messageElements, "label");
    // Comes after both sections, because any key not read by then is treated as unknown.
    root.RejectUnread();
    return c;
}

// Returns plain pointers to components that live in the scene, so they are valid only as long as
// those objects exist.
OverlaySceneObjects BuildOverlays(Engine::Scene& scene, Engine::Transform& canvasRoot, const OverlayContent& content) {
    OverlaySceneObjects out;
    out.loading = &BuildLoadingScreen(scene, content.loading);

    const OverlayContent::Messages& c = content.messages;
    scene.BeginBuild();
    Engine::GameObject& parent = Rect(scene, &canvasRoot, "InGameMessages", c.parent);
    auto& manager = parent.AddComponent<InGameMessageManager>();
    manager.m_InGameMessageTemplate = MessageTemplate(c);
    // The manager sits on the same object that serves as the parent for messages, so moving the
    // "InGameMessages" element moves the toasts with it.
    manager.m_MessageParent = &parent.transform();
    manager.m_MessageTimeInterval = c.messageTimeInterval;
    manager.m_MessageDuration = c.messageDuration;
    manager.m_YMove = c.yMove;
    scene.EndBuild(parent);
    out.messages = &manager;
    return out;
}
