#pragma once
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class Camera;
class Image;
class MeshRenderer;
class RectTransform;
class Scene;
class Text;

// The renderer's fixture, and what the executable shows until it has a game scene: a ground
// plane, a row of coloured boxes, cylinders of wood and metal, a glass ball, a glowing box beside
// its plain twin, a few sparks, a camera looking down at 45 degrees, and a UI panel with the
// title, a block icon and a half-filled bar. The handles stay valid while the scene lives.
class TestScene {
public:
    // One plain box of the row: its renderer, the world centre and the colour it was given.
    struct Box {
        MeshRenderer* renderer = nullptr;
        Vector3 centre;
        Color color;
    };

    // Builds it into `scene` (which should be current). `extraBoxes` small boxes are laid out in a
    // field behind the row (the benchmark's load). Asks the current renderer for the block icon.
    static TestScene Build(Scene& scene, int extraBoxes = 0);

    // The key of the panel's icon snapshot.
    static constexpr const char* kIconKey = "test-scene/block";

    Camera* camera = nullptr;
    std::vector<Box> boxes;
    Box glowing;  // the plain twin's colour with "_EmissionColor" (0.4, 0.3, 0.2)
    Box twin;
    RectTransform* panel = nullptr;
    Text* title = nullptr;
    RectTransform* bar = nullptr;  // the bar's whole track
    Image* barFill = nullptr;      // filled to one half
    Image* icon = nullptr;
    Color background;
};

}  // namespace Engine
