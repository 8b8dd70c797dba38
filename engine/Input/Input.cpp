/*
 * Turns the queued raw events into the input state of one frame. BeginFrame clears what belongs to
 * a single frame (down, up, wheel, the event list), then replays the queue in arrival order into
 * one shared State, which the getters only read. Held buttons and keys carry over between frames
 * until their release or a Reset. BeginFrame has to run before the getters are read in a frame, or
 * they still answer for the previous one.
 */
#include "engine/Input/Input.h"

#include <algorithm>
#include <bitset>

namespace Engine {

namespace {

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

struct State {
    bool held = false;
    bool down = false;
    bool up = false;
    Vector2 position;
    std::vector<Input::Touch> otherPointers;  // held secondary pointers (multi-touch only)
    float wheel = 0.0f;
    std::bitset<kKeyCount> keysHeld, keysDown, keysUp;
    std::vector<InputEvent> pointerEvents;
};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
State& S() {
    static State state;
    return state;
}

std::size_t KeyIndex(Key key) { return static_cast<std::size_t>(key); }
// Has to pass before a key indexes a bitset, because std::bitset's test, set and reset throw on a
// position out of range. Key::Count fails as well, since its index equals kKeyCount.
bool ValidKey(Key key) { return key != Key::None && KeyIndex(key) < kKeyCount; }

// Keeps at most one entry per pointer id: a second press of a held id is ignored, and a move or
// release of an id that is not held changes nothing.
void ApplySecondary(State& s, const InputEvent& e) {
    auto& held = s.otherPointers;
    const auto it =
        std::find_if(held.begin(), held.end(), [&](const Input::Touch& t) { return t.pointerId == e.pointerId; });
    // The push may invalidate `it`, but the two checks below compare the event type first and so
    // do not look at it after a press.
    if (e.type == InputEvent::Type::PointerDown && it == held.end()) held.push_back({e.pointerId, e.position});
    if (e.type == InputEvent::Type::PointerMove && it != held.end()) it->position = e.position;
    if (e.type == InputEvent::Type::PointerUp && it != held.end()) held.erase(it);
}

}  // namespace

bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector3 Input::mousePosition() { return {S().position.x, S().position.y, 0.0f}; }

bool Input::GetKey(Key key) { return ValidKey(key) && S().keysHeld.test(KeyIndex(key)); }
bool Input::GetKeyDown(Key key) { return ValidKey(key) && S().keysDown.test(KeyIndex(key)); }
bool Input::GetKeyUp(Key key) { return ValidKey(key) && S().keysUp.test(KeyIndex(key)); }
bool Input::anyKeyDown() { return S().keysDown.any() || S().down; }

int Input::touchCount() {
    const State& s = S();
    const int others = multiTouchEnabled ? static_cast<int>(s.otherPointers.size()) : 0;
    return (s.held ? 1 : 0) + others;
}

std::vector<Input::Touch> Input::touches() {
    const State& s = S();
    std::vector<Touch> out;
    if (s.held) out.push_back({0, s.position});
    if (multiTouchEnabled) out.insert(out.end(), s.otherPointers.begin(), s.otherPointers.end());
    return out;
}

float Input::mouseScrollDelta() { return S().wheel; }

void Input::BeginFrame() {
    State& s = S();
    s.down = s.up = false;
    s.wheel = 0.0f;
    s.keysDown.reset();
    s.keysUp.reset();
    s.pointerEvents.clear();
    // Fingers held when multi-touch goes off are forgotten here, so they do not come back as stale
    // touches once it is on again.
    if (!multiTouchEnabled) s.otherPointers.clear();

    for (const InputEvent& e : InputSource::TakeQueued()) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // Every press counts, held or not: the window drops key repeats itself, and the bot
                // and tests may press a key again without releasing it.
                if (!ValidKey(e.key)) break;
                s.keysDown.set(KeyIndex(e.key));
                s.keysHeld.set(KeyIndex(e.key));
                break;
            case InputEvent::Type::Wheel:
                // Notches add up over the frame: +1, +1 and -1 leave 1.
                s.wheel += e.wheel;
                s.position = e.position;
                break;
            case InputEvent::Type::KeyUp:
                // Only a held key can be released. A press and release in one frame leave the key
                // in both keysDown and keysUp but not in keysHeld.
                if (!ValidKey(e.key) || !s.keysHeld.test(KeyIndex(e.key))) break;
                s.keysHeld.reset(KeyIndex(e.key));
                s.keysUp.set(KeyIndex(e.key));
                break;
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerMove:
            case InputEvent::Type::PointerUp:
                if (e.pointerId != 0) {
                    // Ignored pointers are left out of pointerEvents too, so whoever replays that
                    // list sees the same input as the getters.
                    if (!multiTouchEnabled) break;
                    ApplySecondary(s, e);
                    s.pointerEvents.push_back(e);
                    break;
                }
                // A release without a press (the press went to another window) is only a move.
                if (e.type == InputEvent::Type::PointerUp && !s.held) {
                    // The event is rewritten in a copy, so replaying pointerEvents shows a move
                    // and no release; held and up stay false.
                    InputEvent move = e;
                    move.type = InputEvent::Type::PointerMove;
                    s.position = e.position;
                    s.pointerEvents.push_back(move);
                    break;
                }
                s.position = e.position;
                if (e.type == InputEvent::Type::PointerDown) {
                    s.held = true;
                    s.down = true;
                } else if (e.type == InputEvent::Type::PointerUp) {
                    s.held = false;
                    s.up = true;
                }
                s.pointerEvents.push_back(e);
                break;
        }
    }
}

const std::vector<InputEvent>& Input::pointerEvents() { return S().pointerEvents; }

// Held keys and pointers vanish without an up event. The multi-touch switch is not part of State
// and keeps its setting, as does the tap in InputSource.
void Input::Reset() {
    InputSource::Clear();
    S() = State{};
}

}  // namespace Engine
