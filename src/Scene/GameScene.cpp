#include "Scene/GameScene.h"

#include <map>
#include <nlohmann/json.hpp>

#include "Core/LevelManager.h"
#include "Core/SaveLoadManager.h"
#include "Core/SoundTable.h"
#include "Core/UIManager.h"
#include "Game/Board/BoardViewFit.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "Game/Cards/HandPlacement.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MainScenePanel.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/CameraController.h"
#include "Game/Town/HoldToBuildController.h"
#include "Game/Town/TownManager.h"
#include "Game/Town/TownViewFit.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/TutorialManager.h"
#include "Scene/BlockTemplates.h"
#include "Scene/WidgetsScene.h"
#include "UI/LandscapePlacement.h"
#include "VFX/ConfettiController.h"
#include "VFX/LevelBadgeLayer.h"
#include "VFX/MaterialMarkLayer.h"
#include "VFX/ReducedMotion.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/PanZoomCamera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

std::unique_ptr<GameContent> GameContent::Load(const std::string& dataDir, bool renderSounds) {
    auto c = std::make_unique<GameContent>();
    const std::string dir = dataDir.empty() ? std::string("data") : dataDir;
    c->lines = LoadEvolutionLines(dir + "/evolution_lines.json");
    c->progression = ProgressionSO::Load(dir + "/progression.json");
    c->level = LoadLevelContent(dir + "/level.json", c->lines);
    c->town = LoadTownContent(dir + "/town.json", c->progression);
    c->cards = LoadCardsContent(dir + "/cards.json", c->lines);
    c->ui = LoadUIContent(dir + "/ui.json");
    c->library = LoadMergeLibraryContent(dir + "/merge_library.json");
    c->effects = LoadEffectsContent(dir + "/effects.json");
    c->tutorial = LoadTutorialContent(dir + "/tutorial.json");
    c->overlays = LoadOverlayContent(dir + "/overlays.json");
    c->widgets = LoadWidgetsContent(dir + "/widgets.json");
    c->services = LoadServicesContent(dir + "/services_ui.json", Engine::ServiceConfig::DefaultPath());

    // Synthesising the music takes a while; tests build many scenes from the same table.
    static std::map<std::pair<std::string, bool>, std::vector<Quillmoor::Core::AudioClipData>> s_SoundCache;
    const std::string soundsPath = dir + "/sounds.json";
    auto key = std::make_pair(soundsPath, renderSounds);
    auto it = s_SoundCache.find(key);
    if (it == s_SoundCache.end()) {
        it = s_SoundCache
                 .emplace(key, Quillmoor::Core::SoundTable::Load(soundsPath, renderSounds, /*longClipsLater*/ true))
                 .first;
    }
    c->sounds = it->second;
    return c;
}

namespace {

// The board view fills what the interface leaves of the screen, in any window shape.
void FitBoardView(Engine::GameObject& cameraGo, const GameContent& content, const UISceneObjects& ui) {
    BoardViewFit& fit = cameraGo.AddComponent<BoardViewFit>();
    fit.m_Camera = cameraGo.GetComponent<Engine::Camera>();
    if (ui.canvas) fit.m_Canvas = ui.canvas->GetComponent<Engine::Canvas>();
    fit.m_ViewPosition = content.level.cameraPosition;
    fit.m_ViewRotation = Engine::Quaternion::Euler(content.level.cameraRotation);
    const float right = static_cast<float>(content.level.size.x) - 0.5f;
    const float far = static_cast<float>(content.level.size.y) - 0.5f;
    // The board with the blocks standing on its far row, and the character over its corner.
    for (float x : {-0.5f, right}) {
        fit.m_Points.push_back({x, 0.0f, -0.5f});
        fit.m_Points.push_back({x, 0.8f, far});
    }
    fit.m_BoardCorners = {{-0.5f, 0.0f, -0.5f}, {right, 0.0f, -0.5f}, {right, 0.0f, far}, {-0.5f, 0.0f, far}};
    fit.m_Character = content.ui.character.position + Engine::Vector3(0.0f, 1.4f, 0.0f);
    fit.m_Points.push_back(fit.m_Character);
    // The hand: a pair reaches a block and a rim beyond its slot, lying or standing up.
    const Engine::Vector3 hand = content.level.handPosition;
    const float reach = 1.05f;
    const float first = hand.x + content.cards.startX, last = first + 2.0f * content.cards.width;
    for (float x : {first - reach, last + reach})
        for (float z : {-reach, reach}) fit.m_HandPoints.push_back({x, hand.y + content.cards.height, hand.z + z});
    // Beside the board: the row starts a little right of the board, level with its middle.
    const float gap = 0.6f;
    fit.m_SideHandShift = {right + gap - (first - reach), 0.0f, (far - 0.5f) * 0.5f - hand.z};
    // A wide window has room for the bubbles at its left edge, beside the board instead of over it.
    if (const CharacterCanvas* bubbles = ui.characterCanvas.Get()) {
        fit.m_Bubbles = bubbles->gameObject().GetComponent<Engine::RectTransform>();
        fit.m_BubbleLeft = content.ui.element(ScreenElement::bubble).position.x;
        fit.m_WideBubbleShift = 20.0f - fit.m_BubbleLeft;
        fit.m_BubbleLead = 55.0f;
        const Engine::Transform& all = bubbles->transform();
        for (int i = 0; i < all.childCount(); ++i)
            if (const Engine::Transform* tail = all.GetChild(i).Find("Tail"))
                if (auto* rect = tail->gameObject().GetComponent<Engine::RectTransform>())
                    fit.m_BubbleTails.emplace_back(rect);
    }
}

}  // namespace

