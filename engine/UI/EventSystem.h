#pragma once
#include <vector>

#include "engine/Math/Vector2.h"
#include "engine/UI/PointerEventData.h"

namespace Engine {

class Scene;

// Turns the primary pointer into UI events. Each frame it replays that frame's pointer events
// (Input::pointerEvents) against the raycast targets of the scene's canvases and calls the
// handler interfaces of engine/UI/EventHandlers.h: pointer down and up, click (press and release
// on the same element with no drag), drag begin (once the pointer moved past the drag
// threshold), drag (each movement while dragging) and drag end. Only the topmost element under
// the pointer is hit: overlay canvases over world-space ones, then higher sorting order, then
// (world space) the nearer canvas, then the element drawn later. Other pointers than the
// primary one are ignored.
class EventSystem {
public:
    // Pixels the pointer must move from its press point before a drag begins, for a screen
    // 1080 pixels wide; other screens scale it with their width.
    static inline float dragThreshold = 10.0f;
    static float ScaledDragThreshold();

    // Delivers this frame's pointer events (phase 1 of the frame, after Input::BeginFrame).
    static void Process(Scene& scene);

    // Every raycast target under the screen point, topmost first. Hits on a graphic under a
    // CanvasGroup that does not block raycasts or has alpha 0 are left out, and so are world-space
    // canvases while there is no main camera.
    static std::vector<RaycastResult> RaycastAll(Scene& scene, const Vector2& screenPosition);

    // The pressed pointer's data, or nullptr while the pointer is up. Valid until the next Process.
    static const PointerEventData* currentPointer();

    // Forgets the pointer's press and drag (a new World, tests).
    static void Reset();
};

}  // namespace Engine
