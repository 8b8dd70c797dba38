#pragma once
#include <cstdint>
#include <string_view>

namespace Engine {

// The shapes a tween's progress can follow, named by their common (Penner) names.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// Eased progress for linear progress t. t is clamped to [0, 1]; every ease gives exactly 0 at 0
// and exactly 1 at 1, so a tween lands on its end value. The Back eases overshoot in between.
float EaseEvaluate(Ease e, float t);

// Looks an ease up by its enum spelling ("OutBack"), case-sensitively. False (and `out` untouched)
// for an unknown name.
bool EaseFromName(std::string_view name, Ease& out);

// The enum spelling of an ease; a static string, "Unknown" for a value outside the enum.
const char* EaseName(Ease e);

}  // namespace Engine