GameSceneObjects BuildGameScene(Engine::Scene& scene, GameContent& content) {
    GameSceneObjects out;
    // A new game looks and moves as by default until its settings are applied.
    MaterialPalette::Reset();
    for (const EvolutionLine& line : content.lines.Lines) MaterialPalette::SetMark(line.Type, line.m_Mark);
    ReducedMotion::SetEnabled(false);

    // Camera and light first: the UI's world-space parts and the cards look for the main camera.
    Engine::GameObject& cameraGo = scene.CreateGameObject("Main Camera");
    Engine::Camera& camera = cameraGo.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(content.level.cameraFieldOfView);
    camera.SetBackgroundColor(Engine::Color(0.72f, 0.86f, 0.95f, 1.0f));
    cameraGo.transform().SetPosition(content.level.cameraPosition);
    cameraGo.transform().SetEulerAngles(content.level.cameraRotation);
    CameraController& cameraController = cameraGo.AddComponent<CameraController>();
    // Looking around the town: off until the town view is ready.
    Engine::PanZoomCamera& pan = cameraGo.AddComponent<Engine::PanZoomCamera>();
    pan.nearDistance = content.town.panNear;
    pan.farDistance = content.town.panFar;
    pan.SetEnabled(false);
    cameraController.m_TouchPanComponent = &pan;
    out.camera = &camera;
    Engine::GameObject& lightGo = scene.CreateGameObject("Sun");
    lightGo.transform().SetEulerAngles({50, -30, 0});
    lightGo.AddComponent<Engine::Light>();

    Engine::GameObject& audioGo = scene.CreateGameObject("AudioManager");
    audioGo.AddComponent<Quillmoor::Core::AudioManager>().m_AudioClips = content.sounds;

    out.ui = BuildUIScene(scene, content.ui);
    // The materials' marks ride on the level badges' layer, under the rest of the screen.
    if (LevelBadgeLayer* badges = out.ui.levelBadges.Get()) {
        Engine::GameObject& marks = scene.CreateGameObject("MaterialMarks", &badges->transform());
        auto& rt = marks.AddComponent<Engine::RectTransform>();
        rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
        marks.AddComponent<MaterialMarkLayer>();
    }
    FitBoardView(cameraGo, content, out.ui);
    // Merges spray material pieces to the bar (and coins) from a pool.
    BuildEffects(scene, content.effects, content.lines, out.ui);
    // The pointing hand draws over the board and the panels of play, under every window.
    Engine::Ref<TutorialManager> tutorialRef;
    if (out.ui.canvas) tutorialRef = &BuildTutorialPointer(scene, out.ui.canvas->transform(), content.tutorial);
    // The merge library hangs on the screen canvas and is reached through the UI hub; its open
    // button shows while the board is in play.
    if (out.ui.canvas && out.ui.uiManager)
        out.ui.uiManager->m_MergeLibraryPanel =
            &BuildMergeLibrary(scene, out.ui.canvas->transform(), content.lines, content.library);
    // The effects hub, the drag hint, the pulse and the bubbles' fit.
    BuildWidgets(scene, out, content);
    // The popup windows and their backdrops cover everything built before them.
    RaisePopups(out.ui);
    // The loading screen draws over every canvas; toasts over every panel of the screen canvas.
    if (out.ui.canvas) out.overlays = BuildOverlays(scene, out.ui.canvas->transform(), content.overlays);
    // Ads, analytics, the review prompt and the debug panel; the ad-break notice draws over the
    // panels, the test network's banner and ads over the whole screen canvas.
    if (out.ui.canvas)
        out.services =
            BuildServices(scene, out.ui.canvas->transform(), content.services, content.cards.isDoubleBlockEnabled);
    PutDebugPanelInSideBar(scene, out.services, content.widgets);
    const ServicesSceneObjects services = out.services;

    // The town is part of the level object, built with its first copy and kept for the later
    // ones (a restart), put back as built each time; its screen display hangs on the canvas.
    if (out.ui.canvas) out.town = BuildTownScreen(scene, out.ui.canvas->transform(), content.town, content.ui);
    // In a landscape window the town view's panels go to its sides, off the houses, and the
    // overview stands back far enough to show the whole town between them.
    if (out.ui.canvas) {
        auto& wide = out.ui.canvas->AddComponent<Quillmoor::UI::LandscapePlacement>();
        auto place = [&](Engine::Component* c, ScreenElement e) {
            if (auto* rect = c ? c->gameObject().GetComponent<Engine::RectTransform>() : nullptr)
                wide.Add(*rect, content.ui.element(e).anchor, content.ui.element(e).position);
        };
        place(out.ui.mainScenePanel.Get(), ScreenElement::mainScenePanelWide);
        place(out.town.progressCanvas.Get(), ScreenElement::townProgressWide);
    }
    TownViewFit& townFit = cameraGo.AddComponent<TownViewFit>();
    townFit.m_Camera = &cameraGo.transform();
    townFit.m_BoardView = cameraGo.GetComponent<BoardViewFit>();
    townFit.m_Pan = &pan;
    if (out.ui.canvas) townFit.m_Canvas = out.ui.canvas->GetComponent<Engine::Canvas>();
    if (LevelBadgeLayer* badges = out.ui.levelBadges.Get()) townFit.m_BoardMarks = &badges->gameObject();
    content.levels.m_Levels.clear();
    Quillmoor::Core::GameLevel level;
    {
        level.m_LevelTemplate = MakeLevelPrefab(content.level, &content.lines, &content.progression);
        auto items = std::make_shared<const std::map<BlockType, Engine::Prefab>>(
            MakeTownItemTemplates(scene, content.lines, content.town.itemSize));
        const TownContent* town = &content.town;
        const TownScreenObjects screen = out.town;
        const Engine::Ref<HoldToBuildController> hold = out.ui.holdToBuild;
        level.m_KeptTemplate = {kTownObjectName, [items, town, screen, hold](Engine::GameObject& root) {
                                    BuildTownInto(root, *town, *items, screen, hold);
                                }};
        level.m_RestoreKept = [town](Engine::GameObject& root) {
            if (TownManager* manager = root.GetComponent<TownManager>()) RestoreTown(*manager, *town);
        };
    }
    content.levels.m_Levels.push_back(std::move(level));

    // The managers are one template so every reference is set before anything wakes.
    GameContent* c = &content;
    BrickwiseGameManager* game = nullptr;
    CardsScene* cards = &out.cards;
    Engine::Ref<Quillmoor::Core::UIManager> ui = out.ui.uiManager;
    Engine::Ref<Engine::Component> confetti(out.ui.confetti.Get());
    Engine::Ref<CameraController> cameraRef(cameraController);
    Engine::Instantiate(Engine::Prefab{"Game", [&, c](Engine::GameObject& root) {
                                           Engine::Scene& s = root.scene();
                                           *cards = BuildCardsScene(root, c->cards, &c->lines);
                                           Engine::GameObject& anchor =
                                               s.CreateGameObject("HandAnchor", &root.transform());
                                           anchor.transform().SetPosition(c->level.handPosition);
                                           PlaceHand(*cards, anchor.transform());
                                           // A landscape window may want the hand beside the board.
                                           HandPlacement& placement = anchor.AddComponent<HandPlacement>();
                                           if (cards->pile) placement.m_Pile = &cards->pile->transform();
                                           if (cards->chest && cards->chest->m_CardsRoot)
                                               placement.m_CardsRoot = &cards->chest->m_CardsRoot->transform();

                                           Engine::GameObject& managers =
                                               s.CreateGameObject("Managers", &root.transform());
                                           auto& levels = managers.AddComponent<Quillmoor::Core::LevelManager>();
                                           levels.m_LevelContainer = &c->levels;
                                           auto& saves = managers.AddComponent<Quillmoor::Core::SaveLoadManager>();
                                           game = &managers.AddComponent<BrickwiseGameManager>();
                                           game->m_LevelManager = &levels;
                                           game->m_SaveLoadManager = &saves;
                                           game->m_UIManager = ui;
                                           game->m_InputManager = cards->input;
                                           game->m_EvolutionLinesSO = &c->lines;
                                           game->m_ProgressionSO = &c->progression;
                                           game->m_CameraController = cameraRef;
                                           game->m_ConfettiController = confetti;
                                           game->m_TutorialManager = tutorialRef;
                                           game->m_SDKManager = services.sdkManager;
                                           game->m_SDKEventManager = services.sdkEventManager;
                                           game->m_BrickwiseDebugger = services.debugger;
                                       }});
    out.game = game;
    return out;
}
