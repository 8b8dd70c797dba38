#include "VFX/LevelBadgeLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Cards/Card.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

void LevelBadgeLayer::SetShown(bool shown) {
    m_Shown = shown;
    if (!shown)
        for (auto& b : m_Badges)
            if (b) b->SetActive(false);
}

bool LevelBadgeLayer::Wears(const GridBlock& block) {
    if (!block.gameObject().activeInHierarchy()) return false;
    // A merged block's pieces fly off to the new block at once, leaving its spot empty while the
    // object lingers; a completed line shrinks away whole, and its badge shrinks with it.
    if (block.m_Departure == GridBlock::Departure::Merged) return false;
    return block.gameObject().GetComponentInParent<GridCell>() || block.gameObject().GetComponentInParent<Card>();
}

Engine::GameObject& LevelBadgeLayer::Badge(std::size_t i) {
    while (m_Badges.size() <= i || !m_Badges[i]) {
        Engine::GameObject& go = Engine::Instantiate(m_BadgeTemplate, &transform());
        if (m_Badges.size() <= i)
            m_Badges.emplace_back(&go);
        else
            m_Badges[i] = &go;
    }
    return *m_Badges[i];
}

float LevelBadgeLayer::CanvasScale() const {
    const Engine::Canvas* canvas = gameObject().GetComponentInParent<Engine::Canvas>();
    return canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
}

void LevelBadgeLayer::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::main();
    std::size_t used = 0;
    if (m_Shown && camera && m_BadgeTemplate) {
        gameObject().scene().FindAll<GridBlock>(m_Blocks);
        for (GridBlock* block : m_Blocks) {
            if (!Wears(*block)) continue;
            const Engine::Transform& t = block->transform();
            const float scale = t.lossyScale().x;
            if (scale < 0.05f) continue;  // not popped in yet, or shrinking away
            const Engine::Vector3 at = t.TransformPoint(m_Offset);
            const Engine::Vector3 screen = camera->WorldToScreenPoint(at);
            if (screen.z <= 0.0f) continue;
            // How wide the block looks here, so a small board gets small badges.
            const Engine::Vector3 side = camera->WorldToScreenPoint(at + t.right() * scale);
            const float blockPixels = std::hypot(side.x - screen.x, side.y - screen.y);
            Engine::GameObject& badge = Badge(used++);
            badge.SetActive(true);
            badge.transform().SetPosition({screen.x, screen.y, 0.0f});
            float fit = 1.0f;
            if (const auto* rt = badge.GetComponent<Engine::RectTransform>(); rt && rt->sizeDelta().x > 0.0f)
                fit = std::max(m_ShareOfBlock * blockPixels, m_MinPixels) / (rt->sizeDelta().x * CanvasScale());
            badge.transform().SetLocalScale(std::clamp(std::min(scale, fit), 0.05f, 1.0f));
            if (Engine::Text* text = badge.GetComponentInChildren<Engine::Text>()) {
                // Levels count from 1 on screen, as the level numbers do.
                const std::string number = std::to_string(block->m_MergeLevel + 1);
                if (text->text != number) text->text = number;
            }
        }
    }
    for (std::size_t i = used; i < m_Badges.size(); ++i)
        if (m_Badges[i] && m_Badges[i]->activeSelf()) m_Badges[i]->SetActive(false);
}
