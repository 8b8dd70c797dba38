#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace Engine

// Widens or narrows the camera's view so the board and the hand fill the band of the screen the
// interface leaves free, whatever the window's shape: between the top bar (with the character's
// speech bubble) and the bottom row of buttons and the banner, and inside the screen's sides.
// The lens changes (field of view and an off-centre shift) and, on a screen whose height the
// picture would not use, the angle: the camera then looks down more steeply at the same point of
// the board from the same distance, so the board's rows stand taller. The level's camera place
// takes that angle (BoardViewPose); moving there is the camera controller's business.
class BoardViewFit : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> m_Camera;
    Engine::Ref<Engine::Canvas> m_Canvas;       // the screen canvas, for its units
    Engine::Vector3 m_ViewPosition;             // the camera's place over the board
    Engine::Quaternion m_ViewRotation;          // and its rotation there
    std::vector<Engine::Vector3> m_Points;      // what must be seen of the board: its corners, the character
    std::vector<Engine::Vector3> m_HandPoints;  // and of the hand, where it is authored: its reach
    float m_TopBand = 440.0f;                   // canvas units kept free at the top
    float m_BottomBand = 360.0f;                // and at the bottom where the corner buttons are in the way
    float m_BannerBand = 240.0f;                // the banner alone, when the hand stays clear of them
    float m_CornerButtons = 240.0f;             // how far the bottom corner buttons reach in from each side
    float m_SideMargin = 0.03f;                 // fraction of the width kept free at each side
    float m_MinFieldOfView = 20.0f;
    float m_MaxFieldOfView = 90.0f;
    // How much more steeply than authored the camera may look down (degrees), and the board's four
    // floor corners, whose picture the choice of angle makes largest.
    float m_MaxExtraPitch = 14.0f;
    std::vector<Engine::Vector3> m_BoardCorners;
    // On a screen wider than tall the hand may go beside the board, this far from its authored
    // place, when that shows the board clearly larger; zero keeps it below the board.
    Engine::Vector3 m_SideHandShift;
    // A wide screen may also take the character's speech bubbles to the left, this far (canvas
    // units), so the board and hand, right of them, go up to just under the material bar: only
    // m_WideTopBand stays free at the top and m_WideLeftBand at the left, and the bottom corners'
    // buttons are kept clear of at each side. Taken when it shows the board clearly larger; no
    // bubbles, no such layout.
    Engine::Ref<Engine::RectTransform> m_Bubbles;
    float m_WideBubbleShift = 0.0f;
    float m_WideTopBand = 290.0f;
    float m_WideLeftBand = 900.0f;
    float m_WideHandGap = 0.4f;  // world units more between board and hand there
    // The bubbles' tails point at the character: from the side they are authored on at home, and
    // from the other side (mirrored) when the bubbles are aside, left of the character.
    std::vector<Engine::Ref<Engine::RectTransform>> m_BubbleTails;
    // Where the character's head is, and the bubbles' left edge at home (canvas units from the
    // screen's left). On a phone the bubbles start just left of the character, their tail over
    // it; in a landscape window with the bubbles over the board (the board then stands further
    // right) they move right to start m_BubbleLead left of the character again.
    Engine::Vector3 m_Character;
    float m_BubbleLeft = 0.0f;
    float m_BubbleLead = -1.0f;  // negative: the bubbles stay at home

    // Where the camera stands over the board for a screen of this size, and how far the hand is
    // moved from its authored place.
    struct Pose {
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        Engine::Vector3 handShift;
        bool bubblesAside = false;  // the wide layout, bubbles at the left
    };
    Pose PoseFor(int width, int height) const;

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
    Fit FitAt(const Pose& pose, float width, float height) const;
    Fit FitWithin(const Pose& pose, float width, float height, float bottomBand, float& halfWidth) const;
    Pose Turned(float extraPitch, const Engine::Vector3& handShift) const;
    // The steepest whole-degree turn that still shows the board larger, and that board's area.
    Pose BestTurn(const Engine::Vector3& handShift, float width, float height, float& area) const;
    // The board's area on screen, in the view's -1..1 units squared.
    float BoardArea(const Pose& pose, const Fit& fit, float width, float height) const;
    // The wide layout's fit, and the pose moved sideways so the board and hand sit between the
    // bubbles and the right-hand corner button.
    Fit FitAside(const Pose& pose, float width, float height, float* sideways = nullptr) const;
    Pose Aside(Pose pose, float width, float height) const;
    // The character's head across the screen, in canvas units from its left edge.
    float CharacterX(const Pose& pose, float width, float height) const;

    int m_Width = 0;
    int m_Height = 0;
    bool m_HasBubblesHome = false;
    Engine::Vector2 m_BubblesHome;
    struct TailHome {
        Engine::Vector2 anchorMin, anchorMax, position;
    };
    std::vector<TailHome> m_TailHomes;
};
