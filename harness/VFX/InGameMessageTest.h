#pragma once
#include "engine/Core/Component.h"

// A development harness for the toasts: pressing M posts a two-line test message.
class InGameMessageTest : public Engine::Component {
protected:
    void Update() override;
};
