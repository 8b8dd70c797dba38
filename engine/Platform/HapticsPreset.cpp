/*
 * Maps each haptic preset to fixed text through one switch, keeping no state.
 */
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// The returned views point at string literals, so they stay valid for the whole run and callers
// may keep them.
std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::Failure:
            return "Failure";
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
        case HapticPreset::RigidImpact:
            return "RigidImpact";
        case HapticPreset::SoftImpact:
            return "SoftImpact";
    }
    // Reached when no case matches, such as a cast from 9, since the enumerators run from 0 to 8.
    return "Unknown";
}

}  // namespace Engine
