#pragma once
#include <vector>

#include "InGameVFX/Structs.h"
#include "Scene/JsonReader.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"

namespace Engine {
class Scene;
class Transform;
class RectTransform;
}  // namespace Engine
namespace Quillmoor::InGameVFX {
class InGameVFXManager;
}

// The effects hub's part of data/effects.json: the look of its pooled templates and its icons.
struct InGameVFXContent {
    Engine::Vector2 coinSize{64, 64};
    Engine::Color coinColor, coinRimColor;
    int burstCount = 18;
    Engine::Color burstColor;
    float burstSize = 0.12f;
    Engine::Vector2 burstSpeed{1.5f, 3.0f}, burstLifetime{0.3f, 0.6f};
    int bannerFontSize = 44;
    Engine::Color bannerColor, bannerFailColor, bannerTextColor;
    float bannerCornerRadius = 30.0f;
    float iconSize = 56.0f;
    std::vector<Quillmoor::InGameVFX::Structs::SpriteWithName> spriteWithNames;
    // Most coins one merge sends flying (the pay is shared out among them), and their rest.
    int coinsPerMerge = 5;
    float coinDelay = 0.35f;
};

// Reads the "InGameVFXManager" object; throws ContentError naming the entry and the rule.
InGameVFXContent ReadInGameVFXContent(const JsonReader& r);

// The hub on the screen canvas, with its coin, hit-burst and banner templates for the pool; the
// coins land on `coinIcon`. The pool must already be in the scene.
Quillmoor::InGameVFX::InGameVFXManager& BuildInGameVFX(Engine::Scene& scene, Engine::Transform& canvasRoot,
                                                       const InGameVFXContent& content,
                                                       Engine::Ref<Engine::RectTransform> coinIcon);
