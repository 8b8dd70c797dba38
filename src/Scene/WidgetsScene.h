#pragma once
#include <string>

#include "Scene/UIScene.h"
#include "engine/Math/AnimationCurve.h"

struct GameContent;
struct GameSceneObjects;
struct ServicesSceneObjects;

// data/widgets.json: the side bar, the drag hint, the bubbles' fit and the pulse.
struct WidgetsContent {
    float panelOpenDuration = 0.35f;
    Engine::AnimationCurve panelOpenCurve;
    UIContent::Element tab;
    std::string openText, closeText;

    float hintSpeed = 1.0f, hintDelay = 0.3f, hintScale = 1.2f;
    Engine::AnimationCurve hintMoveCurve;
    float hintIdleSeconds = 5.0f;
    int hintLastLevel = 3;

    float fitterPadding = 0.0f, fitterMinSize = 0.0f, fitterMaxSize = 0.0f;
    // A bubble's text longer than this is shown on two lines.
    int fitterLineCharacters = 28;

    float pulseTime = 1.0f, pulseTargetScale = 1.15f;
};

// Reads and checks data/widgets.json; throws ContentError naming the file, entry and rule.
WidgetsContent LoadWidgetsContent(const std::string& path);

// The effects hub on the screen canvas, the drag hint, the Play button's pulse and the speech
// bubbles fitted to their texts. Call after the effects and the merge library are built and
// before the popups are raised over everything.
void BuildWidgets(Engine::Scene& scene, GameSceneObjects& out, const GameContent& content);

// Puts the developer panel on a bar that slides in from the right edge, with a tab to open and
// shut it; the bar as a whole is what --debug shows.
void PutDebugPanelInSideBar(Engine::Scene& scene, ServicesSceneObjects& services, const WidgetsContent& content);
