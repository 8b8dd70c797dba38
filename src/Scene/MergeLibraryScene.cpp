/*
 * Turns the merge library's JSON description into checked content and then into scene objects.
 * LoadMergeLibraryContent must come first: it stores numbers and elements in the order of their
 * enums, and the builder and both templates look them up by enum value. BuildMergeLibrary makes
 * the open button, the backdrop and the catalogue window, then hands the library panel pointers to
 * them together with two prefabs, one for tabs and one for rows. The prefabs refer to the content
 * instead of copying it, so they can be used only while it is alive.
 */
#include "Scene/MergeLibraryScene.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Panels/ItemLine.h"
#include "Game/Panels/ItemPage.h"
#include "Game/Panels/MaterialDiscoveryPanel.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "Scene/JsonReader.h"
#include "Scene/UIElements.h"
#include "UI/UIButton.h"
#include "UI/UIIcon.h"
#include "UI/UIPanel.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Element = MergeLibraryContent::Element;
using Name = LibraryElement;
using Value = LibraryValue;

namespace {

// Expanded from the same list as LibraryElement, so an index here and an enum value name the same
// element: openButton is 0, backdrop is 1. Add new elements to the list in the header, not here.
const char* const kElementKeys[] = {LIBRARY_UI_ELEMENTS(UI_ELEMENT_KEY)};

// The JSON key of one number and the range it must lie in, with both ends allowed.
struct ValueRule {
    const char* name;
    float min, max;
};
// The key is turned into a string, so X(rowHeight, 50.0f, 1000.0f) becomes {"rowHeight", 50.0f,
// 1000.0f}.
#define LIBRARY_UI_VALUE_RULE(key, min, max) {#key, min, max},
// Row order equals the order of LibraryValue. The loader appends one number per row, and value()
// then uses the enum as an index into that list.
const ValueRule kValueRules[] = {LIBRARY_UI_VALUES(LIBRARY_UI_VALUE_RULE)};
#undef LIBRARY_UI_VALUE_RULE

// Creates the library's elements from their descriptions; works inside templates too.
class Parts {
public:
    // Keeps a reference only, so a Parts object must not outlive the content it was given.
    explicit Parts(const MergeLibraryContent& content) : m_Content(content) {}

    const Element& E(LibraryElement name) const { return m_Content.element(name); }

    // Places the element in whichever scene is current and dereferences that pointer, so a scene
    // must be current before this is called.
    static GameObject& Rect(Transform* parent, const std::string& name, const Element& e) {
        return PlaceElement(*Engine::Scene::current(), parent, name, e);
    }

    static GameObject& Stretch(Transform* parent, const std::string& name) {
        return StretchElement(*Engine::Scene::current(), parent, name);
    }

    // Of the parts built here, only the buttons, the tab and the catalogue window pass true for
    // catchesPointer; the others are decoration.
    static Engine::Image& Panel(GameObject& go, const Element& e, bool catchesPointer = false) {
        return PaintElement(go, e, catchesPointer);
    }
    static Engine::Image& Panel(Transform* parent, const std::string& name, const Element& e,
                                bool catchesPointer = false) {
        return Panel(Rect(parent, name, e), e, catchesPointer);
    }

    // Adds the text to an object that already exists, so the caller decides whether the label has
    // its own place or stretches over a parent.
    Engine::Text& Label(GameObject& go, const Element& e) const {
        auto& label = go.AddComponent<Engine::Text>();
        label.text = e.text;
        label.fontSize = e.fontSize;
        label.bold = true;
        label.alignment = Engine::Text::Anchor::MiddleCenter;
        // White stands for "no colour of its own" and falls back to the shared text colour. An
        // element therefore gets white text only when textColor itself is white.
        label.color = e.color != Color::White() ? e.color : m_Content.textColor;
        label.outlineColor = m_Content.outlineColor;
        label.outlineWidth = m_Content.outlineWidth;
        // The label lies over its button's image and must not take the pointer from it.
        label.raycastTarget = false;
        return label;
    }

