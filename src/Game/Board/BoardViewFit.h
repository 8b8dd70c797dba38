#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Camera;
class Canvas;
}  // namespace Engine

// Widens or narrows the camera's view so the board and the hand fill the band of the screen the
// interface leaves free, whatever the window's shape: between the top bar (with the character's
// speech bubble) and the bottom row of buttons and the banner, and inside the screen's sides.
// Only the lens changes (field of view and an off-centre shift); where the camera stands and
// where it looks is the camera controller's business.
class BoardViewFit : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> m_Camera;
    Engine::Ref<Engine::Canvas> m_Canvas;   // the screen canvas, for its units
    Engine::Vector3 m_ViewPosition;         // the camera's place over the board
    Engine::Quaternion m_ViewRotation;      // and its rotation there
    std::vector<Engine::Vector3> m_Points;  // what must be seen: board corners, the hand's reach
    float m_TopBand = 440.0f;               // canvas units kept free at the top
    float m_BottomBand = 360.0f;            // and at the bottom where the corner buttons are in the way
    float m_BannerBand = 240.0f;            // the banner alone, when the hand stays clear of them
    float m_CornerButtons = 240.0f;         // how far the bottom corner buttons reach in from each side
    float m_SideMargin = 0.03f;             // fraction of the width kept free at each side
    float m_MinFieldOfView = 20.0f;
    float m_MaxFieldOfView = 90.0f;

    // The vertical field of view (degrees) and the picture's vertical shift (in half-heights)
    // that fit every point for a screen of this size; no field of view without points.
    struct Fit {
        float fieldOfView = 0.0f;
        float shift = 0.0f;
    };
    Fit FitFor(int width, int height) const;
    void Apply();
    void Start() override { Apply(); }
    void LateUpdate() override;

private:
    Fit FitWithin(float width, float height, float bottomBand, float& halfWidth) const;

    int m_Width = 0;
    int m_Height = 0;
};
