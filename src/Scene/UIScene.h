#pragma once
#include <map>
#include <string>
#include <vector>

#include "Scene/UIElements.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Color.h"
#include "engine/Math/Gradient.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Quillmoor::Core {
class UIManager;
}
namespace Quillmoor::UI {
class FailPanel;
class HardCurrencyPanel;
class LevelNewMaterialPanel;
class ProgressionBarController;
class SettingsPanel;
class SoftCurrencyPanel;
class WinPanel;
}  // namespace Quillmoor::UI
class CharacterCanvas;
class ComboPanel;
class LevelBadgeLayer;
class RisingTextPanel;
class ConfettiController;
class HoldToBuildController;
class MainCharacter;
class MainScenePanel;
class TownScenePanel;

// Every element the screen is built from, by its key in data/ui.json (the file must hold exactly
// these); the builder names them through ScreenElement, so a misspelt name does not compile.
#define SCREEN_UI_ELEMENTS(X) \
    X(settingsButton)         \
    X(restartButton)          \
    X(levelPanel)             \
    X(coinPanel)              \
    X(coinIcon)               \
    X(coinIconInner)          \
    X(coinText)               \
    X(hardCurrencyPanel)      \
    X(hardCurrencyIcon)       \
    X(hardCurrencyText)       \
    X(progressionBar)         \
    X(progressionFill)        \
    X(playerLevelBadge)       \
    X(nextLevelBadge)         \
    X(rewardIcon)             \
    X(checkpoint)             \
    X(checkpointFlag)         \
    X(bubble)                 \
    X(bubbleTail)             \
    X(emojiBubble)            \
    X(onboardingDialog1)      \
    X(onboardingDialog2)      \
    X(onboardingDialog3)      \
    X(levelStartDialog)       \
    X(happyEmoji)             \
    X(sadEmoji)               \
    X(backdrop)               \
    X(winPanel)               \
    X(winTitle)               \
    X(winMessage)             \
    X(failPanel)              \
    X(failTitle)              \
    X(failMessage)            \
    X(failRestartButton)      \
    X(failSecondChanceButton) \
    X(failReasonRow)          \
    X(failReasonIcon)         \
    X(failReasonText)         \
    X(failMapCaption)         \
    X(failBoardMap)           \
    X(failFreeCell)           \
    X(failFullCell)           \
    X(failLockedCell)         \
    X(newMaterialPanel)       \
    X(newMaterialTitle)       \
    X(newMaterialIcon)        \
    X(newMaterialName)        \
    X(newMaterialClaimButton) \
    X(mainScenePanel)         \
    X(mainSceneLevelText)     \
    X(playButton)             \
    X(mainScenePanelWide)     \
    X(townProgressWide)       \
    X(townButton)             \
    X(holdToBuild)            \
    X(holdToBuildFill)        \
    X(holdToBuildLabel)       \
    X(settingsWindow)         \
    X(settingsTitle)          \
    X(hapticsLabel)           \
    X(hapticsLever)           \
    X(soundLabel)             \
    X(soundLever)             \
    X(musicLabel)             \
    X(musicLever)             \
    X(badgesLabel)            \
    X(badgesLever)            \
    X(colorBlindLabel)        \
    X(colorBlindLever)        \
    X(leftHandedLabel)        \
    X(leftHandedLever)        \
    X(reducedMotionLabel)     \
    X(reducedMotionLever)     \
    X(largerTextLabel)        \
    X(largerTextLever)        \
    X(levelBadge)             \
    X(leverKnob)              \
    X(settingsCloseButton)    \
    X(settingsRestartButton)  \
    X(privacyButton)          \
    X(versionText)            \
    X(comboLabel)             \
    X(comboAmount)            \
    X(comboReward)            \
    X(comboCheer)             \
    X(risingText)
enum class ScreenElement { SCREEN_UI_ELEMENTS(UI_ELEMENT_ENUMERATOR) };

// The widgets' timings the file must give, by their key in data/ui.json: whether each counts (an
// integer) rather than lasts, and whether it may be 0.
#define SCREEN_UI_VALUES(X)                     \
    X(m_ActivateDuration, false, false)         \
    X(m_SoftCurrencyRegisterDelay, false, true) \
    X(m_HardCurrencyRegisterDelay, false, true) \
    X(CountFPS, true, false)                    \
    X(Duration, false, false)                   \
    X(m_EmojiDuration, false, true)             \
    X(m_LevelStartDialogDuration, false, true)  \
    X(m_CameraZDistance, false, false)
#define SCREEN_UI_VALUE_ENUMERATOR(key, integer, mayBeZero) key,
enum class ScreenValue { SCREEN_UI_VALUES(SCREEN_UI_VALUE_ENUMERATOR) };
#undef SCREEN_UI_VALUE_ENUMERATOR