    // A rounded button with its label (the element's text) and the widget that pops it.
    Quillmoor::UI::UIButton& Button(Transform* parent, const std::string& name, const Element& e) const {
        GameObject& go = Rect(parent, name, e);
        Panel(go, e, true);
        // Wired here, not on waking: the library adds its click handlers while the buttons are
        // still hidden and asleep.
        auto& clickable = go.AddComponent<Engine::Button>();
        // An element without text gets no label object at all, only the painted button.
        if (!e.text.empty()) {
            // The element's colour has already painted the button's face. Setting the copy to
            // white makes Label use the shared text colour, so the text does not vanish into a
            // face of the same colour.
            Element label = e;
            label.color = Color::White();
            Label(Stretch(&go.transform(), "Label"), label);
        }
        auto& button = go.AddComponent<Quillmoor::UI::UIButton>();
        button.m_ActivateDuration = m_Content.value(Value::m_ActivateDuration);
        button.m_Button = &clickable;
        return button;
    }

private:
    const MergeLibraryContent& m_Content;
};

// A tab: its button with the material's icon, rising when selected over a highlight, and the
// page it opens with the column of items and the discovery bar.
Engine::Prefab PageTemplate(const MergeLibraryContent& content) {
    // The function runs when a copy is made, after PageTemplate has returned. The captured
    // reference leads to the caller's content object, which must still exist then.
    return Engine::Prefab{
        "ItemPage", [&content](GameObject& root) {
            const Parts p(content);
            root.AddComponent<Engine::RectTransform>();
            {
                auto& rt = *root.GetComponent<Engine::RectTransform>();
                // Anchors at opposite corners and no extra size make the root as large as its
                // parent, so the page and the tab below are placed against the parent's rectangle.
                rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
                rt.SetSizeDelta({0.0f, 0.0f});
            }
            auto& page = root.AddComponent<ItemPage>();
            page.m_RowHeight = content.value(Value::rowHeight);
            page.m_ColumnFitHeight = content.value(Value::columnFitHeight);

            // The page first, so the tabs draw over its top edge.
            GameObject& panel = Parts::Rect(&root.transform(), "Page", p.E(Name::page));
            Parts::Panel(panel, p.E(Name::page));
            GameObject& column = Parts::Rect(&panel.transform(), "Column", p.E(Name::column));
            Engine::Image& bar = Parts::Panel(&panel.transform(), "CompletenessBar", p.E(Name::completenessBar));
            Engine::Image& fill = Parts::Panel(&bar.transform(), "Fill", p.E(Name::completenessFill));
            // A filled image shows a share of its width: 0.5 paints half of the bar. It starts
            // empty, and the page reaches it through m_CompletenessBarFill.
            fill.type = Engine::Image::Type::Filled;
            fill.fillMethod = Engine::Image::FillMethod::Horizontal;
            fill.SetFillAmount(0.0f);
            Engine::Text& ratio =
                p.Label(Parts::Rect(&panel.transform(), "CompletenessText", p.E(Name::completenessText)),
                        p.E(Name::completenessText));

            GameObject& tab = Parts::Rect(&root.transform(), "TabButton", p.E(Name::tabButton));
            Parts::Panel(tab, p.E(Name::tabButton), true);
            auto& tabClickable = tab.AddComponent<Engine::Button>();
            // Created before the icon so that the icon draws over the highlight.
            Engine::Image& selected = Parts::Panel(&tab.transform(), "Selected", p.E(Name::tabSelected));
            auto& selectedGroup = selected.gameObject().AddComponent<Engine::CanvasGroup>();
            // The highlight covers part of the tab and must let presses through to the tab's
            // button.
            selectedGroup.blocksRaycasts = false;
            Engine::Image& icon = Parts::Panel(&tab.transform(), "Icon", p.E(Name::tabIcon));
            icon.preserveAspect = true;
            auto& uiIcon = tab.AddComponent<Quillmoor::UI::UIIcon>();
            // Only the icon's own transform is handed over, so the tab, its highlight and its
            // clickable area stay in place when the icon rises.
            uiIcon.m_Icon = &icon.transform();
            uiIcon.m_BackgroundSelected = &selectedGroup;
            uiIcon.m_SelectPositionYDiff = content.value(Value::m_SelectPositionYDiff);
            uiIcon.m_Duration = content.value(Value::m_Duration);
            auto& tabButton = tab.AddComponent<Quillmoor::UI::UIButton>();
            tabButton.m_ActivateDuration = content.value(Value::m_ActivateDuration);
            tabButton.m_UIIcon = &uiIcon;
            tabButton.m_Button = &tabClickable;

            // Wired inside the function, so each copy of the page points at its own parts and not
            // at those of another copy.
            page.m_ButtonRectTransform = tab.GetComponent<Engine::RectTransform>();
            page.m_PanelOpenButton = &tabButton;
            page.m_ButtonIcon = &icon;
            page.m_LinesParent = column.GetComponent<Engine::RectTransform>();
            page.m_ParentPanel = panel.GetComponent<Engine::RectTransform>();
            page.m_CompletenessBarFill = &fill;
            page.m_CompletenessRatioText = &ratio;
        }};
}

// An item row: the icon on one side and an arrow down to the other side, where the next row's
// icon sits. The arrow's own object is unrotated so that mirroring it mirrors the slant.
Engine::Prefab RowTemplate(const MergeLibraryContent& content) {
    return Engine::Prefab{"ItemLine", [&content](GameObject& root) {
                              const Parts p(content);
                              auto& rt = root.AddComponent<Engine::RectTransform>();
                              // Only the row element's size is used. Its position and colour are
                              // not read here.
                              rt.SetSizeDelta(p.E(Name::row).size);
                              Engine::Image& icon = Parts::Panel(&root.transform(), "Icon", p.E(Name::rowIcon));
                              icon.preserveAspect = true;
                              GameObject& arrow = Parts::Rect(&root.transform(), "Arrow", p.E(Name::arrow));
                              Engine::Image& arrowImage = Parts::Panel(arrow, p.E(Name::arrow));
                              // The head is a child of the shaft, so it follows the shaft's
                              // placement and slant. Moving it directly under the arrow would
                              // break that.
                              Engine::Image& shaft = Parts::Panel(&arrow.transform(), "Shaft", p.E(Name::arrowShaft));
                              Parts::Panel(&shaft.transform(), "Head", p.E(Name::arrowHead));
                              auto& line = root.AddComponent<ItemLine>();
                              line.m_MaterialIcon = &icon;
                              line.m_Arrow = &arrowImage;
                          }};
}

}  // namespace

