#pragma once
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class Canvas;
class GameObject;

// One UI element under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;  // the object of the hit graphic; empty when nothing was hit
    Ref<Canvas> canvas;          // the root canvas it belongs to
    Vector3 worldPosition;       // where the pointer ray meets the element (screen pixels on overlays)
    float distance = 0.0f;       // along the camera ray for world-space canvases; 0 on overlays
    Vector2 screenPosition;
    int depth = 0;  // draw order within its canvas: higher is drawn later (on top)

    bool isValid() const { return static_cast<bool>(gameObject); }
};

// What a pointer handler is told about the pointer. Positions are screen pixels, origin
// bottom-left. The event system owns it; handlers get it for the length of the call.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                     // where the pointer is now
    Vector2 delta;                        // movement since the previous pointer event
    Vector2 pressPosition;                // where it went down
    Ref<GameObject> pointerPress;         // the object that took the pointer down (or the click handler)
    Ref<GameObject> pointerDrag;          // the object that receives the drag events
    RaycastResult pointerCurrentRaycast;  // the topmost element under the pointer now
    RaycastResult pointerPressRaycast;    // the topmost element when the pointer went down
    bool dragging = false;                // a drag began and has not ended
    bool eligibleForClick = false;        // pressed and no drag began yet
};

}  // namespace Engine
