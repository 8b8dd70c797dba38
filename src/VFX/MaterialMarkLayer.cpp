#include "VFX/MaterialMarkLayer.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/GridBlock.h"
#include "Game/Board/MaterialPalette.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

Engine::GameObject& MaterialMarkLayer::Mark(std::size_t i) {
    while (m_Marks.size() <= i || !m_Marks[i]) {
        Engine::GameObject& go = scene().CreateGameObject("MaterialMark", &transform());
        go.AddComponent<Engine::RectTransform>().SetSizeDelta({m_Size, m_Size});
        go.AddComponent<Engine::Image>().raycastTarget = false;
        if (m_Marks.size() <= i)
            m_Marks.emplace_back(&go);
        else
            m_Marks[i] = &go;
    }
    return *m_Marks[i];
}

float MaterialMarkLayer::CanvasScale() const {
    const Engine::Canvas* canvas = gameObject().GetComponentInParent<Engine::Canvas>();
    return canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
}

void MaterialMarkLayer::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::main();
    std::size_t used = 0;
    if (MaterialPalette::IsColorBlindSafe() && camera) {
        scene().FindAll<GridBlock>(m_Blocks);
        for (GridBlock* block : m_Blocks) {
            if (block->m_Type == BlockType::Obstacle || !LevelBadgeLayer::Wears(*block)) continue;
            const Engine::Transform& t = block->transform();
            const float scale = t.lossyScale().x;
            if (scale < 0.05f) continue;  // not popped in yet, or shrinking away
            const Engine::Vector3 at = t.TransformPoint(m_Offset);
            const Engine::Vector3 screen = camera->WorldToScreenPoint(at);
            if (screen.z <= 0.0f) continue;
            const Engine::Vector3 side = camera->WorldToScreenPoint(at + t.right() * scale);
            const float blockPixels = std::hypot(side.x - screen.x, side.y - screen.y);
            Engine::GameObject& mark = Mark(used++);
            mark.SetActive(true);
            mark.transform().SetPosition({screen.x, screen.y, 0.0f});
            const float fit = std::max(m_ShareOfBlock * blockPixels, m_MinPixels) / (m_Size * CanvasScale());
            mark.transform().SetLocalScale(std::clamp(std::min(scale, fit), 0.05f, 1.0f));
            if (auto* image = mark.GetComponent<Engine::Image>()) {
                const std::string& sprite = MaterialPalette::MarkSprite(block->m_Type);
                if (image->sprite != sprite) image->sprite = sprite;
            }
        }
    }
    m_Shown = static_cast<int>(used);
    for (std::size_t i = used; i < m_Marks.size(); ++i)
        if (m_Marks[i] && m_Marks[i]->activeSelf()) m_Marks[i]->SetActive(false);
}