// Reads the style, the numbers and the elements in turn, and stops at the first entry that breaks
// a rule, so a returned content has one value per enum entry.
MergeLibraryContent LoadMergeLibraryContent(const std::string& path) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    MergeLibraryContent c;

    const JsonReader style = root.Child("style");
    c.textColor = style.Colour("textColor");
    c.outlineColor = style.Colour("outlineColor");
    c.outlineWidth = ReadOutlineWidth(style);

    const JsonReader values = root.Child("values");
    for (const ValueRule& rule : kValueRules) {
        const float v = values.Float(rule.name);
        // Written as a negated "in range" so that NaN is refused too, since each comparison with
        // NaN is false. For rowHeight, 50 passes and 49.9 fails.
        if (!(v >= rule.min && v <= rule.max))
            values.Fail(std::string("'") + rule.name + "' must lie in " + std::to_string(rule.min) + ".." +
                        std::to_string(rule.max));
        c.values.push_back(v);
    }

    const JsonReader elements = root.Child("elements");
    c.elements = ReadUIElements(elements, kElementKeys);
    // Must stay last: a key counts as unknown only once all the known ones have been read.
    root.RejectUnread();
    return c;
}

// Builds the parts from back to front under one holder, fills in the panel's pointers once those
// parts exist, and returns the panel, which belongs to the scene.
MergeLibraryPanel& BuildMergeLibrary(Engine::Scene& scene, Transform& canvasRoot, const EvolutionLinesSO& lines,
                                     const MergeLibraryContent& content) {
    const Parts p(content);
    // Parts places objects in the current scene, so the target is made current for the build and
    // the former one is put back at the end.
    Engine::Scene* previous = Engine::Scene::current();
    scene.MakeCurrent();
    scene.BeginBuild();
    GameObject& holder = Parts::Stretch(&canvasRoot, "MergeLibraryPanel");
    auto& library = holder.AddComponent<MergeLibraryPanel>();
    library.m_ActivateDuration = content.value(Value::m_ActivateDuration);
    library.m_EvolutionLinesSO = &lines;
    // The cast drops the fraction: 256.9 becomes 256. The loader's range of 16..1024 keeps the
    // result positive.
    library.m_IconSize = static_cast<int>(content.value(Value::iconSize));

    // The button pops by its own scale, so its pulse sits on a holder in its place.
    GameObject& pulseHolder = Parts::Rect(&holder.transform(), "OpenButtonPulse", p.E(Name::openButton));
    auto& pulse = pulseHolder.AddComponent<UIPulseAnimation>();
    pulse.m_OverrideTargetScale = true;
    library.m_OpenButtonPulse = &pulse;
    // The holder already carries the element's placement, so the button inside gets a neutral one.
    // Otherwise it would apply twice: an element turned by 10 degrees would show at 20.
    Element centred = p.E(Name::openButton);
    centred.anchor = centred.pivot = {0.5f, 0.5f};
    centred.position = {0.0f, 0.0f};
    centred.rotation = 0.0f;
    Quillmoor::UI::UIButton& open = p.Button(&pulseHolder.transform(), "OpenButton", centred);
    open.gameObject().SetActive(false);

    // The dimming backdrop keeps its controller on an object that stays active; only its image
    // comes and goes.
    GameObject& backdrop = Parts::Stretch(&holder.transform(), "CatalogueBackdrop");
    GameObject& backdropImageObject = Parts::Stretch(&backdrop.transform(), "Image");
    auto& backdropImage = backdropImageObject.AddComponent<Engine::Image>();
    // The backdrop stretches over the whole holder, so its element supplies only the colour.
    backdropImage.color = p.E(Name::backdrop).color;
    auto& backdropButton = backdropImageObject.AddComponent<Engine::Button>();
    auto& controller = backdrop.AddComponent<TransparentBackgroundController>();
    controller.m_Background = &backdropImage;
    controller.m_Button = &backdropButton;

    // Comes after the backdrop, so it draws above it, and catches the pointer so that a press on
    // its bare area does not reach the backdrop's button.
    Engine::Image& window = Parts::Panel(&holder.transform(), "Catalogue", p.E(Name::window), true);
    GameObject& windowObject = window.gameObject();
    p.Label(Parts::Rect(&windowObject.transform(), "Title", p.E(Name::title)), p.E(Name::title));
    // The window pops by its own scale, so the fit to the screen sits on a child.
    GameObject& inner = Parts::Rect(&windowObject.transform(), "Content", p.E(Name::content));
    // Scales the pages only. The title and the close button hang on the window itself and keep
    // their authored size.
    inner.transform().SetLocalScale(content.value(Value::contentScale));
    GameObject& pages = Parts::Rect(&inner.transform(), "Pages", p.E(Name::pagesParent));
    Quillmoor::UI::UIButton& close = p.Button(&windowObject.transform(), "CloseButton", p.E(Name::closeButton));
    auto& catalogue = windowObject.AddComponent<MaterialDiscoveryPanel>();
    catalogue.m_ActivateDuration = content.value(Value::m_ActivateDuration);
    catalogue.m_TransparentBackgroundController = &controller;
    catalogue.m_FitToScreen = true;
    // Hidden only after its children and components are in place.
    windowObject.SetActive(false);

    library.m_OpenButton = &open;
    library.m_CloseButton = &close;
    library.m_CataloguePanel = &catalogue;
    library.m_PagesParent = pages.GetComponent<Engine::RectTransform>();
    library.m_ItemPageTemplate = PageTemplate(content);
    library.m_ItemLineTemplate = RowTemplate(content);
    scene.EndBuild(holder);
    // If no scene was current before, the new one stays current.
    if (previous) previous->MakeCurrent();
    return library;
}
