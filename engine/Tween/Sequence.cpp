/*
 * Builds a timeline by passing this handle and a placement to Tweens, which does the actual
 * insertion. A placement is either a time of 0 or more, or one of two negative codes.
 */
#include "engine/Tween/Sequence.h"

#include <utility>

#include "engine/Tween/Tweens.h"

namespace Engine {

namespace {
// Placement codes understood by Tweens::SequenceInsert.
constexpr float kAtEnd = -1.0f;
constexpr float kWithLast = -2.0f;
}  // namespace

Sequence Sequence::Create() { return Tweens::NewSequence(); }

Sequence& Sequence::Append(Tween tween) {
    Tweens::SequenceInsert(*this, kAtEnd, tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Tweens::SequenceInsert(*this, kWithLast, tween);
    return *this;
}

// Negative times become 0, because a raw -1 or -2 would be taken for a placement code: Insert(-2,
// t) would otherwise act like Join(t).
Sequence& Sequence::Insert(float time, Tween tween) {
    Tweens::SequenceInsert(*this, time < 0.0f ? 0.0f : time, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Tweens::SequenceInterval(*this, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    Tweens::SequenceCallback(*this, kAtEnd, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    Tweens::SequenceCallback(*this, time < 0.0f ? 0.0f : time, std::move(callback));
    return *this;
}

}  // namespace Engine
