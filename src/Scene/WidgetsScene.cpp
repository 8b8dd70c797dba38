/*
 * Reads the widget settings from JSON and adds the small helpers that sit over an already built
 * screen: the effects hub with its coin flight, the drag hint, button pulses and fitted speech
 * bubbles. BuildWidgets works on the objects the screen builder left in GameSceneObjects and skips
 * a helper whose panel is absent, so those panels must exist before it runs. A separate step wraps
 * the debug panel in a sliding bar at the right edge. Both builders make the given scene current
 * while they work, bracket the creation of their objects with BeginBuild and EndBuild, and then
 * put the former current scene back.
 */
#include "Scene/WidgetsScene.h"

#include "Core/UIManager.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Panels/SideButton.h"
#include "Game/Panels/TextRectFitter.h"
#include "Game/Panels/UIPulseAnimation.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/DragHintWatcher.h"
#include "Game/Tutorial/TutorialPanel.h"
#include "InGameVFX/InGameVFXManager.h"
#include "Scene/GameScene.h"
#include "Scene/InGameVFXScene.h"
#include "Scene/JsonReader.h"
#include "Scene/UIElements.h"
#include "UI/ProgressionBarController.h"
#include "UI/SoftCurrencyPanel.h"
#include "UI/UIButton.h"
#include "VFX/CoinFlight.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

using Engine::GameObject;
using Engine::Transform;
using Element = UIContent::Element;

// Each block of the file is named after the component it feeds, and the reader call chosen for a
// value sets its rule: Positive where zero makes no sense, NonNegative where zero is a valid
// setting, FloatIn and IntIn where both ends are bounded.
WidgetsContent LoadWidgetsContent(const std::string& path) {
    const JsonReader root = JsonReader::Open(path);
    WidgetsContent c;
    const JsonReader side = root.Child("SideButton");
    c.panelOpenDuration = side.Positive("m_PanelOpenDuration");
    c.panelOpenCurve = side.Curve("m_PanelOpenCurve");
    c.tab = ReadUIElement(side.Child("tab"));
    c.openText = side.String("openText");
    c.closeText = side.String("closeText");
    const JsonReader hint = root.Child("TutorialPanel");
    c.hintSpeed = hint.Positive("m_Speed");
    c.hintDelay = hint.NonNegative("m_Delay");
    c.hintScale = hint.FloatIn("m_Scale", 0.1f, 10.0f);
    c.hintMoveCurve = hint.Curve("m_MoveCurve");
    c.hintIdleSeconds = hint.Positive("idleSeconds");
    c.hintLastLevel = hint.IntIn("lastLevel", 0, 1000);
    const JsonReader fit = root.Child("TextRectFitter");
    c.fitterPadding = fit.NonNegative("m_Padding");
    c.fitterMinSize = fit.NonNegative("m_MinSize");
    c.fitterMaxSize = fit.NonNegative("m_MaxSize");
    c.fitterLineCharacters = fit.IntIn("lineCharacters", 0, 1000);
    const JsonReader pulse = root.Child("UIPulseAnimation");
    c.pulseTime = pulse.Positive("m_PulseTime");
    c.pulseTargetScale = pulse.FloatIn("m_TargetScale", 0.1f, 10.0f);
    // Has to follow the last read, because it rejects entries that have not been read by then. A
    // new key in the file therefore needs its own read above this line.
    root.RejectUnread();
    return c;
}

