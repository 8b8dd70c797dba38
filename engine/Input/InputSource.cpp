/*
 * Holds the single queue between the code that reports input and the frame that consumes it. The
 * public calls build an InputEvent and append it, dropping non-finite numbers and the two marker
 * keys on the way in. TakeQueued empties the queue in one go and shows each event to the tap
 * before returning them. Queue and tap are plain statics without a lock, so the calls belong on
 * one thread.
 */
#include "engine/Input/InputSource.h"

#include <cmath>
#include <utility>

namespace Engine {

namespace {

std::vector<InputEvent>& Queue() {
    static std::vector<InputEvent> queue;
    return queue;
}

std::function<void(const InputEvent&)>& Tap() {
    static std::function<void(const InputEvent&)> tap;
    return tap;
}

void PushPointer(InputEvent::Type type, float x, float y, int pointerId) {
    // A NaN position from a broken device event would poison every later hit test.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    InputEvent e;
    e.type = type;
    e.position = {x, y};
    e.pointerId = pointerId;
    Queue().push_back(e);
}

void PushKey(InputEvent::Type type, Key key) {
    if (key == Key::None || key == Key::Count) return;
    InputEvent e;
    e.type = type;
    e.key = key;
    Queue().push_back(e);
}

}  // namespace

void InputSource::PointerDown(float x, float y, int pointerId) {
    PushPointer(InputEvent::Type::PointerDown, x, y, pointerId);
}
void InputSource::PointerMove(float x, float y, int pointerId) {
    PushPointer(InputEvent::Type::PointerMove, x, y, pointerId);
}
void InputSource::PointerUp(float x, float y, int pointerId) {
    PushPointer(InputEvent::Type::PointerUp, x, y, pointerId);
}
void InputSource::Wheel(float notches, float x, float y) {
    // Wheel notches are summed over a frame, so a single NaN would spoil the whole sum.
    if (!std::isfinite(notches) || !std::isfinite(x) || !std::isfinite(y)) return;
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.position = {x, y};
    e.wheel = notches;
    Queue().push_back(e);
}
void InputSource::KeyDown(Key key) { PushKey(InputEvent::Type::KeyDown, key); }
void InputSource::KeyUp(Key key) { PushKey(InputEvent::Type::KeyUp, key); }

std::vector<InputEvent> InputSource::TakeQueued() {
    std::vector<InputEvent> out;
    // Swapping first leaves the queue empty before the tap runs, so an event pushed from inside
    // the tap waits for the next call and does not disturb the loop over `out`.
    out.swap(Queue());
    if (const auto& tap = Tap())
        for (const InputEvent& e : out) tap(e);
    return out;
}

void InputSource::SetTap(std::function<void(const InputEvent&)> tap) { Tap() = std::move(tap); }

void InputSource::Clear() { Queue().clear(); }

}  // namespace Engine
