#pragma once
#include <vector>

#include "engine/Input/InputSource.h"
#include "engine/Input/Key.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Platform/Application.h"

namespace Engine {

// The input state of the current frame: the primary pointer (mouse button 0 or the first
// finger) and the keyboard. Updated once per frame by BeginFrame from the InputSource queue, so
// a press and a release that arrive within one frame both show in that frame.
class Input {
public:
    // Button 0 (the primary pointer) held at the end of this frame's events.
    static bool GetMouseButton(int button);
    // Button 0 went down / up during this frame (both can be true in one frame).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last known position of the primary pointer in screen pixels, origin bottom-left, z = 0.
    static Vector3 mousePosition();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();

    // Pointers touching the screen: the primary one, plus the others while multi-touch is on.
    static int touchCount();
    // One pointer on the screen and where it is (screen pixels, origin bottom-left).
    struct Touch {
        int pointerId = 0;
        Vector2 position;
    };
    // The pointers touching the screen, the primary one first; the same count as touchCount().
    static std::vector<Touch> touches();
    // Wheel notches turned during this frame (positive away from the player); 0 without a wheel.
    static float mouseScrollDelta();
    // When off, every pointer but the primary one is ignored. The same switch as Application's.
    static inline bool& multiTouchEnabled = Application::multiTouchEnabled;

    // Applies the queued events for this frame (phase 1 of the frame).
    static void BeginFrame();
    // This frame's pointer events that were taken into account, in arrival order; valid until
    // the next BeginFrame. The UI event system replays them.
    static const std::vector<InputEvent>& pointerEvents();

    // Forgets all state and drops queued events (a new World, tests).
    static void Reset();
};

}  // namespace Engine