namespace {

// The kit's pieces; the hint's shapes never catch the pointer.
GameObject& Rect(Engine::Scene& scene, Transform* parent, const std::string& name, const Element& e) {
    // Only places the element; Shape goes through here and then paints the result, so use this one
    // for holders that should draw nothing themselves.
    return PlaceElement(scene, parent, name, e);
}
GameObject& Stretch(Engine::Scene& scene, Transform* parent, const std::string& name) {
    return StretchElement(scene, parent, name);
}
Engine::Image& Shape(Engine::Scene& scene, Transform* parent, const std::string& name, const Element& e) {
    return PaintElement(Rect(scene, parent, name, e), e);
}

// The drag hint: the onboarding pointer's hand, over the board and the panels of play.
void BuildDragHint(Engine::Scene& scene, Transform& canvasRoot, const GameContent& content,
                   Quillmoor::Core::UIManager* ui) {
    const WidgetsContent& w = content.widgets;
    GameObject& holder = Stretch(scene, &canvasRoot, "TutorialPanel");
    auto& panel = holder.AddComponent<TutorialPanel>();
    panel.m_Speed = w.hintSpeed;
    panel.m_Delay = w.hintDelay;
    panel.m_Scale = w.hintScale;
    panel.m_MoveCurve = w.hintMoveCurve;
    // The hand's pivot is its fingertip: that is the point it is placed on.
    GameObject& hand = Rect(scene, &holder.transform(), "Hand", content.tutorial.element(TutorialElement::hand));
    Shape(scene, &hand.transform(), "Finger", content.tutorial.element(TutorialElement::finger));
    Shape(scene, &hand.transform(), "Palm", content.tutorial.element(TutorialElement::palm));
    // The hand starts hidden while its holder stays active. The finger and palm are its children,
    // so switching the hand alone shows or hides the whole pointer.
    hand.SetActive(false);
    panel.m_Hand = hand.GetComponent<Engine::RectTransform>();
    // Publishes the panel on the UI hub for code that reaches it from there; without a hub the
    // hint is still built, and the watcher below gets its own pointer.
    if (ui) ui->m_TutorialPanel = &panel;

    // The watcher gets an object of its own beside the panel's holder, so deactivating the holder
    // would not deactivate the watcher with it.
    auto& watcher = scene.CreateGameObject("DragHintWatcher", &canvasRoot).AddComponent<DragHintWatcher>();
    watcher.m_TutorialPanel = &panel;
    watcher.m_IdleSeconds = w.hintIdleSeconds;
    watcher.m_LastLevel = w.hintLastLevel;
}

// Breaks the bubble's present text with TwoLines, using the configured line length, and then
// attaches a fitter that ties the bubble's rectangle to that text. The text is found by the child
// name "Text", so renaming that child in the screen builder would quietly leave the bubble
// unfitted. A null bubble is accepted, so callers can pass optional dialogs straight in.
void FitBubble(Engine::RectTransform* bubble, const WidgetsContent& w) {
    if (!bubble) return;
    Transform* textTransform = bubble->transform().Find("Text");
    Engine::Text* text = textTransform ? textTransform->gameObject().GetComponent<Engine::Text>() : nullptr;
    if (!text) return;
    text->SetText(TextRectFitter::TwoLines(text->text, w.fitterLineCharacters));
    auto& fitter = bubble->gameObject().AddComponent<TextRectFitter>();
    fitter.m_Text = text;
    fitter.m_RectTr = bubble;
    fitter.m_Padding = w.fitterPadding;
    fitter.m_MinSize = w.fitterMinSize;
    fitter.m_MaxSize = w.fitterMaxSize;
}

}  // namespace

