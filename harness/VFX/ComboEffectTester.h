#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"

class ComboPanel;
class RisingTextPanel;

// A development harness for the merge feedback: every press on something with a collider shows a
// combo popup and a rising text there, counting up; two seconds without a press reset the count.
class ComboEffectTester : public Engine::Component {
public:
    Engine::CoroutineHandle m_ComboCooldownSequence;
    int m_ComboCounter = 1;
    Engine::Ref<ComboPanel> m_ComboPanel;
    Engine::Ref<RisingTextPanel> m_RisingTextPanel;

protected:
    void Update() override;

private:
    Engine::Coroutine ComboCooldown();
};
