#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Canvas;
class MeshRenderer;
class PanZoomCamera;
class Transform;
}  // namespace Engine
class BoardViewFit;

// Frames the town's overview in a window wider than tall. The camera keeps the lens fitted to
// the board, which there shows the town's street too near: its near end under the banner, its
// far end under the top bar. The overview's place moves back along its line of sight until the
// town's houses, their plots and labels, fit between the top bar and the banner and
// between the town view's side panels. A tall window keeps the authored place, and pan and zoom
// may reach as far out as the place is. The camera, when it is at the overview (or looking
// around the town), moves back with it. Standing back, the overview also takes in the level's
// board and its character, small in the sky at the side: they are not drawn while the town view
// is up (looking around it) in such a window, and are drawn again as play resumes. A won
// level's close-up of its house, with the board's lens, would show the house low, partly under
// the banner: each house's close-up place moves so that its house shows in the middle of the band
// between the top bar and the banner, and back where the house would not fit in it.
class TownViewFit : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> m_Camera;
    Engine::Ref<BoardViewFit> m_BoardView;  // the lens
    Engine::Ref<Engine::PanZoomCamera> m_Pan;
    Engine::Ref<Engine::Canvas> m_Canvas;          // the screen canvas, for its units
    Engine::Ref<Engine::GameObject> m_BoardMarks;  // the layer of the blocks' badges and marks
    float m_TopBand = 180.0f;                      // canvas units kept free at the top
    float m_BottomBand = 190.0f;                   // and at the bottom (the banner)
    float m_SideBand = 700.0f;                     // and at each side (the town's panels)
    float m_HouseHeight = 3.0f;                    // how high the houses and their labels stand
    float m_HouseReach = 2.5f;                     // and how far their plots reach about their middles

    void LateUpdate() override;
    float m_CloseUpReach = 1.5f;  // how far a house reaches about its middle
    // The overview's place for this screen (a tall one: its authored place).
    Engine::Vector3 PlaceFor(int width, int height) const;
    // The close-up place of the house of building `index` for this screen (a tall one: its
    // authored place).
    Engine::Vector3 CloseUpFor(int index, int width, int height) const;

private:
    void Apply();
    void HideBoard(bool hidden);

    Engine::Ref<Engine::Transform> m_Placement;  // the town's overview place, when there is a town
    Engine::Vector3 m_Home;                      // its authored (local) position
    struct CloseUp {
        Engine::Ref<Engine::Transform> place;
        Engine::Vector3 home;  // its authored (local) position
    };
    std::vector<CloseUp> m_CloseUps;  // by building
    float m_HomeFar = 0.0f;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Engine::Ref<Engine::MeshRenderer>> m_HiddenBoard;  // what HideBoard switched off
    bool m_BoardHidden = false;
    bool m_MarksHidden = false;
};