// Needs the canvas, and returns before touching the current scene or opening a build when there is
// none. The merge library's panel must already be registered on the UI hub, or its button pulse
// keeps its former settings.
void BuildWidgets(Engine::Scene& scene, GameSceneObjects& out, const GameContent& content) {
    if (!out.ui.canvas) return;
    Transform& canvasRoot = out.ui.canvas->transform();
    Engine::Scene* previous = Engine::Scene::current();
    scene.MakeCurrent();

    // Prefers the coin panel's "CoinIcon" child and falls back to the panel's own rectangle. With
    // no coin panel the reference stays empty and is passed on that way.
    Engine::Ref<Engine::RectTransform> coinIcon;
    if (auto* coins = out.ui.softCurrencyPanel.Get()) {
        Transform* icon = coins->transform().Find("CoinIcon");
        coinIcon = icon ? icon->gameObject().GetComponent<Engine::RectTransform>()
                        : coins->gameObject().GetComponent<Engine::RectTransform>();
    }
    auto& hub = BuildInGameVFX(scene, canvasRoot, content.effects.hub, coinIcon);
    auto& flight = hub.gameObject().AddComponent<CoinFlight>();
    // The flight shares the coin panel's own counter text instead of making one; with no coin
    // panel the counter is left unset.
    if (auto* coins = out.ui.softCurrencyPanel.Get()) flight.m_Counter = coins->m_SoftCurrencyText;
    flight.m_CoinsPerMerge = content.effects.hub.coinsPerMerge;
    flight.m_Delay = content.effects.hub.coinDelay;

    // Opened only after the effects hub is made, and closed by EndBuild on the group below. There
    // is no return in between, which keeps the pair balanced; an early exit added here would have
    // to close the build and restore the scene too.
    scene.BeginBuild();
    GameObject& group = Stretch(scene, &canvasRoot, "Widgets");
    BuildDragHint(scene, group.transform(), content, out.ui.uiManager.Get());

    // The town view's Play button draws the eye while it waits.
    if (auto* main = out.ui.mainScenePanel.Get())
        if (auto* play = main->m_PlayButton.Get()) {
            auto& pulse = play->gameObject().AddComponent<UIPulseAnimation>();
            pulse.m_PulseTime = content.widgets.pulseTime;
            // The target scale comes from the settings, measured against a resting scale of 1.
            // With a target of 1.1, for example, the button would swell by a tenth.
            pulse.m_OverrideTargetScale = true;
            pulse.m_InitialScale = 1.0f;
            pulse.m_TargetScale = content.widgets.pulseTargetScale;
            pulse.m_AutoStart = true;
        }

    // So does the library's button after a discovery.
    if (auto* ui = out.ui.uiManager.Get())
        if (auto* library = ui->m_MergeLibraryPanel.Get())
            if (auto* pulse = library->m_OpenButtonPulse.Get()) {
                // This pulse component already exists on the library's side, so only its time and
                // scale are set; when it starts is left to its owner.
                pulse->m_PulseTime = content.widgets.pulseTime;
                pulse->m_TargetScale = content.widgets.pulseTargetScale;
            }

    // The character's bubbles hug their texts, and the banners keep out of their way.
    if (auto* bubbles = out.ui.characterCanvas.Get()) {
        // Gives the canvas the same line length that FitBubble uses, so both work from one
        // setting.
        bubbles->m_LineCharacters = content.widgets.fitterLineCharacters;
        for (auto* b : {bubbles->m_OnboardingDialog1.Get(), bubbles->m_OnboardingDialog2.Get(),
                        bubbles->m_OnboardingDialog3.Get(), bubbles->m_LevelStartDialog.Get()})
            FitBubble(b, content.widgets);
        // The emoji bubbles join only this second list: they are not fitted to a text, yet banners
        // must still avoid them. Absent bubbles are skipped so that no null rectangle enters the
        // hub's list.
        for (auto* b : {bubbles->m_OnboardingDialog1.Get(), bubbles->m_OnboardingDialog2.Get(),
                        bubbles->m_OnboardingDialog3.Get(), bubbles->m_LevelStartDialog.Get(),
                        bubbles->m_HappyEmojiDialog.Get(), bubbles->m_SadEmojiDialog.Get()})
            if (b) hub.m_KeepClearOf.emplace_back(b);
    }
    // So does the material bar with its level numbers, which a banner would otherwise rise over.
    if (auto* bar = out.ui.progressionBar.Get()) {
        if (auto* track = bar->m_ProgressionBarGroup.Get()) hub.m_KeepClearOf.emplace_back(track);
        // The level numbers are texts inside badges, so the parent's rectangle is registered: it
        // is the whole badge that has to stay uncovered.
        for (auto* number : {bar->m_PlayerLevelText.Get(), bar->m_NextLevelText.Get()})
            if (number && number->transform().parent())
                if (auto* badge = number->transform().parent()->gameObject().GetComponent<Engine::RectTransform>())
                    hub.m_KeepClearOf.emplace_back(badge);
    }
    scene.EndBuild(group);
    // If no scene was current on entry, there is nothing to put back and the given scene stays
    // current.
    if (previous) previous->MakeCurrent();
}

