#pragma once
#include <map>
#include <string>

#include "Scene/UIScene.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Color.h"

class TutorialManager;
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// The onboarding pointers as authored in data/tutorial.json: the hand (a palm and a finger), the
// ring of dots that shrinks onto a point, the arrow, the text line, their scales and curves.
struct TutorialContent {
    using Element = UIContent::Element;

    Engine::Color textColor, outlineColor;
    float outlineWidth = 4.0f;
    float handUpScale = 1.2f, handDownScale = 1.0f;
    float circleUpScale = 10.0f, circleDownScale = 1.0f;
    // Dots around the circle's ring.
    int circleDots = 12;
    Engine::AnimationCurve handMoveCurve, handScaleCurve, circleScaleCurve;
    std::map<std::string, Element> elements;

    const Element& element(const std::string& name) const { return elements.at(name); }
};

// Reads and checks data/tutorial.json: every element the pointers need (and no unknown one)
// with a position and a size, colours in 0..1, positive scales, valid curves. Throws ContentError
// naming the file, the entry and the rule.
TutorialContent LoadTutorialContent(const std::string& path);

// Builds the pointers under `canvasRoot` with their TutorialManager, wired before it wakes: the
// hand, the circle and the text line start hidden, and so does the arrow.
TutorialManager& BuildTutorialPointer(Engine::Scene& scene, Engine::Transform& canvasRoot,
                                      const TutorialContent& content);
