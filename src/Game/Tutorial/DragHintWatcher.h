#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

class BrickwiseGameManager;
class TutorialPanel;

// On the first levels after the onboarding, a player who has not touched the screen for a few
// seconds is shown a good drag: a card of the hand to a place where it merges. The hint stops
// as soon as the screen is touched.
class DragHintWatcher : public Engine::Component {
public:
    Engine::Ref<TutorialPanel> m_TutorialPanel;
    // Found in the scene when not wired.
    Engine::Ref<BrickwiseGameManager> m_Game;
    float m_IdleSeconds = 5.0f;
    // The last level (0-based) that gets the hint; level 0 has its own onboarding.
    int m_LastLevel = 3;

    void Update() override;

    // A drop of the hand that merges: where the card is and where it should go (world points).
    static bool FindMergingDrag(Engine::Vector3& from, Engine::Vector3& to);

private:
    bool Eligible();
    float m_Idle = 0.0f;
};
