#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

class GridBlock;

// The level number on every block of the board and of the hand: a small round badge on the
// screen layer, kept over the block's front corner each frame. It tells the levels of a line
// apart without relying on colour. Players switch it in the settings (on by default).
class LevelBadgeLayer : public Engine::Component {
public:
    // One badge: a RectTransform object with a Text somewhere below it.
    Engine::Prefab m_BadgeTemplate;
    // Where on the block the badge sits, in the block's own units (front right, on top).
    Engine::Vector3 m_Offset{0.36f, 0.05f, -0.4f};
    // The badge's width as a share of a block's width on screen (at most its authored size).
    float m_ShareOfBlock = 0.34f;
    float m_MinPixels = 22.0f;  // never smaller than this across, so the number stays legible

    bool shown() const { return m_Shown; }
    // Shows or hides every badge at once.
    void SetShown(bool shown);

    // Blocks that carry a badge: those on the board's cells and those on cards in the hand, but
    // not one that has merged away.
    static bool Wears(const GridBlock& block);

    void LateUpdate() override;

private:
    bool m_Shown = true;
    std::vector<Engine::Ref<Engine::GameObject>> m_Badges;  // reused from frame to frame
    std::vector<GridBlock*> m_Blocks;                       // kept so a frame allocates nothing
};
