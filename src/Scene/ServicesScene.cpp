/*
 * Loads the configuration and look of the outside services, then builds the objects that run and
 * show them. LoadServicesContent turns two files into one ServicesContent, whose element list is
 * indexed by the ServicesElement enum. BuildServices hands that content to a Builder, which three
 * helpers use to make the debug panel, the ad-break notice and the ad canvas. The service
 * components come first, because the helpers take references to them to fill in their fields, hook
 * buttons to them or store them. The panel, the notice, the banner and the test ad start inactive,
 * and EnableDebugPanel later shows the panel.
 */
#include "Scene/ServicesScene.h"

#include <nlohmann/json.hpp>

#include "Core/AdManager.h"
#include "Core/AdSettings.h"
#include "Core/BrickwiseDebugger.h"
#include "Core/LocalAdScreen.h"
#include "Core/SDKEventManager.h"
#include "Core/SDKManager.h"
#include "Core/ServicesHost.h"
#include "Game/Panels/ReviewPromt.h"
#include "Scene/JsonReader.h"
#include "Scene/UIElements.h"
#include "UI/UIButton.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Platform/EventLog.h"
#include "engine/Platform/LocalServices.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"

using Element = ServicesContent::Element;
using Name = ServicesElement;
using Engine::GameObject;
using Engine::Transform;
namespace Core = Quillmoor::Core;

namespace {

// Each element's section of the file and its key there, in the enum's order.
struct ElementKey {
    const char* section;
    const char* key;
};
#define SERVICES_UI_ELEMENT_KEY(section, key) {#section, #key},
// Expanded from the same macro list as the enum, so an entry's index equals its ServicesElement
// value. Adding an element to that list extends both together; a table written by hand could drift
// and give elements the wrong look.
const ElementKey kElementKeys[] = {SERVICES_UI_ELEMENTS(SERVICES_UI_ELEMENT_KEY)};
#undef SERVICES_UI_ELEMENT_KEY

// Shorthand over the shared placing and painting functions, with the scene and the content bound
// once. It keeps references to both, so it must not outlive either; BuildServices makes it as a
// local and drops it on return.
class Builder {
public:
    Builder(Engine::Scene& scene, const ServicesContent& content) : m_Scene(scene), m_Content(content) {}

    const Element& E(ServicesElement name) const { return m_Content.element(name); }

    GameObject& Rect(Transform* parent, const std::string& name, const Element& e) {
        return PlaceElement(m_Scene, parent, name, e);
    }

    GameObject& Stretch(Transform* parent, const std::string& name) { return StretchElement(m_Scene, parent, name); }

    Engine::Image& Fill(GameObject& go, const Element& e, bool catchesPointer) {
        return PaintElement(go, e, catchesPointer);
    }

    // Adds centred bold text to an object that already has its place. Without `outline` the text's
    // own outline settings are left as they are. The label never takes the pointer, so a press on
    // a button's words goes to the button beneath them.
    Engine::Text& Label(GameObject& go, const std::string& text, int fontSize, const Engine::Color& color,
                        bool outline) {
        auto& label = go.AddComponent<Engine::Text>();
        label.text = text;
        label.fontSize = fontSize;
        label.bold = true;
        label.alignment = Engine::Text::Anchor::MiddleCenter;
        label.color = color;
        if (outline) {
            label.outlineColor = m_Content.outlineColor;
            label.outlineWidth = m_Content.outlineWidth;
        }
        label.raycastTarget = false;
        return label;
    }

    // A text element: placed, in the element's colour.
    Engine::Text& Text(Transform* parent, const std::string& name, const Element& e, bool outline = true) {
        return Label(Rect(parent, name, e), e.text, e.fontSize, e.color, outline);
    }

