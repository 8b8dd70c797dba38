#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

class GridBlock;

// The material's mark on every block of the board and of the hand while the colour-blind-safe
// palette is in use: a small shape on the screen layer over the middle of the block's front edge,
// clear of the level badges on the front right corners of it and of its left neighbour, so that
// materials differ by shape as well as by colour.
class MaterialMarkLayer : public Engine::Component {
public:
    // Where on the block the mark sits, in the block's own units (front, a little left of the middle).
    Engine::Vector3 m_Offset{-0.1f, 0.05f, -0.42f};
    // The mark's authored edge in canvas units, and its width as a share of a block's on screen.
    float m_Size = 56.0f;
    float m_ShareOfBlock = 0.4f;
    float m_MinPixels = 26.0f;  // never smaller than this across, so the shape stays readable

    void LateUpdate() override;
    // The marks shown in the last frame (tests).
    int shownCount() const { return m_Shown; }

private:
    Engine::GameObject& MakeMark();

    std::vector<Engine::Ref<Engine::GameObject>> m_Marks;  // reused from frame to frame
    std::vector<GridBlock*> m_Blocks;                      // kept so a frame allocates nothing
    int m_Shown = 0;
};
