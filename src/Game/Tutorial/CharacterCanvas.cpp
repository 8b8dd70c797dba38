/*
 * Scales the character's speech bubbles in and out and runs their timed dialogs as coroutines.
 * Every pop goes through ActivatePopUp, which also clears the other bubbles when one opens. The
 * timed sequences wait between a pop in and a pop out, and the onboarding and level-start ones
 * then raise their static events. Level-start and tutorial dialogs share one bubble and one text,
 * so the later text replaces the earlier.
 */
#include "Game/Tutorial/CharacterCanvas.h"

#include <utility>

#include "Game/Panels/TextRectFitter.h"
#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

void CharacterCanvas::ActivatePopUp(Engine::RectTransform* bubble, bool _IsActive, float _Delay) {
    if (!bubble) return;
    Engine::Transform& t = bubble->transform();
    if (_IsActive) {
        // One bubble at a time: they share the place beside the character, and a sad face left
        // over from a fail would sit on top of the next words.
        for (Engine::RectTransform* other :
             {m_OnboardingDialog1.Get(), m_OnboardingDialog2.Get(), m_OnboardingDialog3.Get(), m_LevelStartDialog.Get(),
              m_HappyEmojiDialog.Get(), m_SadEmojiDialog.Get()})
            if (other && other != bubble && other->gameObject().activeSelf()) {
                // A tween still running on the other bubble would overwrite the zero scale set
                // next.
                Engine::Tweens::Kill(&other->transform());
                other->transform().SetLocalScale(0.0f);
            }
        bubble->gameObject().SetActive(true);
        t.SetLocalScale(0.0f);
        const Engine::Ref<Engine::RectTransform> target(bubble);
        // OutBack overshoots before it settles, so the end scale is set to exactly 1. The Ref
        // covers a bubble destroyed before the tween completes.
        Engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack).SetDelay(_Delay).OnComplete([target] {
            if (target) target->transform().SetLocalScale(1.0f);
        });
    } else {
        Engine::Tweens::Scale(t, 0.0f, 0.3f).SetEase(Engine::Ease::InBack).SetDelay(_Delay);
    }
}

// Returns as the pop out starts, not when it ends. With a null bubble the pops do nothing but the
// wait still runs, so an awaiting sequence carries on.
Engine::Coroutine CharacterCanvas::ActivatePopUpTimed(Engine::Ref<Engine::RectTransform> bubble, float _TimerDuration) {
    ActivatePopUp(bubble.Get(), true, 0.0f);
    co_await Engine::WaitForSeconds{_TimerDuration};
    ActivatePopUp(bubble.Get(), false, 0.0f);
}

void CharacterCanvas::ActivateHappyEmoji(float /*_Delay*/) {
    StartCoroutine(ActivatePopUpTimed(m_HappyEmojiDialog, m_EmojiDuration));
}

void CharacterCanvas::ActivateSadEmoji() { StartCoroutine(ActivatePopUpTimed(m_SadEmojiDialog, m_EmojiDuration)); }

void CharacterCanvas::ActivateOnboardingDialog() { StartCoroutine(OnboardingDialogSequence()); }

Engine::Coroutine CharacterCanvas::OnboardingDialogSequence() {
    ActivatePopUp(m_OnboardingDialog1.Get(), true, 0.0f);
    co_await Engine::WaitForSeconds{3.0f};
    ActivatePopUp(m_OnboardingDialog1.Get(), false, 0.0f);
    // Covers the 0.3 s pop out with 0.2 s to spare before the event is raised.
    co_await Engine::WaitForSeconds{0.5f};
    OnOnboardingDialogPassed();
    ActivatePopUp(m_OnboardingDialog1.Get(), false, 0.0f);
    ActivatePopUp(m_OnboardingDialog2.Get(), false, 0.0f);
    ActivatePopUp(m_OnboardingDialog3.Get(), false, 0.0f);
}

void CharacterCanvas::ActivateLevelStartDialog(const std::string& _DialogText) {
    if (Engine::Text* t = m_LevelStartDialogText.Get())
        t->SetText(TextRectFitter::TwoLines(_DialogText, TextRectFitter::ScaledLineCharacters(m_LineCharacters)));
    StartCoroutine(LevelStartDialogSequence());
}

Engine::Coroutine CharacterCanvas::LevelStartDialogSequence() {
    // The event follows about 5 s after the start by default, while the bubble is still shrinking.
    co_await ActivatePopUpTimed(m_LevelStartDialog, m_LevelStartDialogDuration);
    OnLevelStartDialogPassed();
}

void CharacterCanvas::ActivateTutorialDialog(bool _IsActive, const std::optional<std::string>& _DialogText,
                                             float _Delay) {
    if (_DialogText)
        if (Engine::Text* t = m_LevelStartDialogText.Get())
            t->SetText(TextRectFitter::TwoLines(*_DialogText, TextRectFitter::ScaledLineCharacters(m_LineCharacters)));
    // Without a text the bubble reopens with whatever it showed last.
    ActivatePopUp(m_LevelStartDialog.Get(), _IsActive, _Delay);
}
