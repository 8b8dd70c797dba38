#pragma once
#include <string>
#include <vector>

#include "Scene/UIScene.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Color.h"

class TutorialManager;
namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

// The pointers' elements by their keys in data/tutorial.json: names the compiler checks.
#define TUTORIAL_UI_ELEMENTS(X) \
    X(hand)                     \
    X(palm)                     \
    X(finger)                   \
    X(circle)                   \
    X(circleDot)                \
    X(arrow)                    \
    X(arrowShaft)               \
    X(arrowHead)                \
    X(text)
enum class TutorialElement { TUTORIAL_UI_ELEMENTS(UI_ELEMENT_ENUMERATOR) };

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
    std::vector<Element> elements;  // in the order of TutorialElement

    const Element& element(TutorialElement name) const { return ElementOf(elements, name); }
};

// Reads and checks data/tutorial.json: every element the pointers need (and no unknown one)
// with a position and a size, colours in 0..1, positive scales, valid curves. Throws ContentError
// naming the file, the entry and the rule.
TutorialContent LoadTutorialContent(const std::string& path);

// Builds the pointers under `canvasRoot` with their TutorialManager, wired before it wakes: the
// hand, the circle and the text line start hidden, and so does the arrow.
TutorialManager& BuildTutorialPointer(Engine::Scene& scene, Engine::Transform& canvasRoot,
                                      const TutorialContent& content);
