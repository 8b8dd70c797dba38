#pragma once

namespace Engine {

// The game clock. Advanced once per frame by the frame loop; tests and headless runs
// use a fixed step of 1/75 s so that every run is exact.
struct Time {
    static constexpr float kFixedFrame = 1.0f / 75.0f;

    static inline float time = 0.0f;              // game seconds since the scene started
    static inline double timeAsDouble = 0.0;      // the same clock without float drift
    static inline float deltaTime = kFixedFrame;  // length of the current frame
    static inline float unscaledTime = 0.0f;
    static inline int frameCount = 0;

    static void Reset() {
        time = 0.0f;
        timeAsDouble = 0.0;
        unscaledTime = 0.0f;
        deltaTime = kFixedFrame;
        frameCount = 0;
    }
};

}  // namespace Engine
