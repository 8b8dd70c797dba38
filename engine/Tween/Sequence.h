#pragma once
#include <functional>
#include <utility>

#include "engine/Tween/Tween.h"

namespace Engine {

// A timeline of tweens, intervals and callbacks that plays as one tween: it has its own delay,
// loops (Yoyo plays the whole timeline backwards) and callbacks, and its children are advanced by
// it alone. Build it in the frame it is made, before it starts; a child must be a fresh tween
// (not yet started, in no other sequence). Children with endless loops play once here.
// Callbacks placed on the timeline fire when it passes them going forwards.
class Sequence : public Tween {
public:
    Sequence() = default;
    // A new, empty sequence; like a tween it starts at the next tween update.
    static Sequence Create();

    // Places `tween` at the end of the timeline.
    Sequence& Append(Tween tween);
    // Places `tween` at the start time of the last thing appended, joined or inserted.
    Sequence& Join(Tween tween);
    // Places `tween` at `time` seconds from the start of the timeline.
    Sequence& Insert(float time, Tween tween);
    // Lengthens the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    // Calls `callback` at the end of the timeline so far.
    Sequence& AppendCallback(TweenCallback callback);
    // Calls `callback` at `time` seconds from the start of the timeline.
    Sequence& InsertCallback(float time, TweenCallback callback);

    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnStart(TweenCallback f) {
        Tween::OnStart(std::move(f));
        return *this;
    }
    Sequence& OnUpdate(TweenCallback f) {
        Tween::OnUpdate(std::move(f));
        return *this;
    }
    Sequence& OnComplete(TweenCallback f) {
        Tween::OnComplete(std::move(f));
        return *this;
    }

private:
    friend class Tweens;
    Sequence(std::uint32_t id, std::uint32_t generation) : Tween(id, generation) {}
};

}  // namespace Engine
