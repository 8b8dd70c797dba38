#pragma once
#include <cstdint>

#include "engine/Core/InlineFunction.h"
#include "engine/Tween/Ease.h"

namespace Engine {

// What a tween calls back: room for a few handles' worth of captures without the heap.
using TweenCallback = InlineFunction<void()>;

// How a looping tween starts its next loop: from the beginning, or by playing the last one backwards.
enum class LoopType : std::uint8_t { Restart, Yoyo };

// A handle to a running tween or sequence, made by the Tweens factories. It is a small value that
// is safe to keep after the tween ended: every call on a finished or killed tween does nothing, and
// a handle never reaches a later tween that reuses the same storage.
// The setters return the handle, so options chain: Tweens::Move(t, p, 1).SetDelay(0.5f).SetEase(e).
// Options are read when the tween starts (after the frame it was made in); a tween placed in a
// Sequence is driven by it: set its options before appending it, and control the sequence instead.
class Tween {
public:
    Tween() = default;

    // Waits this many seconds before starting (before the start value is read). Only before it starts.
    Tween& SetDelay(float seconds);
    // Shapes the progress; OutQuad unless set (sequences: Linear).
    Tween& SetEase(Ease ease);
    // Plays `loops` times in all (-1: for ever). Yoyo loops play every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The key that Tweens::Kill(target) and Tweens::IsTweening(target) look for; by default the
    // Transform or Object the tween animates (or the float it writes).
    Tween& SetTarget(const void* target);
    // Called once, when the delay is over and the start value has been read.
    Tween& OnStart(TweenCallback callback);
    // Called after every step that changed the animated value, the last one included.
    Tween& OnUpdate(TweenCallback callback);
    // Called once, after the end value was applied (also by Kill(true)); never for a dropped tween.
    Tween& OnComplete(TweenCallback callback);

    // Stops the tween where it is; with `complete`, first jumps to the end value and fires OnComplete.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // True until the tween ends or is killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay counts as playing).
    bool IsPlaying() const;
    // Seconds of one loop, without the delay (for a sequence: its length so far). 0 once inactive.
    float Duration() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class Tweens;
    Tween(std::uint32_t id, std::uint32_t generation) : m_Id(id), m_Generation(generation) {}

    std::uint32_t m_Id = 0;
    std::uint32_t m_Generation = 0;  // 0 never names a live tween
};

}  // namespace Engine
