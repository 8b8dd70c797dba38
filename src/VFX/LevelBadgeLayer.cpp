/*
 * Puts a level number over each block that should wear one, rebuilt on every LateUpdate. Blocks
 * pass through Wears and SpotOnScreen, and the n-th one accepted takes the n-th pooled badge. A
 * badge is therefore not tied to a block, and its place, scale and number are set anew each time.
 */
#include "VFX/LevelBadgeLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Cards/Card.h"
#include "VFX/BlockScreenSpot.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

void LevelBadgeLayer::SetShown(bool shown) {
    m_Shown = shown;
    // Hiding acts at once; showing only sets the flag, and the next LateUpdate brings the badges
    // back.
    if (!shown)
        for (auto& b : m_Badges)
            if (b) b->SetActive(false);
}

bool LevelBadgeLayer::Wears(const GridBlock& block) {
    if (!block.gameObject().activeInHierarchy()) return false;
    // A merged block's pieces fly off to the new block at once, leaving its spot empty while the
    // object lingers; a completed line shrinks away whole, and its badge shrinks with it.
    if (block.m_Departure == GridBlock::Departure::Merged) return false;
    // A block that sits under neither a cell nor a card goes without a badge.
    return block.gameObject().GetComponentInParent<GridCell>() || block.gameObject().GetComponentInParent<Card>();
}

void LevelBadgeLayer::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::main();
    // Stays 0 while hidden or without a camera or template, so the final call then hides the whole
    // pool.
    std::size_t used = 0;
    if (m_Shown && camera && m_BadgeTemplate) {
        gameObject().scene().FindAll<GridBlock>(m_Blocks);
        for (GridBlock* block : m_Blocks) {
            if (!Wears(*block)) continue;
            const std::optional<BlockScreenSpot> spot = SpotOnScreen(*camera, *block, m_Offset);
            if (!spot) continue;
            // Counted up only after both checks, so used badges have no gaps: of 5 blocks with 2
            // skipped, slots 0 to 2 are filled and the rest from 3 are hidden.
            Engine::GameObject& badge = PooledPlate(m_Badges, used++, [&]() -> Engine::GameObject& {
                return Engine::Instantiate(m_BadgeTemplate, &transform());
            });
            badge.SetActive(true);
            badge.transform().SetPosition({spot->screen.x, spot->screen.y, 0.0f});
            const auto* rt = badge.GetComponent<Engine::RectTransform>();
            // Width in screen pixels: 40 units at canvas scale 2 give 80. It is 0 for a badge
            // without a RectTransform.
            const float authored = rt ? rt->sizeDelta().x * CanvasScaleOf(gameObject()) : 0.0f;
            badge.transform().SetLocalScale(PlateScale(*spot, m_ShareOfBlock, m_MinPixels, authored));
            if (Engine::Text* text = badge.GetComponentInChildren<Engine::Text>()) {
                // Levels count from 1 on screen, as the level numbers do.
                const std::string number = std::to_string(block->m_MergeLevel + 1);
                // A badge can pass to another block between frames, so the number is compared
                // every time but written only when it differs.
                if (text->text != number) text->text = number;
            }
        }
    }
    HidePlatesFrom(m_Badges, used);
}
