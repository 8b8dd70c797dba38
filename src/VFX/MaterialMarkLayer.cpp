/*
 * Each frame, LateUpdate gathers the scene's blocks, projects the eligible ones to the screen and
 * lays an image over each. Marks are handed out from the front of m_Marks, with MakeMark supplying
 * new objects, and the number used tells where the leftovers to hide begin.
 */
#include "VFX/MaterialMarkLayer.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/GridBlock.h"
#include "Game/Board/MaterialPalette.h"
#include "VFX/BlockScreenSpot.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

Engine::GameObject& MaterialMarkLayer::MakeMark() {
    Engine::GameObject& go = scene().CreateGameObject("MaterialMark", &transform());
    go.AddComponent<Engine::RectTransform>().SetSizeDelta({m_Size, m_Size});
    // A mark lies over its block, so it must not catch the pointer itself.
    go.AddComponent<Engine::Image>().raycastTarget = false;
    return go;
}

void MaterialMarkLayer::LateUpdate() {
    const Engine::Camera* camera = Engine::Camera::main();
    std::size_t used = 0;
    if (MaterialPalette::IsColorBlindSafe() && camera) {
        scene().FindAll<GridBlock>(m_Blocks);
        for (GridBlock* block : m_Blocks) {
            if (block->m_Type == BlockType::Obstacle || !LevelBadgeLayer::Wears(*block)) continue;
            const std::optional<BlockScreenSpot> spot = SpotOnScreen(*camera, *block, m_Offset);
            if (!spot) continue;
            // The index advances only for a block that passed the tests above, so the marks in use
            // stay contiguous from slot 0.
            Engine::GameObject& mark =
                PooledPlate(m_Marks, used++, [&]() -> Engine::GameObject& { return MakeMark(); });
            mark.SetActive(true);
            mark.transform().SetPosition({spot->screen.x, spot->screen.y, 0.0f});
            mark.transform().SetLocalScale(
                PlateScale(*spot, m_ShareOfBlock, m_MinPixels, m_Size * CanvasScaleOf(gameObject())));
            if (auto* image = mark.GetComponent<Engine::Image>()) {
                const std::string& sprite = MaterialPalette::MarkSprite(block->m_Type);
                if (image->sprite != sprite) image->sprite = sprite;
            }
        }
    }
    m_Shown = static_cast<int>(used);
    // With the palette off or no camera, used is still 0 and the whole list is up for hiding.
    HidePlatesFrom(m_Marks, used);
}