    // A rounded button with its label.
    GameObject& Button(Transform* parent, const std::string& name, const Element& e) {
        GameObject& go = Rect(parent, name, e);
        Fill(go, e, true);
        go.AddComponent<Engine::Button>();
        // The label stretches over the button and uses the shared text colour, not the element's
        // own as Text does. A label in the button's own colour would vanish into a background
        // painted with it.
        Label(Stretch(&go.transform(), "Label"), e.text, e.fontSize, m_Content.textColor, true);
        return go;
    }

private:
    Engine::Scene& m_Scene;
    const ServicesContent& m_Content;
};

// The ad-break notice over a dimming backdrop, both hidden, under the screen canvas.
void BuildAdBreak(Engine::Scene& scene, Builder& b, Transform& canvasRoot, Core::AdManager& ads) {
    // The notice and its backdrop are made and wired between BeginBuild and EndBuild. The
    // AdManager belongs to an earlier bracket that has already closed, so its three fields below
    // are still unset when that one ends.
    scene.BeginBuild();
    GameObject& root = b.Stretch(&canvasRoot, "AdBreak");
    GameObject& backdropHolder = b.Stretch(&root.transform(), "AdBreakBackdrop");
    GameObject& backdropImage = b.Stretch(&backdropHolder.transform(), "Image");
    Engine::Image& image = b.Fill(backdropImage, b.E(Name::adBreak_backdrop), true);
    auto& backdropButton = backdropImage.AddComponent<Engine::Button>();
    auto& backdrop = backdropHolder.AddComponent<TransparentBackgroundController>();
    backdrop.m_Background = &image;
    backdrop.m_Button = &backdropButton;

    // A later sibling of the backdrop, so it draws over the dimming and not under it.
    GameObject& notice = b.Rect(&root.transform(), "AdBreakNotice", b.E(Name::adBreak_notice));
    b.Fill(notice, b.E(Name::adBreak_notice), true);
    auto& group = notice.AddComponent<Engine::CanvasGroup>();
    // Never shown yet: transparent, so removing it before it was shown does nothing.
    group.SetAlpha(0.0f);
    b.Text(&notice.transform(), "Title", b.E(Name::adBreak_title));
    b.Text(&notice.transform(), "Message", b.E(Name::adBreak_message));
    // A bare rectangle with no image or text; it only marks a place, which the AdManager receives
    // as a RectTransform.
    GameObject& reward = b.Rect(&notice.transform(), "RewardPosition", b.E(Name::adBreak_reward));
    notice.SetActive(false);

    ads.m_TransparentBackgroundController = &backdrop;
    ads.m_AdBreakGroup = &group;
    ads.m_RewardPosition = reward.GetComponent<Engine::RectTransform>();
    scene.EndBuild(root);
}

// The developer panel at the right side of the screen, hidden until EnableDebugPanel.
GameObject& BuildDebugPanel(Engine::Scene& scene, Builder& b, Transform& canvasRoot, const ServicesContent& content,
                            Core::BrickwiseDebugger& debugger, Core::AdManager& ads, Core::SDKManager& sdk,
                            bool doubleBlocksOn) {
    scene.BeginBuild();
    GameObject& panel = b.Rect(&canvasRoot, "DebugPanel", b.E(Name::debugPanel_panel));
    b.Fill(panel, b.E(Name::debugPanel_panel), true);
    Transform* pt = &panel.transform();

    // Makes a button in the panel and adds the game's UIButton beside the engine's Button, linking
    // the two through m_Button. The level buttons need this form because the debugger's fields
    // hold UIButtons; the ad buttons below use the engine's Button directly.
    auto uiButton = [&](const std::string& name, const Element& e) -> Quillmoor::UI::UIButton& {
        GameObject& go = b.Button(pt, name, e);
        auto& button = go.AddComponent<Quillmoor::UI::UIButton>();
        button.m_Button = go.GetComponent<Engine::Button>();
        return button;
    };
    debugger.m_NextLevelButton = &uiButton("NextLevelButton", b.E(Name::debugPanel_nextLevel));
    debugger.m_PreviousLevelButton = &uiButton("PreviousLevelButton", b.E(Name::debugPanel_previousLevel));

    // The toggle shows its state by its colour and label.
    const Element& toggleLook = b.E(Name::debugPanel_doubleBlocks);
    GameObject& toggleObject = b.Rect(pt, "DoubleBlockToggle", toggleLook);
    Engine::Image& toggleImage = b.Fill(toggleObject, toggleLook, true);
    auto& toggle = toggleObject.AddComponent<Engine::Toggle>();
    // Sets the starting state without raising onValueChanged, so building the panel does not count
    // as the player switching double blocks.
    toggle.SetIsOnWithoutNotify(doubleBlocksOn);
    Engine::Text& toggleLabel =
        b.Label(b.Stretch(&toggleObject.transform(), "Label"), "", toggleLook.fontSize, content.textColor, true);
    // The listeners keep Refs and test Get() on each call instead of holding plain references, so
    // a callback that finds its target gone does nothing.
    const Engine::Ref<Engine::Image> imageRef(toggleImage);
    const Engine::Ref<Engine::Text> labelRef(toggleLabel);
    const Engine::Color on = toggleLook.color, off = content.debugOffColor;
    const std::string text = toggleLook.text;
    // Paints the toggle for a state. With an authored text of "Blocks", true gives "Blocks on" in
    // the element's colour and false gives "Blocks off" in debugOffColor. The colours and the text
    // are copied in, so the listener does not depend on `content` after the build.
    auto show = [imageRef, labelRef, on, off, text](bool isOn) {
        if (Engine::Image* i = imageRef.Get()) i->color = isOn ? on : off;
        if (Engine::Text* t = labelRef.Get()) t->text = text + (isOn ? " on" : " off");
    };
    // Called by hand once, because the silent set above told no listener; without it the label
    // would stay blank until the first switch.
    show(doubleBlocksOn);
    const Engine::Ref<Core::BrickwiseDebugger> debuggerRef(debugger);
    toggle.onValueChanged.AddListener([debuggerRef](bool) {
        if (Core::BrickwiseDebugger* d = debuggerRef.Get()) d->DoubleBlockChanged();
    });
    toggle.onValueChanged.AddListener(show);
    debugger.m_DoubleBLockToggle = &toggle;

    // The ad entry points, for trying the ads out.
    const Engine::Ref<Core::AdManager> adsRef(ads);
    const Engine::Ref<Core::SDKManager> sdkRef(sdk);
    b.Button(pt, "AdBreakButton", b.E(Name::debugPanel_adBreakButton))
        .GetComponent<Engine::Button>()
        ->onClick.AddListener([adsRef] {
            if (Core::AdManager* a = adsRef.Get()) a->ForceInterstitialSequence(0.0f);
        });
    b.Button(pt, "RewardedButton", b.E(Name::debugPanel_rewardedButton))
        .GetComponent<Engine::Button>()
        ->onClick.AddListener([sdkRef] {
            if (Core::SDKManager* s = sdkRef.Get()) s->RVRequested("debug_panel");
        });
    // Switched off inside the build bracket, so the panel is already inactive when EndBuild runs.
    panel.SetActive(false);
    scene.EndBuild(panel);
    return panel;
}

// The test network's own screen: the banner strip and the full-screen test ad.
Core::LocalAdScreen& BuildAdScreen(Engine::Scene& scene, Builder& b, const ServicesContent& content,
                                   Core::ServicesHost& host) {
    // This canvas is a root of its own, not a child of the screen canvas, so its sorting order
    // places it against the others: 90 by default, under the loading screen's default of 100.
    scene.BeginBuild();
    GameObject& root = scene.CreateGameObject("AdCanvas");
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.renderMode = Engine::Canvas::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = content.sortingOrder;
    canvas.referenceResolution = {1080.0f, 2400.0f};
    Transform* rt = &root.transform();

    const Element& bannerLook = b.E(Name::banner_banner);
    GameObject& banner = b.Rect(rt, "Banner", bannerLook);
    // As wide as the screen, whatever its shape.
    auto* bannerRect = banner.GetComponent<Engine::RectTransform>();
    // The anchors run from 0 to 1 across, so a width delta of 0 means exactly the parent's width:
    // 1080 on a canvas 1080 wide, 1200 on one 1200 wide. The authored width is dropped. Both
    // vertical anchors are equal, so the authored height is used as it stands.
    bannerRect->SetAnchors({0.0f, bannerLook.anchor.y}, {1.0f, bannerLook.anchor.y});
    bannerRect->SetSizeDelta({0.0f, bannerLook.size.y});
    b.Fill(banner, bannerLook, true);
    banner.AddComponent<Engine::Button>();
    GameObject& badge = b.Rect(&banner.transform(), "Badge", b.E(Name::banner_badge));
    // The badge does not catch the pointer, so a tap on it still reaches the banner's button.
    b.Fill(badge, b.E(Name::banner_badge), false);
    b.Label(b.Stretch(&badge.transform(), "Label"), b.E(Name::banner_badge).text, b.E(Name::banner_badge).fontSize,
            b.E(Name::banner_label).color, false);
    Engine::Text& bannerText = b.Text(&banner.transform(), "Label", b.E(Name::banner_label), false);
    banner.SetActive(false);

    GameObject& screen = b.Stretch(rt, "TestAd");
    b.Fill(screen, b.E(Name::testAd_screen), true);
    screen.AddComponent<Engine::Button>();
    b.Text(&screen.transform(), "Title", b.E(Name::testAd_title));
    Engine::Text& detail = b.Text(&screen.transform(), "Detail", b.E(Name::testAd_detail), false);
    b.Button(&screen.transform(), "LearnMore", b.E(Name::testAd_learnMore));
    b.Text(&screen.transform(), "Hint", b.E(Name::testAd_hint), false);
    screen.SetActive(false);

    // The view sits on the canvas root and not on the parts it shows, so hiding the banner or the
    // test ad does not deactivate the view itself.
    auto& view = root.AddComponent<Core::LocalAdScreen>();
    view.m_Host = &host;
    view.m_Banner = &banner;
    view.m_BannerText = &bannerText;
    view.m_Fullscreen = &screen;
    view.m_FullscreenDetail = &detail;
    // Called after the five fields above are set and before the bracket closes. Keep new fields
    // above this call.
    view.Wire();
    scene.EndBuild(root);
    return view;
}

}  // namespace

