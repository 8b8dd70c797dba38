/*
 * Stateless scalar helpers for rounding, clamping, blending and angles in degrees.
 */
#pragma once
#include <cmath>

namespace Engine {

// Scalar helpers with the game's rounding rules: exact halves go to the even integer.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, not the gap between 1 and the next float that the standard
    // library calls epsilon.
    static constexpr float Epsilon = 1.401298e-45f;

    // Nearest integer; 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, -1.5 -> -2.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static float Round(float v) { return std::nearbyint(v); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    // NaN fails both comparisons and is returned unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of dividing by zero.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The curve 3t^2 - 2t^3 is flat at both ends; t = 0.25 becomes 0.1875 - 0.03125 = 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static float Abs(float v) { return std::fabs(v); }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    // Equal within a relative tolerance, as float comparisons of authored values need.
    static bool Approximately(float a, float b) {
        // The Epsilon term keeps the limit above zero, so that 0 and 0 compare equal under the
        // strict <.
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // Wraps an angle in degrees into [0, 360).
    static float Repeat360(float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0.0f) r += 360.0f;
        // A tiny negative r, such as -1e-9, rounds to exactly 360 when 360 is added, so it is
        // brought back to 0 here.
        if (r >= 360.0f) r -= 360.0f;
        return r == 0.0f ? 0.0f : r;  // no negative zero
    }
    static float DeltaAngle(float current, float target) {
        // The short way round, in (-180, 180]: from 350 to 10 gives 20, from 10 to 350 gives 340
        // and then -20.
        float d = Repeat360(target - current);
        return d > 180.0f ? d - 360.0f : d;
    }
};

}  // namespace Engine
