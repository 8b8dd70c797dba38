#pragma once
#include "engine/Core/Component.h"

// Hides its object a fixed time after each activation (short-lived pooled effects).
class DisableInTime : public Engine::Component {
public:
    // Seconds the object stays active.
    float disableTime = 1.0f;

protected:
    void OnEnable() override;

private:
    Engine::Coroutine DisableLater();
};
