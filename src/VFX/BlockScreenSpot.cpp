/*
 * Projects a block through the camera to find where it appears and how wide it looks, then turns
 * that width into a scale for the plate above it. A block that is too small or behind the camera
 * gives no spot, so there is nothing to size.
 */
#include "VFX/BlockScreenSpot.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/GridBlock.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"

std::optional<BlockScreenSpot> SpotOnScreen(const Engine::Camera& camera, const GridBlock& block,
                                            const Engine::Vector3& offset) {
    const Engine::Transform& t = block.transform();
    const float scale = t.lossyScale().x;
    if (scale < 0.05f) return std::nullopt;
    const Engine::Vector3 at = t.TransformPoint(offset);
    const Engine::Vector3 screen = camera.WorldToScreenPoint(at);
    if (screen.z <= 0.0f) return std::nullopt;
    // A second point, one block scale along the block's right axis, is projected too; the pixel
    // distance between both is the apparent width, even when tilted on screen.
    const Engine::Vector3 side = camera.WorldToScreenPoint(at + t.right() * scale);
    return BlockScreenSpot{screen, std::hypot(side.x - screen.x, side.y - screen.y), scale};
}

float PlateScale(const BlockScreenSpot& spot, float share, float minPixels, float authoredPixels) {
    float fit = 1.0f;
    // With share 0.4, a 100 pixel block, minimum 24 and authored width 80, fit is 40 / 80 = 0.5.
    if (authoredPixels > 0.0f) fit = std::max(share * spot.blockPixels, minPixels) / authoredPixels;
    return std::clamp(std::min(spot.scale, fit), 0.05f, 1.0f);
}

float CanvasScaleOf(const Engine::GameObject& go) {
    const Engine::Canvas* canvas = go.GetComponentInParent<Engine::Canvas>();
    return canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
}

void HidePlatesFrom(std::vector<Engine::Ref<Engine::GameObject>>& pool, std::size_t used) {
    for (std::size_t i = used; i < pool.size(); ++i)
        if (pool[i] && pool[i]->activeSelf()) pool[i]->SetActive(false);
}
