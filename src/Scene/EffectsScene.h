#pragma once
#include <string>
#include <vector>

#include "Game/Board/BlockType.h"
#include "Scene/InGameVFXScene.h"
#include "VFX/FloatingMaterial.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/RectTransform.h"

class EvolutionLinesSO;
class FloatingMoney3D;
class PoolScript;
namespace Engine {
class Scene;
}
struct UISceneObjects;

// The floating effects as authored in data/effects.json.
struct EffectsContent {
    // One tail particle template: its particles' colour and size.
    struct Tail {
        Engine::Color color;
        float size = 0.1f;
        Engine::Color safeColor;  // in the colour-blind-safe palette
    };
    struct MaterialTails {
        BlockType type = BlockType::Wood;
        std::vector<Tail> levels;  // index = merge level
    };

    // Copies of each tail template made when the pool wakes.
    int poolCount = 8;
    float Z = 6.0f;
    Engine::Color coinColor = Engine::Color::White();
    Engine::Vector3 coinSize{0.3f, 0.05f, 0.3f};
    // Flying pieces are the block templates' pieces scaled by this.
    float pieceScale = 1.0f;
    std::vector<ParticleParameterByLevel> tailParameters;
    std::vector<MaterialTails> tails;  // at most one per material
    InGameVFXContent hub;
};

// Reads and checks data/effects.json: a positive depth, pool count and piece scale at least 0,
// tail rates at least 0 and lifetimes above 0, each material at most once with at least one
// tail. Throws ContentError naming the file, the entry and the rule.
EffectsContent LoadEffectsContent(const std::string& path);

// Tail particle templates are named "Tail" + material + level ("TailWood0").
std::string TailTemplateName(BlockType type, int level);

struct EffectsSceneObjects {
    Engine::Ref<PoolScript> pool;
    Engine::Ref<FloatingMoney3D> floatingMoney;
};

// Builds the effects pool (with the tail templates) and the reward sprayer, woken at once. The
// flying pieces copy the look of the first piece of each block template of `lines`; pieces fly
// to `materialUi` and coins belong to `coinUi` (either may be empty: sprays then skip the flight).
EffectsSceneObjects BuildEffects(Engine::Scene& scene, const EffectsContent& content, const EvolutionLinesSO& lines,
                                 Engine::Ref<Engine::RectTransform> materialUi,
                                 Engine::Ref<Engine::RectTransform> coinUi);
// The same, aimed at the material bar and the coin counter of the screen.
EffectsSceneObjects BuildEffects(Engine::Scene& scene, const EffectsContent& content, const EvolutionLinesSO& lines,
                                 const UISceneObjects& ui);
