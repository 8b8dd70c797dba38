#pragma once
#include <string_view>

namespace Engine {

// The vibration patterns the platform's haptics offer, named as mobile haptic libraries name them.
enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// The preset's name as written above ("RigidImpact"); "Unknown" for a value outside the enum.
std::string_view HapticPresetName(HapticPreset preset);

}  // namespace Engine