// Call it once, after the debug panel is built and parented to its canvas. On return the services'
// panel reference names the new holder, so a second call would wrap the bar in another bar.
void PutDebugPanelInSideBar(Engine::Scene& scene, ServicesSceneObjects& services, const WidgetsContent& w) {
    GameObject* panel = services.debugPanel.Get();
    if (!panel) return;
    auto* panelRect = panel->GetComponent<Engine::RectTransform>();
    Transform* canvas = panel->transform().parent();
    if (!panelRect || !canvas) return;
    Engine::Scene* previous = Engine::Scene::current();
    scene.MakeCurrent();
    scene.BeginBuild();

    // The bar's shut place is just past the right edge at the panel's height; open, it sits
    // where the panel was authored.
    const Engine::Vector2 panelSize = panelRect->sizeDelta();
    // Size and position are read before the panel is reparented and re-anchored, since those steps
    // overwrite the position. Taking sizeDelta as the real size holds only while the panel's
    // anchors meet in one point.
    const Engine::Vector2 authored = panelRect->anchoredPosition();
    Element holderLook;
    holderLook.anchor = {1, 1};
    holderLook.pivot = {0, 1};
    holderLook.position = {0, authored.y};
    holderLook.size = {0, 0};
    GameObject& holder = Rect(scene, canvas, "DebugSideBar", holderLook);
    // The holder takes over the panel's place among the canvas's children, which keeps the drawing
    // order. The index must be taken while the panel is still a child of the canvas, so before
    // SetParent.
    holder.transform().SetSiblingIndex(panel->transform().GetSiblingIndex());
    auto& receiver = holder.AddComponent<Engine::CanvasGroup>();
    Element barLook = holderLook;
    barLook.anchor = {0, 1};
    barLook.position = {0, 0};
    barLook.size = panelSize;
    GameObject& bar = Rect(scene, &holder.transform(), "MovingBar", barLook);
    Element targetLook = barLook;
    // Turns the x of a panel anchored and pivoted at its top right into the x of its left edge,
    // because the bar is pivoted on the left. With an authored x of -20 and a width of 400 the
    // target is -420, so the open bar ends 20 units short of the right edge.
    targetLook.position = {authored.x - panelSize.x, 0};
    GameObject& target = Rect(scene, &holder.transform(), "OpenTarget", targetLook);

    panel->transform().SetParent(&bar.transform(), false);
    panelRect->SetAnchors({0, 1}, {0, 1});
    panelRect->SetPivot({0, 1});
    panelRect->SetAnchoredPosition({0, 0});
    // From here on the holder decides visibility, so the panel itself must be active or the bar
    // would slide in empty.
    panel->SetActive(true);

    // Both tabs are built from the same element and so share one place on the moving bar; only
    // their names and texts differ. As children of the bar they travel with it.
    auto tab = [&](const std::string& name, const std::string& text) -> Quillmoor::UI::UIButton& {
        Engine::Image& image = Shape(scene, &bar.transform(), name, w.tab);
        // Shapes from the kit do not catch the pointer, so a tab has to switch that on to be
        // pressed. The label stretched over it stays out of the way instead.
        image.raycastTarget = true;
        GameObject& go = image.gameObject();
        auto& clickable = go.AddComponent<Engine::Button>();
        GameObject& labelGo = Stretch(scene, &go.transform(), "Label");
        auto& label = labelGo.AddComponent<Engine::Text>();
        label.text = text;
        label.fontSize = w.tab.fontSize;
        label.bold = true;
        label.alignment = Engine::Text::Anchor::MiddleCenter;
        label.raycastTarget = false;
        auto& button = go.AddComponent<Quillmoor::UI::UIButton>();
        button.m_Button = &clickable;
        return button;
    };
    auto& side = holder.AddComponent<SideButton>();
    side.m_OpenButton = &tab("OpenTab", w.openText);
    side.m_CloseButton = &tab("CloseTab", w.closeText);
    // The group sits on the holder, above the bar, both tabs and the carried panel, so it spans
    // them all.
    side.m_GraphicRaycaster = &receiver;
    side.m_MovingBar = bar.GetComponent<Engine::RectTransform>();
    side.m_OpenTarget = target.GetComponent<Engine::RectTransform>();
    side.m_PanelOpenDuration = w.panelOpenDuration;
    side.m_PanelOpenCurve = w.panelOpenCurve;
    // Shown only with --debug, like the panel it carries.
    holder.SetActive(false);
    // Code that switches the debug panel through this reference now switches the whole side bar,
    // tabs included.
    services.debugPanel = &holder;
    scene.EndBuild(holder);
    if (previous) previous->MakeCurrent();
}
