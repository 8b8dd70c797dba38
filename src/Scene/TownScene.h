#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"
#include "Scene/UIScene.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

class EvolutionLinesSO;
class HoldToBuildController;
class ProgressionSO;
class TownManager;
namespace Engine {
class GameObject;
class Image;
class Mesh;
class Text;
class Transform;
}  // namespace Engine

// The town as authored in data/town.json: the ground and its trees and fences, the houses with
// their checkpoints, structures and pieces, the camera placements and boundary, the build
// sequence's timings and the town's screen display.
struct TownContent {
    struct Piece {
        std::shared_ptr<const Engine::Mesh> mesh;
        Engine::Vector3 position, size{1, 1, 1}, rotation;
        Engine::Color color;
    };
    struct Structure {
        std::string name;
        BlockType material = BlockType::Wood;
        bool isPaint = false;
        std::vector<Piece> pieces;
    };
    struct Checkpoint {
        float ratio = 1.0f;
        std::vector<Structure> structures;
    };
    struct Placement {
        Engine::Vector3 position, rotation;
    };
    struct House {
        std::string name;
        Engine::Vector3 position;
        float rotation = 0.0f;  // degrees about up
        Placement camera;
        int mergeScoreTarget = 100;
        float labelHeight = 3.0f;
        std::vector<Checkpoint> checkpoints;
    };

    Engine::Vector3 position;
    Placement overview;
    Engine::Vector3 boundaryCenter, boundarySize{1, 1, 1};
    float panNear = 6.0f, panFar = 30.0f;
    Engine::Color hiddenColor;
    float yMaterialOffset = 1.0f;
    float itemSize = 1.0f;
    float spawnRateDuration = 0.01f;
    int spawnAmount = 1;
    int totalAmount = 200;
    float materialFloatDuration = 0.7f;
    float materialFloatDelay = 0.05f;
    std::map<BlockType, Engine::Color> materialColors;
    std::vector<Piece> decor;
    std::vector<House> houses;
    UIContent::Element progressPanel, progressFill, progressText, progressTitle, label;
    Engine::Color labelTextColor;

    int CheckpointCount() const;
};

// Reads and checks data/town.json. A house without checkpoints, ratios that do not increase or
// do not end at 1, a structure without pieces, an unknown material or mesh, or fewer checkpoints
// than the progression table has levels stops start-up with a ContentError naming the file, the
// entry and the rule.
TownContent LoadTownContent(const std::string& path, const ProgressionSO& progression);

// The town's screen display (completeness bar and its text), built on the screen canvas.
struct TownScreenObjects {
    Engine::Ref<Engine::Transform> progressCanvas;
    Engine::Ref<Engine::Image> fill;
    Engine::Ref<Engine::Text> text;
};
TownScreenObjects BuildTownScreen(Engine::Scene& scene, Engine::Transform& canvasRoot, const TownContent& content,
                                  const UIContent& ui);

// The flying items of the town, one per material: a copy of the material's first block piece
// (scaled by `itemSize`), built from a probe of `lines` once per scene.
std::map<BlockType, Engine::Prefab> MakeTownItemTemplates(Engine::Scene& scene, const EvolutionLinesSO& lines,
                                                          float itemSize);

// Builds the town under `levelRoot` (the level object): its root, houses, camera placements and
// boundary, and the TownManager wired to the screen display and the reserve gauge. `content`
// must outlive every copy.
TownManager& BuildTown(Engine::GameObject& levelRoot, const TownContent& content,
                       const std::map<BlockType, Engine::Prefab>& items, const TownScreenObjects& screen,
                       Engine::Ref<HoldToBuildController> hold);

// As BuildTown, into `town` (the town's own object, named kTownObjectName by BuildTown): the
// body of the town's template, which a level builds at its first load and keeps.
TownManager& BuildTownInto(Engine::GameObject& town, const TownContent& content,
                           const std::map<BlockType, Engine::Prefab>& items, const TownScreenObjects& screen,
                           Engine::Ref<HoldToBuildController> hold);

// Puts a kept town back exactly as BuildTownInto left it, without building anything: the town's
// and the houses' state (RestoreAsBuilt), every piece in its own materials and at its authored
// place, the labels at theirs. `content` is the one the town was built from.
void RestoreTown(TownManager& town, const TownContent& content);

inline constexpr const char* kTownObjectName = "Town";

// Template names of the town's flying items ("TownItemWood").
std::string TownItemTemplateName(BlockType type);
