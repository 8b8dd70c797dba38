/*
 * Maps linear progress to eased progress through one closed formula per Ease value, and translates
 * between those values and their spellings. EaseEvaluate settles the two ends and NaN first, so
 * the formulas behind its switch only see t strictly between 0 and 1. The name lookups share one
 * table indexed by the enum's numeric value, which ties the table's order to the enum's. Nothing
 * here keeps state between calls.
 */
#include "engine/Tween/Ease.h"

#include <cmath>
#include <iterator>

#include "engine/Math/Mathf.h"

namespace Engine {

namespace {

// Overshoot of the Back eases: about 10 % past the end.
constexpr float kBack = 1.70158f;
// InOutBack halves its curve, which would also halve the overshoot to about 5 %. The larger
// constant, about 2.595, brings it back to about 10 % on both sides.
constexpr float kBackInOut = kBack * 1.525f;

constexpr const char* kNames[] = {
    "Linear",  "InSine",   "OutSine",    "InOutSine", "InQuad",  "OutQuad",   "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic", "InBack",    "OutBack", "InOutBack",
};
// Checks the count only: two swapped names would still compile, yet EaseFromName and EaseName
// would then pair them with the wrong eases.
static_assert(std::size(kNames) == static_cast<std::size_t>(Ease::InOutBack) + 1, "one name per ease");

}  // namespace

float EaseEvaluate(Ease e, float t) {
    // The ends are answered here rather than by the formulas, whose rounding would otherwise leave
    // a Back or Sine tween a hair away from its end value. NaN falls to 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad: {
            const float u = 1.0f - t;
            return 1.0f - u * u;
        }
        // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives u = 0.5,
        // hence 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u * u;
        }
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        // InBack mirrored through u = t - 1, which runs from -1 to 0. At t = 0.5 the result is
        // already about 1.088, past the end, and it then settles back to 1.
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            const float w = u - 2.0f;
            return 0.5f * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f);
        }
    }
    return t;  // a value outside the enum behaves as Linear
}

bool EaseFromName(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

const char* EaseName(Ease e) {
    const auto i = static_cast<std::size_t>(e);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace Engine
