#pragma once
#include <optional>
#include <string>

#include "Game/Tutorial/CharacterCanvas.h"
#include "Utilities/SingletonComponent.h"
#include "engine/Core/Ref.h"

// The character beside the board: the scene-wide way to its speech bubbles.
class MainCharacter : public SingletonComponent<MainCharacter> {
public:
    Engine::Ref<CharacterCanvas> m_CharacterCanvas;

    void Initialize() {}
    // The happy emoji; `_Delay` is accepted and not used.
    void BuildCompleteReaction(float _Delay);
    // The sad emoji.
    void FailReaction();
    // The onboarding bubble; CharacterCanvas::OnOnboardingDialogPassed follows 3.5 s later.
    void StartInitialOnboardingDialog();
    void StartLevel2OnboardingDialog(const std::string& _DialogText);
    void ActivateTutorialDialog(bool _IsActive, const std::optional<std::string>& _DialogText, float _Delay);
};
