#pragma once
#include <map>
#include <string>

#include "Scene/UIScene.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/Platform/ServiceConfig.h"

class ReviewPromt;
namespace Engine {
class GameObject;
class Scene;
class Transform;
}  // namespace Engine
namespace Quillmoor::Core {
class AdManager;
class BrickwiseDebugger;
class LocalAdScreen;
class SDKEventManager;
class SDKManager;
class ServicesHost;
}  // namespace Quillmoor::Core

// The elements of data/services_ui.json by section and key ("banner" "label" is banner_label):
// names the compiler checks.
#define SERVICES_UI_ELEMENTS(X)  \
    X(banner, banner)            \
    X(banner, badge)             \
    X(banner, label)             \
    X(testAd, screen)            \
    X(testAd, title)             \
    X(testAd, detail)            \
    X(testAd, learnMore)         \
    X(testAd, hint)              \
    X(adBreak, backdrop)         \
    X(adBreak, notice)           \
    X(adBreak, title)            \
    X(adBreak, message)          \
    X(adBreak, reward)           \
    X(debugPanel, panel)         \
    X(debugPanel, nextLevel)     \
    X(debugPanel, previousLevel) \
    X(debugPanel, doubleBlocks)  \
    X(debugPanel, adBreakButton) \
    X(debugPanel, rewardedButton)
#define SERVICES_UI_ELEMENT_ENUMERATOR(section, key) section##_##key,
enum class ServicesElement { SERVICES_UI_ELEMENTS(SERVICES_UI_ELEMENT_ENUMERATOR) };
#undef SERVICES_UI_ELEMENT_ENUMERATOR

// The outside services' side of the game: the service configuration (config/services.json) and
// the look of the banner, the test ad, the ad-break notice and the debug panel
// (data/services_ui.json).
struct ServicesContent {
    using Element = UIContent::Element;

    Engine::ServiceConfig config;
    int sortingOrder = 90;
    Engine::Color textColor, outlineColor, debugOffColor;
    float outlineWidth = 3.0f;
    std::vector<Element> elements;  // in the order of ServicesElement

    const Element& element(ServicesElement name) const { return ElementOf(elements, name); }
};

// Reads and checks both files: the configuration's every identifier, key and token by its form
// and the look's every element; a bad file is a ContentError naming file, entry and rule.
ServicesContent LoadServicesContent(const std::string& uiPath, const std::string& configPath);

struct ServicesSceneObjects {
    Engine::Ref<Quillmoor::Core::ServicesHost> host;
    Engine::Ref<Quillmoor::Core::SDKManager> sdkManager;
    Engine::Ref<Quillmoor::Core::SDKEventManager> sdkEventManager;
    Engine::Ref<Quillmoor::Core::AdManager> adManager;
    Engine::Ref<Quillmoor::Core::LocalAdScreen> adScreen;
    Engine::Ref<ReviewPromt> reviewPrompt;
    Engine::Ref<Quillmoor::Core::BrickwiseDebugger> debugger;
    // The developer panel, built hidden.
    Engine::Ref<Engine::GameObject> debugPanel;
};

// Builds the local services (their event log in the data folder) with their host, the SDK
// start-up, the event reporter, the ads controller with its ad-break notice under `canvasRoot`,
// the review prompt, the debug panel (hidden) under `canvasRoot`, and the canvas that draws the
// test network's banner and full-screen ads over everything but the loading screen.
// `doubleBlocksOn` is the chest's starting switch, shown by the panel's toggle.
ServicesSceneObjects BuildServices(Engine::Scene& scene, Engine::Transform& canvasRoot, const ServicesContent& content,
                                   bool doubleBlocksOn);

// Shows the debug panel with working level buttons (the --debug option). Before the game starts.
void EnableDebugPanel(const ServicesSceneObjects& objects);