// The screen as authored in data/ui.json: placements, colours and texts of every element, the
// widgets' timings, the character's look and the confetti.
struct UIContent {
    using Element = UIElement;
    struct Character {
        Engine::Vector3 position, rotation;
        float scale = 1.0f;
        Engine::Color skin, shirt, overalls, legs, hat, eyes;
    };
    struct Confetti {
        Engine::Vector3 position;
        int countPerColour = 25;
        Engine::Vector2 speed, lifetime, size;
        float gravity = 0.5f;
        float coneAngle = 35.0f;
        std::vector<Engine::Color> colours;
    };

    // The combo popup's timings, pop curve and cheer words (index = multiplier - 1).
    struct Combo {
        float duration = 1.0f;
        float lag = 0.15f;
        Engine::AnimationCurve scaleCurve;
        std::vector<std::string> cheerTexts;
    };
    // The rising score text's value range, growth, rise and colours.
    struct RisingText {
        int valueMin = 5;
        int valueMax = 50;
        float scale = 0.5f;
        float riseUpPosition = 0.15f;
        float duration = 1.0f;
        Engine::Gradient textColor;
        Engine::AnimationCurve fadeCurve;
    };

    Engine::Color textColor, outlineColor, bubbleTextColor;
    // Track colours of the settings switches, on and off.
    Engine::Color leverActiveColor, leverDeActiveColor;
    float outlineWidth = 4.0f;
    // Widget timings and elements in the order of their enums.
    std::vector<float> values;
    std::vector<Element> elements;
    Character character;
    Confetti confetti;
    Combo combo;
    RisingText risingText;

    // An element or a timing, by a name the compiler checks; the file holds every one of them.
    const Element& element(ScreenElement name) const { return ElementOf(elements, name); }
    float value(ScreenValue name) const { return values[static_cast<std::size_t>(name)]; }
};

// Reads and checks data/ui.json: every element the screen needs must be there (and no unknown
// one), with a position and a size; colours in 0..1; positive font sizes and timings. Throws
// ContentError naming the file, the entry and the rule.
UIContent LoadUIContent(const std::string& path);
// One element's placement and look as the UI data files write it (anchor, pivot, position, size,
// rotation, colour, corner radius, text, font size), checked; other screens' files use it too.
// A style block's text outline width, checked to lie in 0..20.

// What the rest of the scene wires to after BuildUIScene.
struct UISceneObjects {
    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Quillmoor::Core::UIManager> uiManager;
    Engine::Ref<Quillmoor::UI::SoftCurrencyPanel> softCurrencyPanel;
    Engine::Ref<Quillmoor::UI::HardCurrencyPanel> hardCurrencyPanel;
    Engine::Ref<Quillmoor::UI::SettingsPanel> settingsPanel;
    Engine::Ref<LevelBadgeLayer> levelBadges;
    Engine::Ref<ComboPanel> comboPanel;
    Engine::Ref<RisingTextPanel> risingTextPanel;
    Engine::Ref<Quillmoor::UI::ProgressionBarController> progressionBar;
    Engine::Ref<Quillmoor::UI::WinPanel> winPanel;
    Engine::Ref<Quillmoor::UI::FailPanel> failPanel;
    // Opened by the level object when a level introduces a material.
    Engine::Ref<Quillmoor::UI::LevelNewMaterialPanel> newMaterialPanel;
    Engine::Ref<MainScenePanel> mainScenePanel;
    Engine::Ref<TownScenePanel> townScenePanel;
    // The town's material reserve gauge.
    Engine::Ref<HoldToBuildController> holdToBuild;
    Engine::Ref<MainCharacter> character;
    Engine::Ref<CharacterCanvas> characterCanvas;
    Engine::Ref<ConfettiController> confetti;
};

// Builds the screen canvas (1080 x 2400 reference) with every panel, the UI hub wired to them,
// the character beside the board with its speech bubbles, and the level-won confetti, in
// `scene`. Everything is wired before it wakes. The board's area in the middle of the screen is
// left clear. Panels that start hidden (win, fail, new material, Play, town button, gauge) are
// built inactive.
UISceneObjects BuildUIScene(Engine::Scene& scene, const UIContent& content);

// Moves the settings panel and the win, fail and new-material popups (each with its backdrop) to
// the end of the screen canvas, so that parts hung on the canvas after BuildUIScene (the merge
// library's button, the pointing hand) stay under their dimming.
void RaisePopups(const UISceneObjects& ui);

// The confetti alone: emitters of the content's colours under one ConfettiController, at the
// content's place (or under `parent`, placed locally). Woken at once.
ConfettiController& BuildConfetti(Engine::Scene& scene, const UIContent& content, Engine::Transform* parent = nullptr);
