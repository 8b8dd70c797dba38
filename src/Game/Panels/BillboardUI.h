#pragma once
#include "engine/Core/Component.h"

// A world-space label that always faces the camera: every frame its world rotation becomes the
// main camera's.
class BillboardUI : public Engine::Component {
public:
    void LateUpdate() override;
};
