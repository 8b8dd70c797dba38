#pragma once
#include <functional>
#include <vector>

#include "engine/Input/Key.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// One raw input event as the window, a test or the autoplay bot reports it.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Wheel };

    Type type = Type::PointerMove;
    Vector2 position;     // screen pixels, origin bottom-left (pointer events)
    int pointerId = 0;    // 0 is the primary pointer (the mouse or the first finger)
    Key key = Key::None;  // key events
    float wheel = 0.0f;   // wheel events: notches, positive away from the player (zoom in)
};

// The one queue of raw input. The window translates its events into these calls; tests and the
// bot make the same calls. Nothing takes effect until Input::BeginFrame applies the queue at the
// start of the next frame. Positions are screen pixels with the origin at the bottom-left.
class InputSource {
public:
    static void PointerDown(float x, float y, int pointerId = 0);
    static void PointerMove(float x, float y, int pointerId = 0);
    static void PointerUp(float x, float y, int pointerId = 0);
    // The mouse wheel turned by `notches` (positive away from the player) with the pointer at (x, y).
    static void Wheel(float notches, float x, float y);
    static void KeyDown(Key key);
    static void KeyUp(Key key);

    // Hands over the queued events in the order they came and empties the queue.
    static std::vector<InputEvent> TakeQueued();
    // Drops everything queued (not seen by the tap: it never reached the game).
    static void Clear();

    // Sees every event TakeQueued hands over, in order, as the game gets it: the one point where
    // a recording of the game's input is taken. Empty: none.
    static void SetTap(std::function<void(const InputEvent&)> tap);
};

}  // namespace Engine
