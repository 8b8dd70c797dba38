#pragma once
#include "engine/Core/Component.h"
#include "engine/Math/Vector3.h"

// A world-space label that always faces the camera: every frame its world rotation becomes the
// main camera's. With m_KeepOnScreen, a label that the screen's edge would cut (its place partly
// on screen) slides in just far enough to be read whole; back at its own place once there is room.
// With m_MinScreenHeight, a label far enough away to be drawn smaller than that grows to it, so
// it can still be read; nearer ones keep their own size.
class BillboardUI : public Engine::Component {
public:
    bool m_KeepOnScreen = false;
    // Kept free at each edge, as a fraction of the screen's width.
    float m_EdgeMargin = 0.02f;
    // The least height of the label on screen, as a fraction of the screen's height (0: none).
    // It holds for the label at its full size: a label popping in or out still grows from nothing.
    float m_MinScreenHeight = 0.0f;

    void LateUpdate() override;
    // For a label put back as built by its owner: no slide to take back, and its face at its own
    // size (the next frame grows it again if it is still too far to read).
    void ForgetSlide();

private:
    void KeepOnScreen();
    void KeepReadable();

    // The grown face's own scale, read on first use, and how much it is grown now.
    bool m_HasFaceScale = false;
    Engine::Vector3 m_FaceScale;
    float m_Grown = 1.0f;

    // Where the label stood before last frame's slide and where the slide left it (local
    // positions, read back exactly): taken back first, unless something else has moved it since.
    bool m_Slid = false;
    Engine::Vector3 m_Home;
    Engine::Vector3 m_SlidTo;
};
