#pragma once
#include <string>

#include "Scene/UIScene.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"

class InGameMessageManager;
namespace Quillmoor::Core {
class LoadingScene;
}
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// The screens over the game as authored in data/overlays.json: the loading screen of the first
// seconds and the toast messages.
struct OverlayContent {
    using Element = UIContent::Element;

    struct Loading {
        float timeOutDuration = 4.0f;
        float minLoadingDuration = 2.0f;
        float fadeOutDuration = 0.0f;
        // Drawn over every other canvas.
        int sortingOrder = 100;
        Engine::Color backgroundColor;
        Engine::Color titleOutlineColor;
        float titleOutlineWidth = 6.0f;
        Element title, barTrack, barFill;
    };
    struct Messages {
        float messageTimeInterval = 0.5f;
        float messageDuration = 1.0f;
        int yMove = 120;
        // Where toasts start on the screen canvas, and one toast's box and label.
        Element parent, toast, label;
    };

    Loading loading;
    Messages messages;
};

// Reads and checks data/overlays.json: durations positive (the fade may be 0), the loading
// screen's elements and the toast's with a position and a size, colours in 0..1. Throws
// ContentError naming the file, the entry and the rule.
OverlayContent LoadOverlayContent(const std::string& path);

// What BuildOverlays made.
struct OverlaySceneObjects {
    Engine::Ref<Quillmoor::Core::LoadingScene> loading;
    Engine::Ref<InGameMessageManager> messages;
};

// Builds the loading screen as its own overlay canvas drawn over everything (it covers the
// screen and catches the pointer until it fades), and the toast manager with its parent under
// `canvasRoot` (build it after the other panels so toasts draw over them). Woken at once.
OverlaySceneObjects BuildOverlays(Engine::Scene& scene, Engine::Transform& canvasRoot, const OverlayContent& content);
