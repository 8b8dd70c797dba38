#pragma once
#include <optional>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

// The speech bubbles of the main character: pops them in and out, runs the timed dialogs and
// tells the level flow when a dialog has passed. Sequences stop when the canvas is deactivated;
// only a sequence that runs to its end raises its event.
class CharacterCanvas : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> m_HappyEmojiDialog;
    Engine::Ref<Engine::RectTransform> m_SadEmojiDialog;
    // Only the first onboarding bubble is ever shown; all three go when the onboarding passes.
    Engine::Ref<Engine::RectTransform> m_OnboardingDialog1;
    Engine::Ref<Engine::RectTransform> m_OnboardingDialog2;
    Engine::Ref<Engine::RectTransform> m_OnboardingDialog3;
    // The level-start and tutorial bubble, and its text.
    Engine::Ref<Engine::RectTransform> m_LevelStartDialog;
    Engine::Ref<Engine::Text> m_LevelStartDialogText;
    // Seconds an emoji bubble stays up.
    float m_EmojiDuration = 3.0f;
    // Seconds a level-start bubble stays up.
    float m_LevelStartDialogDuration = 5.0f;
    // A bubble text longer than this is shown on two lines (0: as it is).
    int m_LineCharacters = 0;

    // The onboarding bubble has come and gone (3.5 s after it started).
    static inline Engine::Event<> OnOnboardingDialogPassed;
    // A level-start bubble has come and is going.
    static inline Engine::Event<> OnLevelStartDialogPassed;

    // Pops a bubble in (activating it) or out (it stays active at zero scale) after `_Delay`.
    // A new pop does not cancel a running one.
    void ActivatePopUp(Engine::RectTransform* bubble, bool _IsActive, float _Delay);
    // Pops a bubble in, waits `_TimerDuration` seconds, pops it out.
    Engine::Coroutine ActivatePopUpTimed(Engine::Ref<Engine::RectTransform> bubble, float _TimerDuration);
    // `_Delay` is accepted for callers' sake and not used.
    void ActivateHappyEmoji(float _Delay);
    void ActivateSadEmoji();
    void ActivateOnboardingDialog();
    // Shows `_DialogText` in the level-start bubble for m_LevelStartDialogDuration, then raises
    // OnLevelStartDialogPassed.
    void ActivateLevelStartDialog(const std::string& _DialogText);
    // Pops the level-start bubble in or out; a text, if given, replaces the shown one.
    void ActivateTutorialDialog(bool _IsActive, const std::optional<std::string>& _DialogText, float _Delay);

private:
    Engine::Coroutine OnboardingDialogSequence();
    Engine::Coroutine LevelStartDialogSequence();
};
