#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Platform/HapticsPreset.h"

namespace Quillmoor::Core {

// Kinds of vibration feedback the game asks for.
enum class Haptics : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// The single entry point for vibration: drops requests that come too soon after the previous
// one and plays the kind's preset. Whether vibration is on at all is the haptics library's own
// switch (set by the settings panel), not checked here. Main thread only.
class HapticManager {
public:
    // Game time of the last accepted request.
    static inline float s_InitialTime = 0.0f;
    // Minimum spacing of requests, in seconds of game time.
    static inline float s_HapticInterval = 0.05f;

    // Every accepted request blocks the next s_HapticInterval, including kinds that play nothing.
    static void SetVibration(Haptics _HapticType);

    // The preset a kind plays on a platform ("Android", "iOS", ...), or nothing.
    static std::optional<Engine::HapticPreset> PresetFor(Haptics _HapticType, std::string_view platform);
};

}  // namespace Quillmoor::Core
