#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Core/AudioManager.h"
#include "Core/LevelContainer.h"
#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Level/ProgressionSO.h"
#include "Scene/CardTemplates.h"
#include "Scene/EffectsScene.h"
#include "Scene/LevelTemplate.h"
#include "Scene/MergeLibraryScene.h"
#include "Scene/OverlayScene.h"
#include "Scene/ServicesScene.h"
#include "Scene/TownScene.h"
#include "Scene/TutorialScene.h"
#include "Scene/UIScene.h"
#include "Scene/WidgetsScene.h"

class BrickwiseGameManager;
namespace Engine {
class Camera;
class Scene;
}  // namespace Engine

// Everything authored in data/, read and checked once. It outlives the scene built from it:
// templates and managers point into it.
struct GameContent {
    EvolutionLinesSO lines;
    ProgressionSO progression;
    LevelContent level;
    CardsContent cards;
    UIContent ui;
    MergeLibraryContent library;
    EffectsContent effects;
    TutorialContent tutorial;
    OverlayContent overlays;
    ServicesContent services;
    TownContent town;
    WidgetsContent widgets;
    std::vector<Quillmoor::Core::AudioClipData> sounds;
    Quillmoor::Core::LevelContainer levels;

    // Reads every data file under `dataDir`. Throws ContentError (or std::invalid_argument for
    // the tables) naming the file and what is wrong. Sounds are synthesised once per process.
    static std::unique_ptr<GameContent> Load(const std::string& dataDir, bool renderSounds = true);
};

// The parts of the assembled scene that the app, the bot and tests reach for.
struct GameSceneObjects {
    BrickwiseGameManager* game = nullptr;
    Engine::Camera* camera = nullptr;
    CardsScene cards;
    UISceneObjects ui;
    OverlaySceneObjects overlays;
    ServicesSceneObjects services;
    TownScreenObjects town;
};

// Builds the whole game scene into `scene`: camera and light, audio, the UI, the hand and its
// input, the level manager with the level object's template, and the game manager, wired as an
// editor would have saved them. The game starts on the first frame.
GameSceneObjects BuildGameScene(Engine::Scene& scene, GameContent& content);
