#pragma once
#include <optional>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class Camera;
}
class GridBlock;

// Where a point of a block shows on the screen layer, for the small plates kept over blocks
// (level badges, material marks).
struct BlockScreenSpot {
    Engine::Vector3 screen;  // screen pixels
    float blockPixels = 0;   // how wide the block looks there, so a small board gets small plates
    float scale = 0;         // the block's own scale: it pops in and shrinks away
};

// offset is in the block's own units. Empty for a block too small to carry a plate (not popped in
// yet, or shrinking away) or behind the camera.
std::optional<BlockScreenSpot> SpotOnScreen(const Engine::Camera& camera, const GridBlock& block,
                                            const Engine::Vector3& offset);

// The plate's scale: share of the block's width, never under minPixels across, never above the
// block's own scale. authoredPixels is the plate's width at scale 1.
float PlateScale(const BlockScreenSpot& spot, float share, float minPixels, float authoredPixels);

// Screen pixels per canvas unit for an object on a canvas.
float CanvasScaleOf(const Engine::GameObject& go);

// The i-th plate of a layer's pool, made by make() when it is missing or was destroyed; the pool
// is kept from frame to frame so a steady frame makes nothing.
template <class Make>
Engine::GameObject& PooledPlate(std::vector<Engine::Ref<Engine::GameObject>>& pool, std::size_t i, Make&& make) {
    while (pool.size() <= i || !pool[i]) {
        Engine::GameObject& go = make();
        if (pool.size() <= i)
            pool.emplace_back(&go);
        else
            pool[i] = &go;
    }
    return *pool[i];
}

// Hides the plates from used on.
void HidePlatesFrom(std::vector<Engine::Ref<Engine::GameObject>>& pool, std::size_t used);
