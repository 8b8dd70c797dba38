#pragma once
#include "engine/Core/Component.h"

// The level's camera place over the board, turned as the board view fit of the main camera wants
// it for the screen's shape. Set when the level object is made and again when the screen changes
// shape; a camera standing still at the old place moves with it.
class BoardViewPose : public Engine::Component {
public:
    void Apply();

protected:
    void Awake() override { Apply(); }
    void LateUpdate() override;

private:
    int m_Width = 0;
    int m_Height = 0;
};