ServicesContent LoadServicesContent(const std::string& uiPath, const std::string& configPath) {
    ServicesContent c;
    c.config = Engine::ServiceConfig::Load(configPath);

    const nlohmann::json doc = JsonReader::LoadFile(uiPath);
    const JsonReader root(doc, uiPath, "root");
    c.sortingOrder = root.Int("sortingOrder", 90);
    const JsonReader style = root.Child("style");
    c.textColor = style.Colour("textColor");
    c.outlineColor = style.Colour("outlineColor");
    c.outlineWidth = ReadOutlineWidth(style);
    // Section by section, each element put at its enum's place.
    c.elements.resize(std::size(kElementKeys));
    // Reads each section once, at its first entry in the table. Banner fills indexes 0 to 2: index
    // 0 reads all three, 1 and 2 are skipped as seen, and 3 starts testAd. Entries of one section
    // need not stand together, since `at` remembers where each belongs.
    for (std::size_t first = 0; first < std::size(kElementKeys); ++first) {
        // Held as a std::string so that the comparisons below go by content; comparing the two
        // char pointers would test addresses.
        const std::string section = kElementKeys[first].section;
        bool seen = false;
        for (std::size_t i = 0; i < first; ++i) seen = seen || section == kElementKeys[i].section;
        if (seen) continue;
        std::vector<const char*> keys;
        std::vector<std::size_t> at;
        for (std::size_t i = first; i < std::size(kElementKeys); ++i)
            if (section == kElementKeys[i].section) {
                keys.push_back(kElementKeys[i].key);
                at.push_back(i);
            }
        // `keys` and `at` grow in step, so the k-th element read belongs at index at[k]. This
        // relies on the reader returning elements in the order of the keys it was given.
        const std::vector<Element> read = ReadUIElements(root.Child(section.c_str()).Child("elements"), keys);
        for (std::size_t k = 0; k < at.size(); ++k) c.elements[at[k]] = read[k];
    }
    c.debugOffColor = root.Child("debugPanel").Colour("offColor");
    // Must stay after the last read from the file, debugPanel's colour included, since a key read
    // later would still count as unread here.
    root.RejectUnread();
    return c;
}

