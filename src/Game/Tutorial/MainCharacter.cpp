/*
 * Passes each reaction and dialog request on to the wired CharacterCanvas, which does the showing;
 * when the reference gives null the request is dropped without a log, so callers need no check of
 * their own but get no sign of it either.
 */
#include "Game/Tutorial/MainCharacter.h"

void MainCharacter::BuildCompleteReaction(float _Delay) {
    if (CharacterCanvas* c = m_CharacterCanvas.Get()) c->ActivateHappyEmoji(_Delay);
}

void MainCharacter::FailReaction() {
    if (CharacterCanvas* c = m_CharacterCanvas.Get()) c->ActivateSadEmoji();
}

void MainCharacter::StartInitialOnboardingDialog() {
    if (CharacterCanvas* c = m_CharacterCanvas.Get()) c->ActivateOnboardingDialog();
}

void MainCharacter::StartLevel2OnboardingDialog(const std::string& _DialogText) {
    if (CharacterCanvas* c = m_CharacterCanvas.Get()) c->ActivateLevelStartDialog(_DialogText);
}

void MainCharacter::ActivateTutorialDialog(bool _IsActive, const std::optional<std::string>& _DialogText,
                                           float _Delay) {
    if (CharacterCanvas* c = m_CharacterCanvas.Get()) c->ActivateTutorialDialog(_IsActive, _DialogText, _Delay);
}
