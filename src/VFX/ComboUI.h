#pragma once
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector3.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

// One combo popup: the combo display (label and count), the reward and an optional cheer word pop
// in and out along m_ScaleCurve one after another, then the item deactivates itself.
class ComboUI : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_ComboText;
    Engine::Ref<Engine::Text> m_RewardText;
    Engine::Ref<Engine::Text> m_CheerText;
    // Optional: the overlay has no screen-space particles, so the screen may leave them out.
    Engine::Ref<Engine::ParticleSystem> m_ComboParticles;
    Engine::Ref<Engine::ParticleSystem> m_CheerParticles;
    Engine::Ref<Engine::RectTransform> m_ComboTransform;
    Engine::Ref<Engine::RectTransform> m_ComboAmountTransform;
    Engine::Ref<Engine::RectTransform> m_RewardTransform;
    Engine::Ref<Engine::RectTransform> m_CheerTransform;
    // Seconds of one element's pop.
    float m_Duration = 1.0f;
    // Progress 0..1 of a pop to the element's scale.
    Engine::AnimationCurve m_ScaleCurve;
    // Seconds between the start of one element and the next.
    float m_Lag = 0.15f;

    // Places the popup over `position` (main camera's projection; left where it is without a
    // camera), writes the texts and starts the pops. A combo of 0 or less skips the combo
    // display; an empty cheer is no cheer.
    void Initialize(const Engine::Vector3& position, int combo, int reward, const std::string& cheer);
    // Ends the popup at once (a newer one takes its place): its sequences stop, it deactivates
    // and goes, as at the end of its own sequence.
    void Retire();
    // The screen boxes of the parts now showing (grown past nothing), added to `out`.
    void ShownParts(std::vector<Engine::Rect>& out) const;

private:
    Engine::Coroutine PopupSequence(bool comboShown, bool hasCheer, float speed);
    Engine::Coroutine ElementAnimation(Engine::Ref<Engine::RectTransform> tr, float speed, bool* done = nullptr);

    // The reward's pop has ended (the sequence waits for it when there is no cheer).
    bool m_RewardDone = false;
};