// Runs in a fixed order: ad settings, the service objects in one bracket, then the three screens.
// The returned struct refers to objects owned by the scene.
ServicesSceneObjects BuildServices(Engine::Scene& scene, Transform& canvasRoot, const ServicesContent& content,
                                   bool doubleBlocksOn) {
    ServicesSceneObjects out;
    Builder b(scene, content);
    Core::AdSettings::Configure(content.config);

    // The host first: it installs the services when it wakes and advances them before anything
    // else updates.
    scene.BeginBuild();
    GameObject& services = scene.CreateGameObject("Services");
    auto& host = services.AddComponent<Core::ServicesHost>();
    // Handed over before the bracket closes, because the host installs its services on waking. The
    // host takes ownership through the unique_ptr.
    host.SetServices(std::make_unique<Engine::LocalServices>(content.config, Engine::EventLog::DefaultFilePath()));
    GameObject& sdkObject = scene.CreateGameObject("SDK", &services.transform());
    auto& settings = sdkObject.AddComponent<Core::AdSettings>();
    auto& events = sdkObject.AddComponent<Core::SDKEventManager>();
    auto& ads = sdkObject.AddComponent<Core::AdManager>();
    ads.m_AdSettings = &settings;
    auto& sdk = sdkObject.AddComponent<Core::SDKManager>();
    sdk.m_SDKEventManager = &events;
    sdk.m_AdManager = &ads;
    auto& review = scene.CreateGameObject("ReviewPromt", &services.transform()).AddComponent<ReviewPromt>();
    auto& debugger =
        scene.CreateGameObject("BrickwiseDebugger", &services.transform()).AddComponent<Core::BrickwiseDebugger>();
    scene.EndBuild(services);

    // The ad break dims everything on the screen canvas, the debug panel too.
    out.debugPanel = &BuildDebugPanel(scene, b, canvasRoot, content, debugger, ads, sdk, doubleBlocksOn);
    BuildAdBreak(scene, b, canvasRoot, ads);
    out.adScreen = &BuildAdScreen(scene, b, content, host);

    out.host = &host;
    out.sdkManager = &sdk;
    out.sdkEventManager = &events;
    out.adManager = &ads;
    out.reviewPrompt = &review;
    out.debugger = &debugger;
    return out;
}

// Two separate steps, since the debugger lives under the Services object and not in the panel.
// Each is checked by itself, so a missing one does not stop the other, and the flag is set before
// the panel becomes active.
void EnableDebugPanel(const ServicesSceneObjects& objects) {
    if (Core::BrickwiseDebugger* debugger = objects.debugger.Get()) debugger->m_ForceDebugger = true;
    if (Engine::GameObject* panel = objects.debugPanel.Get()) panel->SetActive(true);
}
